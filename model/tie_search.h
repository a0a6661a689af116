// The strategies that tie with the optimum: counted and the first of them
// listed in number order, without visiting the S strategies one by one.
#pragma once

#include "cover_core.h"
#include "search_control.h"
#include "strategies.h"
#include "variable_table.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gms {

// Strategies whose guaranteed result is at most a threshold: those that tie
// with the optimum when the threshold is the optimal result.
struct TTies {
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
// and lists the first of them in lexicographic, that is number, order. Up to
// 64 rows and 64 columns by TieSearch; larger tables are listed by the
// covering questions of large_search.h, whose count is exact only when the
// listing ends within TieQuestionBudget questions.
// `control` can cancel the listing of a large table (SearchCancelled).
[[nodiscard]] TTies FindTies(const ValueMatrix& numbers, const TStrategyList& strategies, long double threshold,
                             std::size_t listLimit = TieListLimit, std::uint64_t nodeBudget = TieNodeBudget,
                             SearchControl* control = nullptr);

// The count of the j-subsets of a column set that cover a row set, on the
// covering core: its sets, its bounds, its memo, and its search wherever the
// question is only whether a part holds a cover at all. What differs is the
// counting: the branching is on the open row with the fewest candidate
// columns, and the subsets covering it fall apart by which of its
// candidates is the first one chosen; the bounds refute parts on every
// column (dropping a dominated column would change the count); the last few
// rows are counted by inclusion and exclusion. Counts found are kept in the
// memo by their exact state, the empty parts among its refutations.
//
// Bound: the counting nodes (each O(C·(C + R)) for C columns and R rows,
// the inclusion and exclusion O(2^6 + C)) and the nodes of the core's
// searches together spend one node budget; after it every further count is
// 0 and Exhausted() tells that the sums are lower bounds. Memory: the core's.
class TieSearch {
public:
    using Core = CoverCore<1>;
    using Set = Core::Set;

    // covers[c]: the rows (0-based, fewer than `rows`) that column c covers.
    TieSearch(std::span<const Set> covers, int rows, std::uint64_t budget);

    [[nodiscard]] bool Exhausted() const noexcept { return exhausted_; }
    // The whole budget again for the searches that follow.
    void RenewBudget() noexcept;

    // j-subsets of `allowed` whose columns together cover `rows`.
    [[nodiscard]] std::uint64_t Count(Set rows, int j, Set allowed);
    // Whether no j-subset of `allowed` covers `rows` (false, and Exhausted(),
    // once the budget is spent).
    [[nodiscard]] bool Refutes(const Set& rows, int j, const Set& allowed);
    // Every cover, as column numbers (1-based), when the count is known and
    // small: the same branching as the count, skipping the parts it found empty.
    void Enumerate(Set rows, int j, Set allowed, TStrategy& chosen, std::vector<TStrategy>& out);

    [[nodiscard]] const Set& Cover(int column) const { return core_.Cover(column); } // 0-based

private:
    static constexpr int kFewRows = 6;

    [[nodiscard, gnu::always_inline]] inline std::uint64_t Search(const Set& rows, int j, const Set& allowed);
    [[nodiscard, gnu::always_inline]] inline std::uint64_t CountFewRows(const Set& rows, int j, const Set& allowed) const;
    [[nodiscard, gnu::always_inline]] inline bool KnownEmpty(const Set& rows, int j, const Set& allowed) const;
    void Remember(const Set& rows, int j, const Set& allowed, std::uint64_t count);
    static void EnumerateFree(Set allowed, int j, TStrategy& chosen, std::vector<TStrategy>& out);

    Core core_;
    std::uint64_t budget_;
    std::uint64_t nodes_ = 0;
    bool exhausted_ = false;
};

} // namespace gms
