// The command line of gms-solve: what it asks for, or why it cannot be read.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class OutputFormat { Text, Json };

struct SolveOptions {
    std::string File;
    std::optional<int> K;          // none: the file's number of centres, else 1
    OutputFormat Format = OutputFormat::Text;
    int Decimals = 2;              // of point distances
    bool Directed = false;         // links of an edge list without a direction column
    bool Help = false;
};

// The options of the arguments (without the program's name), or the reason
// they are no valid command line in `error`.
[[nodiscard]] std::optional<SolveOptions> ParseSolveOptions(const std::vector<std::string>& arguments,
                                                            std::string& error);

// The text of --help.
[[nodiscard]] std::string SolveUsage();
