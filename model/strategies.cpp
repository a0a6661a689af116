/*
 * Converts between a strategy's number and its columns by counting combinations, without storing
 * the strategies. Numbers run from 1 in lexicographic order of the ascending columns. Strategy and
 * Number are inverses built on the same differences of StrategyCount, so a change of order must be
 * made in both, and in Next.
 */
#include "strategies.h"

#include "model_state.h"
#include "number_text.h"


namespace gms {

// Impossible sizes give 0, which the searches below rely on when too few columns remain.
StrategyNumber StrategyCount(int m, int k)
{
    StrategyNumber count = 0;
    if (m < 1 || k < 1 || k > m) return count;
    mpz_bin_uiui(count.get_mpz_t(), static_cast<unsigned long>(m), static_cast<unsigned long>(k));
    return count;
}

std::string StrategyText(std::span<const int> columns)
{
    std::string text;
    for (int column : columns) {
        text += ' ';
        text += std::to_string(column);
        text += ' ';
    }
    return text;
}

TStrategyList::TStrategyList(int m, int k) : m_(m), k_(k), count_(StrategyCount(m, k)) {}

std::uint64_t TStrategyList::ListedCount() const noexcept
{
    // The comparison comes first, so get_ui converts only a count already known to be small.
    return count_ < StrategyListLimit - 1 ? count_.get_ui() : StrategyListLimit - 1;
}

TStrategy TStrategyList::Strategy(const StrategyNumber& s) const
{
    TStrategy columns;
    if (s < 1 || s > count_) return columns;
    columns.reserve(static_cast<std::size_t>(k_));
    StrategyNumber rank = s - 1; // strategies before the wanted one, among those with the current prefix
    StrategyNumber all;
    StrategyNumber upTo;
    int previous = 0;
    for (int d = 0; d < k_; ++d) {
        const int remaining = k_ - d; // positions still to fill, this one included
        // Strategies whose element at this position lies in (previous, c]:
        // C(m - previous, remaining) - C(m - c, remaining). Find the least c where that exceeds rank.
        all = StrategyCount(m_ - previous, remaining);
        int lo = previous + 1;
        // The greatest column that still leaves remaining - 1 columns after it.
        int hi = m_ - remaining + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            upTo = all - StrategyCount(m_ - mid, remaining);
            if (upTo > rank) hi = mid;
            else lo = mid + 1;
        }
        // Skips the strategies with a smaller column here. For m = 4, k = 2, s = 5: rank 4 selects
        // column 2 and drops by 6 - 3 to 1, which then selects column 4, giving {2, 4}.
        rank -= all - StrategyCount(m_ - lo + 1, remaining);
        columns.push_back(lo);
        previous = lo;
    }
    return columns;
}

bool TStrategyList::Next(TStrategy& strategy) const
{
    const int k = static_cast<int>(strategy.size());
    for (int d = k - 1; d >= 0; --d) {
        // Finds the rightmost column with room to grow; those after it restart right behind it.
        // With m = 5, {1, 4, 5} becomes {2, 3, 4}. The last strategy is left unchanged.
        if (strategy[static_cast<std::size_t>(d)] < m_ - (k - 1 - d)) {
            ++strategy[static_cast<std::size_t>(d)];
            for (int e = d + 1; e < k; ++e)
                strategy[static_cast<std::size_t>(e)] = strategy[static_cast<std::size_t>(e - 1)] + 1;
            return true;
        }
    }
    return false;
}

// Columns must ascend. For m = 4, {2, 4} gives 1 + (6 - 3) + (2 - 1) = 5.
StrategyNumber TStrategyList::Number(std::span<const int> columns) const
{
    StrategyNumber number = 1;
    int previous = 0;
    const int k = static_cast<int>(columns.size());
    for (int d = 0; d < k; ++d) {
        const int remaining = k - d;
        const int column = columns[static_cast<std::size_t>(d)];
        number += StrategyCount(m_ - previous, remaining) - StrategyCount(m_ - column + 1, remaining);
        previous = column;
    }
    return number;
}

const TStrategyList& BuildStrategies(TModelState& state, std::string_view xText, std::string_view yText, int k)
{
    state.N = ParseInteger(xText);
    state.M = ParseInteger(yText);
    state.k = k;
    TStrategyList strategies(state.M, k);
    state.Strategies = strategies;
    // Values computed for the former strategies no longer match the new numbering.
    state.Values = StrategyValues();
    return state.Strategies;
}

} // namespace gms
