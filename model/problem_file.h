// Opening a problem from a file of any kind the program reads: a CSV table,
// an OR-Library graph, a CSV edge list of a road network, a CSV point set.
#pragma once

#include "point_set.h"
#include "table_text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gms {

enum class ProblemKind { Table, OrLibraryGraph, EdgeList, Points };

// The kind of a file's text: an OR-Library graph when its first non-empty
// line is three whole numbers, an edge list or a point set when its first
// record is their header (see edge_list.h and point_set.h), else a table.
[[nodiscard]] ProblemKind DetectProblemKind(std::string_view text);

struct ProblemOptions {
    // Digits after the separator of point distances.
    int Decimals = 2;
    // Whether the links of an edge list without a "directed" column are one-way.
    bool Directed = false;
    // The decimal separator of the distances written.
    std::string DecimalSeparator = ",";
};

struct ProblemContent {
    ProblemKind Kind = ProblemKind::Table;
    // The table as a table file holds it: header row and column included.
    TableFileContent Table;
    // The number of centres the file asks for, when it names one.
    std::optional<int> Centres;
    // The points of a point set (rows and columns of the table in their order).
    std::vector<Point> Points;
};

// The problem of a text of the given kind. Throws TableFileError naming the
// line for what the kind's reader refuses.
[[nodiscard]] ProblemContent ProblemFromText(std::string_view text, ProblemKind kind, const ProblemOptions& options);

// Reads a file (see ReadTextFile), detects its kind and converts it.
[[nodiscard]] ProblemContent ReadProblemFile(const std::filesystem::path& path, const ProblemOptions& options);

} // namespace gms
