// The strategies that tie with the optimum: those whose guaranteed result is
// at most a threshold, counted and the first of them listed.
#pragma once

#include "search_control.h"
#include "strategies.h"
#include "value_matrix.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gms {

// Strategies whose guaranteed result is at most a threshold: those that tie
// with the optimum when the threshold is the optimal result.
struct TiedStrategies {
    long double Threshold = 0;
    StrategyNumber Count = 0;            // exact when Exact, otherwise a lower bound
    bool Exact = true;
    std::vector<StrategyNumber> Listed;  // the first of them in number order, at most the list limit
    bool ListComplete = true;            // Listed holds the first min(Count, limit) numbers
};

inline constexpr std::size_t TieListLimit = 100;
// Search nodes allowed to the count, and again to the list, before giving up
// (up to 64 rows and columns); covering questions allowed to the listing of
// larger tables.
inline constexpr std::uint64_t TieNodeBudget = 400000;
inline constexpr std::uint64_t TieQuestionBudget = 400;

// Counts the k-subsets of columns that cover every row at the threshold (a
// row is covered by a column whose value there is at most the threshold),
// and lists the first of them in lexicographic, that is number, order; S
// strategies are never visited one by one. Up to 64 rows and 64 columns by
// the tie search of tie_search.h; larger tables are listed by the covering
// questions of large_search.h, whose count is exact only when the listing
// ends within TieQuestionBudget questions.
// `control` can cancel the listing of a large table (SearchCancelled).
[[nodiscard]] TiedStrategies FindTies(const ValueMatrix& numbers, const TStrategyList& strategies, long double threshold,
                                      std::size_t listLimit = TieListLimit, std::uint64_t nodeBudget = TieNodeBudget,
                                      SearchControl* control = nullptr);

} // namespace gms
