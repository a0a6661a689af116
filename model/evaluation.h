// The guaranteed-result evaluation: the optimal strategy of the latest
// enumeration on the numbers of the table.
#pragma once

#include "strategies.h"
#include "variable_table.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace gms {

struct TModelState;

// What "Расчитать пример" found, with all the window shows of it.
struct TExampleResult {
    std::uint64_t B = 0;          // number of the optimal strategy, 1-based
    TStrategy Columns;            // its columns
    std::vector<long double> m;   // its row values, m[r - 1] for rows r = 1..N
    long double V = 0;            // its guaranteed result
    int N = 0;                    // the rows and columns evaluated: the result
    int M = 0;                    // cell V is table cell (M + 1, N + 1)
};

struct TOptimum {
    std::uint64_t B = 0;
    TStrategy Columns;
    long double V = 0;
};

// The strategy with the least guaranteed result (max over rows of the least
// value among its columns), ties to the lowest number. The numbers are only
// compared: they are ranked, and the least threshold that some k columns
// reach on every row is searched as a covering problem over row bitsets,
// then the lexicographically first strategy reaching it. Needs at least one
// strategy, strategies.M() <= numbers.Columns() and at most 64 rows and columns.
[[nodiscard]] TOptimum FindOptimalStrategy(const TValueMatrix& numbers, const TStrategyList& strategies);

// "Расчитать пример": reads the numbers, finds the optimal strategy, keeps
// the values of every strategy in the state and writes the column "F(X,y)"
// and the row "F(X,E(x))" into the table. Nothing changes when it throws.
TExampleResult EvaluateExample(TVariableTable& table, TModelState& state, std::string_view decimalSeparator);

} // namespace gms
