/*
 * Finds the optimal strategy and writes it into the table and the model state. EvaluateExample
 * runs three steps: PrepareExample checks and reads the numbers, SolveExample searches for the
 * optimum and then its ties, and ApplyExample writes. The first two take the table and the state
 * as const, or not at all, so a failed check or a cancelled search leaves both as they were.
 */
#include "evaluation.h"

#include "computable.h"
#include "large_search.h"
#include "model_state.h"
#include "number_text.h"
#include "table_text.h"

#include <algorithm>
#include <optional>

namespace gms {

TExampleResult FindOptimalStrategy(const ValueMatrix& numbers, const TStrategyList& strategies,
                                   std::uint64_t nodeBudget, SearchReport* report, SearchControl* control)
{
    const int k = strategies.K();
    const ValueRanks ranks = RankValues(numbers, strategies.M());
    std::optional<TStrategy> columns;
    // One word of rows and columns: the threshold descent of cover_search.h.
    if (ranks.rows <= CoverCore<1>::Capacity && ranks.columns <= CoverCore<1>::Capacity) {
        CoverSearch search(ranks, nodeBudget);
        if (const auto threshold = search.LeastReachableThreshold(k))
            columns = search.FirstStrategyAtThreshold(*threshold, k);
        // Filled in before the enumeration below sets `columns`, which is empty here exactly when
        // the covering search gave no strategy.
        if (report) {
            report->nodes = search.Nodes();
            report->enumerated = !columns;
        }
        // The enumeration starts from the threshold bounds the interrupted search had already
        // proven, so that work is not lost.
        if (!columns) columns = FirstOptimalByEnumeration(ranks, k, search.ProvenLow(), search.ProvenHigh());
    } else {
        // Both questions go to one object, because the second can reuse the columns that witnessed
        // the threshold. No budget applies here, so there is no fallback; cancelling leaves by an
        // exception.
        LargeSearch search(ranks, control);
        const int threshold = search.LeastReachableThreshold(k);
        columns = search.FirstStrategyAtThreshold(threshold, k);
        if (report) {
            report->nodes = search.Nodes();
            report->enumerated = false;
            report->rowsKept = search.RowsKept();
        }
    }

    TExampleResult result;
    // Taken in a statement of its own: within the call below, the columns could be moved from
    // before their number is read.
    const StrategyNumber number = strategies.Number(*columns);
    result.Optimum = EvaluateStrategy(numbers, number, std::move(*columns));
    result.Strategies = strategies;
    return result;
}

TExampleResult SolveExample(const ValueMatrix& numbers, const TStrategyList& strategies, SearchControl* control)
{
    TExampleResult result = FindOptimalStrategy(numbers, strategies, DefaultNodeBudget, nullptr, control);
    // Ties are sought at the optimum's result, so the optimum has to be known first.
    result.Ties = FindTies(numbers, strategies, result.Optimum.Result, TieListLimit, TieNodeBudget, control);
    return result;
}

ValueMatrix PrepareExample(const TVariableTable& table, const TModelState& state, std::string_view decimalSeparator)
{
    RequireComputable(state);
    return ReadValues(table, state, decimalSeparator);
}

void ApplyExample(TVariableTable& table, TModelState& state, ValueMatrix numbers, TExampleResult& result,
                  std::string_view decimalSeparator)
{
    state.Values = StrategyValues(state.Strategies, std::move(numbers));

    const int n = state.N;
    const int m = state.M;
    const EvaluatedStrategy& optimum = result.Optimum;
    // Column 0 and row 0 hold names, and one more of each holds results: with n = 3 and m = 4 the
    // table gets 6 columns and 5 rows, and V goes to cell (5, 4).
    table.SetColumnCount(m + 2);
    table.SetRowCount(n + 2);
    table.SetCell(m + 1, 0, std::string(ResultColumnHeader));
    table.SetCell(0, n + 1, std::string(ResultRowHeader));
    // Blanks the result row under the variables, so that older text there does not stay beside the
    // new result.
    for (int c = 1; c <= m; ++c) table.SetCell(c, n + 1, std::string());
    for (int r = 1; r <= n; ++r)
        table.SetCell(m + 1, r, FormatNumber(optimum.RowValues[static_cast<std::size_t>(r - 1)], decimalSeparator));
    table.SetCell(m + 1, n + 1, FormatNumber(optimum.Result, decimalSeparator));
    result.N = n;
    result.M = m;
    result.Names = TableNames(table, n, m);
}

TExampleResult EvaluateExample(TVariableTable& table, TModelState& state, std::string_view decimalSeparator,
                               SearchControl* control)
{
    ValueMatrix numbers = PrepareExample(table, state, decimalSeparator);
    TExampleResult result = SolveExample(numbers, state.Strategies, control);
    ApplyExample(table, state, std::move(numbers), result, decimalSeparator);
    return result;
}

} // namespace gms
