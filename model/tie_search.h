// The tie count of tables up to 64 x 64 (FindTies in solution_analysis.h):
// how many strategies cover every row at a threshold, on the covering core.
#pragma once

#include "cover_core.h"
#include "strategies.h"

#include <cstdint>
#include <span>
#include <vector>

namespace gms {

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
