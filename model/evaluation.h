// The guaranteed-result evaluation: the optimal strategy of the latest
// enumeration on the numbers of the table.
#pragma once

#include "cover_search.h"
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

// How the optimum was found: the covering search's nodes, and whether the
// node budget ran out so that the enumeration decided.
struct SearchReport {
    std::uint64_t nodes = 0;
    bool enumerated = false;
};

// The strategy with the least guaranteed result (max over rows of the least
// value among its columns), ties to the lowest number, with its row values:
// the values ranked, the least reachable threshold, the first strategy at
// that threshold (see cover_search.h); past `nodeBudget` search nodes the
// enumeration on the ranks decides instead. Needs at least one strategy,
// strategies.M() <= numbers.Columns() and 1..64 rows and columns.
[[nodiscard]] TExampleResult FindOptimalStrategy(const TValueMatrix& numbers, const TStrategyList& strategies,
                                                 std::uint64_t nodeBudget = DefaultNodeBudget,
                                                 SearchReport* report = nullptr);

// "Расчитать пример": reads the numbers, finds the optimal strategy, keeps
// the values of every strategy in the state and writes the column "F(X,y)"
// and the row "F(X,E(x))" into the table. Nothing changes when it throws.
TExampleResult EvaluateExample(TVariableTable& table, TModelState& state, std::string_view decimalSeparator);

} // namespace gms
