// The guaranteed-result evaluation: the optimal strategy of the latest
// enumeration on the numbers of the table.
#pragma once

#include "cover_search.h"
#include "evaluated_strategy.h"
#include "search_control.h"
#include "solution_analysis.h"
#include "strategies.h"
#include "table_names.h"
#include "variable_table.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace gms {

struct TModelState;

// What "Расчитать пример" found, with all the window and the solution panel
// show of it: the optimum B with its row values m[1..N] (Optimum.RowValues)
// and its guaranteed result V (Optimum.Result), the strategies that tie with
// it, and where the result was written.
struct TExampleResult {
    EvaluatedStrategy Optimum;
    TStrategyList Strategies;    // the list B and the ties' numbers refer to (S strategies)
    TiedStrategies Ties;         // the strategies whose result is V, the optimum among them
    int N = 0;                   // the rows and columns evaluated: the result
    int M = 0;                   // cell V is table cell (M + 1, N + 1)
    RowColumnNames Names;        // what the texts call the table's rows and columns
};

// How the optimum was found: the covering search's nodes, whether the node
// budget ran out so that the enumeration decided, and for large tables the
// rows the row generation kept.
struct SearchReport {
    std::uint64_t nodes = 0;
    bool enumerated = false;
    int rowsKept = 0;
};

// The strategy with the least guaranteed result (max over rows of the least
// value among its columns), ties to the lowest number, with its row values:
// the values ranked, the least reachable threshold, the first strategy at
// that threshold. Up to 64 rows and columns by the covering search of
// cover_search.h, past `nodeBudget` nodes by the enumeration on the ranks;
// beyond that by the row generation of large_search.h, exact with no budget,
// which `control` can cancel (SearchCancelled) and hears progress from.
// Needs at least one strategy, strategies.M() <= numbers.Columns() and
// 1..1000 rows and columns. The result holds the optimum and the strategies;
// no ties and nothing written.
[[nodiscard]] TExampleResult FindOptimalStrategy(const ValueMatrix& numbers, const TStrategyList& strategies,
                                                 std::uint64_t nodeBudget = DefaultNodeBudget,
                                                 SearchReport* report = nullptr, SearchControl* control = nullptr);

// "Расчитать пример" in three steps, so that the search can run elsewhere:
// the checks and the numbers (nothing changes; a ModelError says why the
// table cannot be computed), the search (the optimum, then its ties; the
// same cancellation), and the result written into the state and the table
// (the column "F(X,y)" and the row "F(X,E(x))"), where the result learns
// its cell and the table's names.
[[nodiscard]] ValueMatrix PrepareExample(const TVariableTable& table, const TModelState& state,
                                         std::string_view decimalSeparator);
[[nodiscard]] TExampleResult SolveExample(const ValueMatrix& numbers, const TStrategyList& strategies,
                                          SearchControl* control = nullptr);
void ApplyExample(TVariableTable& table, TModelState& state, ValueMatrix numbers, TExampleResult& result,
                  std::string_view decimalSeparator);

// All three at once. Nothing changes when it throws.
TExampleResult EvaluateExample(TVariableTable& table, TModelState& state, std::string_view decimalSeparator,
                               SearchControl* control = nullptr);

} // namespace gms
