// Strategies: every choice of k of the M Y-columns, numbered 1..S in
// lexicographic order. The list stores no strategy; it computes them.
#pragma once

#include "strategy_number.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gms {

struct TModelState;

// Strategies numbered from this one on get no line in the strategy list.
inline constexpr std::uint64_t StrategyListLimit = 30000;

// A strategy: ascending column numbers, each in 1..M.
using TStrategy = std::vector<int>;

// C(m, k) exactly, 0 when k > m or k < 1 or m < 1.
[[nodiscard]] StrategyNumber StrategyCount(int m, int k);

// The list text of a strategy: " c1  c2  ... ck " (each number with a blank on either side).
[[nodiscard]] std::string StrategyText(std::span<const int> columns);

class TStrategyList {
public:
    TStrategyList() = default;
    TStrategyList(int m, int k);

    [[nodiscard]] int M() const noexcept { return m_; }
    [[nodiscard]] int K() const noexcept { return k_; }
    [[nodiscard]] const StrategyNumber& Count() const noexcept { return count_; }
    [[nodiscard]] bool Empty() const noexcept { return count_ == 0; }
    // Number of lines the strategy list shows: min(S, StrategyListLimit - 1).
    [[nodiscard]] std::uint64_t ListedCount() const noexcept;

    // Strategy number s (1..Count()); no columns for a number outside that range.
    [[nodiscard]] TStrategy Strategy(const StrategyNumber& s) const;
    [[nodiscard]] std::string Text(const StrategyNumber& s) const { return StrategyText(Strategy(s)); }
    // The strategy that follows in lexicographic order; false after the last one.
    [[nodiscard]] bool Next(TStrategy& strategy) const;
    // The number of a strategy (inverse of Strategy()).
    [[nodiscard]] StrategyNumber Number(std::span<const int> columns) const;

private:
    int m_ = 0;
    int k_ = 0;
    StrategyNumber count_ = 0;
};

// "Расчитать Стратегии": N, M and k from the texts and the field's value
// (each stored as soon as read), then the new strategy list; the previous
// strategies and their values are discarded.
const TStrategyList& BuildStrategies(TModelState& state, std::string_view xText, std::string_view yText, int k);

} // namespace gms
