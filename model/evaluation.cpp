#include "evaluation.h"

#include "large_search.h"
#include "model_state.h"
#include "number_text.h"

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
        if (report) {
            report->nodes = search.Nodes();
            report->enumerated = !columns;
        }
        if (!columns) columns = FirstOptimalByEnumeration(ranks, k, search.ProvenLow(), search.ProvenHigh());
    } else {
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
    result.B = strategies.Number(*columns);
    result.Columns = std::move(*columns);
    result.m.reserve(static_cast<std::size_t>(numbers.Rows()));
    for (int r = 1; r <= numbers.Rows(); ++r) result.m.push_back(RowValue(numbers, r, result.Columns));
    result.V = *std::max_element(result.m.begin(), result.m.end());
    return result;
}

ValueMatrix PrepareExample(const TVariableTable& table, const TModelState& state, std::string_view decimalSeparator)
{
    const TStrategyList& strategies = state.Strategies;
    if (strategies.Empty()) {
        if (strategies.K() == 0)
            throw ModelError("Стратегии ещё не рассчитаны: задайте число стратегий и нажмите «Расчитать Стратегии»");
        throw ModelError("Нет ни одной стратегии: число стратегий " + std::to_string(strategies.K())
                         + " больше числа столбцов y = " + std::to_string(strategies.M()));
    }
    if (state.N < 1 || state.N > MaxTableSide || state.M < 1 || state.M > MaxTableSide)
        throw ModelError("Расчёт возможен для таблицы от 1 до " + std::to_string(MaxTableSide) + " строк и от 1 до "
                         + std::to_string(MaxTableSide) + " столбцов, а задано x = " + std::to_string(state.N)
                         + ", y = " + std::to_string(state.M));
    if (strategies.M() > state.M)
        throw ModelError("Стратегии рассчитаны для y = " + std::to_string(strategies.M()) + ", а в таблице y = "
                         + std::to_string(state.M) + ": рассчитайте стратегии заново");
    return ReadValues(table, state, decimalSeparator);
}

void ApplyExample(TVariableTable& table, TModelState& state, ValueMatrix numbers, const TExampleResult& result,
                  std::string_view decimalSeparator)
{
    state.Values = StrategyValues(state.Strategies, std::move(numbers));

    const int n = state.N;
    const int m = state.M;
    table.SetColumnCount(m + 2);
    table.SetRowCount(n + 2);
    table.SetCell(m + 1, 0, "F(X,y)");
    table.SetCell(0, n + 1, "F(X,E(x))");
    for (int c = 1; c <= m; ++c) table.SetCell(c, n + 1, std::string());
    for (int r = 1; r <= n; ++r)
        table.SetCell(m + 1, r, FormatNumber(result.m[static_cast<std::size_t>(r - 1)], decimalSeparator));
    table.SetCell(m + 1, n + 1, FormatNumber(result.V, decimalSeparator));
}

TExampleResult EvaluateExample(TVariableTable& table, TModelState& state, std::string_view decimalSeparator,
                               SearchControl* control)
{
    ValueMatrix numbers = PrepareExample(table, state, decimalSeparator);
    TExampleResult result = FindOptimalStrategy(numbers, state.Strategies, DefaultNodeBudget, nullptr, control);
    result.N = state.N;
    result.M = state.M;
    ApplyExample(table, state, std::move(numbers), result, decimalSeparator);
    return result;
}

} // namespace gms
