// A problem read from a file solved in one call, as the training window does
// it step by step: the table opened, the strategies of k columns listed, the
// example computed with everything its explanation shows.
#pragma once

#include "evaluation.h"
#include "table_text.h"

#include <string>
#include <string_view>

namespace gms {

struct ProblemSolution {
    TExampleResult Example;
    // The decimal separator the table's numbers were read with.
    std::string DecimalSeparator;
};

// The decimal separator of a table's numbers: a comma when a value cell
// holds one, else a point.
[[nodiscard]] std::string DecimalSeparatorOf(const TableFileContent& content);

// Solves the table for strategies of k columns; the result names rows and
// columns by the table's headers when they are its own. Throws ModelError with the
// window's messages (k beyond the columns, a cell that is no number, a table
// larger than the computation takes).
[[nodiscard]] ProblemSolution SolveProblemTable(const TableFileContent& content, int k);

} // namespace gms
