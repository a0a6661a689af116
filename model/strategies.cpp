#include "strategies.h"

#include "model_state.h"
#include "number_text.h"

#include <numeric>

namespace gms {

std::optional<std::uint64_t> StrategyCount(int m, int k)
{
    if (m < 1 || k < 1 || k > m) return std::uint64_t{0};
    if (k > m - k) k = m - k;
    // C(m, i + 1) = C(m, i) * (m - i) / (i + 1), divided before multiplying so
    // that every intermediate value is at most the result.
    std::uint64_t c = 1;
    for (int i = 0; i < k; ++i) {
        const auto divisor = static_cast<std::uint64_t>(i + 1);
        const std::uint64_t g = std::gcd(c, divisor);
        const std::uint64_t factor = static_cast<std::uint64_t>(m - i) / (divisor / g);
        const std::uint64_t base = c / g;
        if (factor != 0 && base > UINT64_MAX / factor) return std::nullopt;
        c = base * factor;
    }
    return c;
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

TStrategyList::TStrategyList(int m, int k)
{
    const auto count = StrategyCount(m, k);
    if (!count)
        throw ModelError("Число стратегий C(" + std::to_string(m) + ", " + std::to_string(k)
                         + ") слишком велико; уменьшите y или число стратегий");
    m_ = m;
    k_ = k;
    count_ = *count;
}

std::uint64_t TStrategyList::ListedCount() const noexcept
{
    return count_ < StrategyListLimit - 1 ? count_ : StrategyListLimit - 1;
}

TStrategy TStrategyList::Strategy(std::uint64_t s) const
{
    TStrategy columns;
    if (s < 1 || s > count_) return columns;
    columns.reserve(static_cast<std::size_t>(k_));
    std::uint64_t rank = s - 1; // strategies before the wanted one, among those with the current prefix
    int previous = 0;
    for (int d = 0; d < k_; ++d) {
        const int remaining = k_ - d; // positions still to fill, this one included
        // Strategies whose element at this position lies in (previous, c]:
        // C(m - previous, remaining) - C(m - c, remaining). Find the least c where that exceeds rank.
        const std::uint64_t all = *StrategyCount(m_ - previous, remaining);
        int lo = previous + 1;
        int hi = m_ - remaining + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const std::uint64_t upTo = all - *StrategyCount(m_ - mid, remaining);
            if (upTo > rank) hi = mid;
            else lo = mid + 1;
        }
        rank -= all - *StrategyCount(m_ - lo + 1, remaining);
        columns.push_back(lo);
        previous = lo;
    }
    return columns;
}

bool TStrategyList::Next(TStrategy& strategy) const
{
    const int k = static_cast<int>(strategy.size());
    for (int d = k - 1; d >= 0; --d) {
        if (strategy[static_cast<std::size_t>(d)] < m_ - (k - 1 - d)) {
            ++strategy[static_cast<std::size_t>(d)];
            for (int e = d + 1; e < k; ++e)
                strategy[static_cast<std::size_t>(e)] = strategy[static_cast<std::size_t>(e - 1)] + 1;
            return true;
        }
    }
    return false;
}

std::uint64_t TStrategyList::Number(std::span<const int> columns) const
{
    std::uint64_t number = 1;
    int previous = 0;
    const int k = static_cast<int>(columns.size());
    for (int d = 0; d < k; ++d) {
        const int remaining = k - d;
        const int column = columns[static_cast<std::size_t>(d)];
        number += *StrategyCount(m_ - previous, remaining) - *StrategyCount(m_ - column + 1, remaining);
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
    state.Values = StrategyValues();
    return state.Strategies;
}

} // namespace gms
