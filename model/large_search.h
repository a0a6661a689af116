// The optimal strategy of tables beyond 64 rows or columns, by row
// generation over the covering core.
//
// Whether k columns reach a threshold is decided on a few of the rows first:
// columns that cover the same of those rows are one column (the lowest kept),
// a column whose rows another includes is dropped, and the covering core
// decides on what is left. A "no" on some rows is a "no" on all of them. A
// "yes" is checked on every row; the rows its columns leave uncovered join
// the rows kept (those with the fewest candidate columns first: 8, or, with
// more than ten columns to choose, up to half as many as are kept already if
// that is more), and the question is asked again. The rows kept stay for every later question, so that the few rows
// that decide the answer are found once. The core's full
// nodes there also try the bound of the linear relaxation (cover_bound.h),
// which refutes questions of tens of columns that its other bounds cannot.
//
// The least reachable threshold is found by halving the range of ranks between
// the rows' least values and a greedy strategy's result; each "yes" lowers the
// upper end to the result of the columns found, and the next question is the
// threshold just below it (a "no" there ends the search; otherwise halving
// goes on after the next "no"). With more than ten columns to choose, the
// upper end comes from the farthest rows instead (k cheap steps), the lower
// end from the linear relaxation over the whole table (each threshold below
// it refuted by its weights), and the first question is that lower end,
// which on the tables of the field is usually the answer.
//
// The first strategy at that threshold is built column by column from a
// strategy reaching it (the witness): while some completion may start with a
// column before the witness's least one, a single exchange (one of its
// columns for an earlier one that covers the rows only that column covers)
// or, failing that, the covering core guided by the witness's columns finds
// one, and it becomes the witness; the core's "no" (one more row, covered
// only by those earlier columns, asks exactly that) fixes the column.
//
// One or two columns to choose are answered over every row at once: one
// column by its greatest rank, two by the bit sets of two_columns.h (at each
// threshold of the halving, the pairs in lexicographic order; the tie count
// counts them all).
//
// Exact at any size, with no node budget: the worst case is the covering
// core's, exponential in k (C(M, k) nodes for one question), and a row
// generation round per row at most; on the tables of the field (shortest
// paths of sparse graphs, distances of points) a few dozen rows decide and
// the dominance leaves few columns. A caller's SearchControl can stop it
// (SearchCancelled) and hears of its bounds as they improve.
#pragma once

#include "cover_search.h"
#include "search_control.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace gms {

class TwoColumns;

class LargeSearch {
public:
    explicit LargeSearch(const ValueRanks& ranks, SearchControl* control = nullptr);
    ~LargeSearch();
    LargeSearch(const LargeSearch&) = delete;
    LargeSearch& operator=(const LargeSearch&) = delete;

    // The least rank t such that some k columns have rank <= t on every row.
    [[nodiscard]] int LeastReachableThreshold(int k);
    // The lexicographically first k columns reaching `threshold` (a reachable one).
    [[nodiscard]] TStrategy FirstStrategyAtThreshold(int threshold, int k);

    // At most j columns among from..M (1-based) covering every row of `open`
    // (0-based rows) at the threshold, with at least one of them in
    // mustFrom..mustTo when that range is not empty: the columns, ascending;
    // nullopt when there are none.
    [[nodiscard]] std::optional<TStrategy> Cover(int threshold, std::span<const int> open, int j, int from,
                                                 int mustFrom = 1, int mustTo = 0);

    // The k-subsets of the columns that reach `threshold`, in lexicographic
    // order: how many (all of them when Complete), and the first `limit`.
    // Each subset is found by halving for its columns as above; after
    // `questionBudget` questions the listing stops and the count is a lower
    // bound. When it has listed none by then (or could not list one within
    // it, about k·log2 M questions), the first subset is built as
    // FirstStrategyAtThreshold builds it, and the count is 1, a lower bound.
    struct Listing {
        StrategyNumber Count = 0;
        bool Complete = true;
        std::vector<TStrategy> First;
    };
    [[nodiscard]] Listing ListStrategies(int threshold, int k, std::size_t limit, std::uint64_t questionBudget);

    [[nodiscard]] std::uint64_t Nodes() const noexcept { return nodes_; }
    [[nodiscard]] int RowsKept() const noexcept { return static_cast<int>(kept_.size()); }

private:
    [[nodiscard]] bool Covered(int threshold, int row, std::span<const int> columns) const;
    // The columns (ascending) with rank <= threshold on the row, kept for the
    // rows asked about at the latest threshold.
    [[nodiscard]] const std::vector<int>& ColumnsCovering(int threshold, int row);
    [[nodiscard]] int Candidates(int threshold, int row, int from);
    // Each column's greatest rank (by column number; 0 unused), found once:
    // with one column to choose, a column reaches a threshold exactly when
    // its greatest rank does not exceed it.
    [[nodiscard]] const std::vector<int>& ColumnWorst();
    // Two columns are asked about over every row at once (two_columns.h).
    [[nodiscard]] TwoColumns& Pairs();
    [[nodiscard]] int LeastPairThreshold();
    // The greatest over the rows of a row's least rank: a lower bound at every k.
    [[nodiscard]] int RowsLeastRank() const;
    void Keep(int row);
    [[nodiscard]] int Place(int row) const { return places_[static_cast<std::size_t>(row)]; }
    // Tells the caller the bounds proven (ranks) and the nodes so far.
    void Report(int low, int high);
    void Report() const;
    void ThrowIfCancelled() const;
    // The least column c >= from starting some `size` columns from c on that
    // cover `open`, with those columns; nullopt when there is none.
    // The witness (sorted, covering `open`) with one column exchanged for the
    // least column of from..front - 1 that covers every open row only that
    // column covers; nullopt when no single exchange does.
    [[nodiscard]] std::optional<TStrategy> ExchangeEarlier(int threshold, std::span<const int> open,
                                                           const TStrategy& witness, int from) const;
    [[nodiscard]] std::optional<TStrategy> LeastStart(int threshold, std::span<const int> open, int size, int from);
    void ListFrom(int threshold, std::vector<int> open, int size, int from, TStrategy& prefix, Listing& listing,
                  std::size_t limit);

    const ValueRanks& ranks_;
    SearchControl* control_;
    std::vector<char> isKept_;
    std::vector<int> kept_; // the rows the restricted questions ask about
    std::vector<int> places_;   // each row's place in the canonical order (CanonicalRowPlaces)
    std::vector<int> everyRow_; // the rows in that order: every choice among equals follows it
    std::uint64_t nodes_ = 0;
    std::uint64_t questions_ = 0;
    std::uint64_t questionBudget_ = 0;
    int reportedLow_ = 0;
    int reportedHigh_ = 0;
    bool listing_ = false; // counting the strategies that reach a known threshold
    bool manyColumns_ = false; // the strategies asked about have more than ten columns
    int witnessThreshold_ = -1;
    TStrategy witnessColumns_;
    int listsThreshold_ = -1;
    std::vector<char> listed_;
    std::vector<std::vector<int>> columnsCovering_; // by row, at listsThreshold_ where listed_
    std::vector<int> columnWorst_;
    std::unique_ptr<TwoColumns> pairs_;
    std::vector<int> columnPlace_;                  // scratch: a column's place in a restricted question
    TStrategy guide_; // columns the core tries first in the next questions (none when empty)

};

} // namespace gms
