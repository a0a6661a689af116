// The optimal strategy as a covering problem. The values are only compared,
// so they are replaced by their ranks among the distinct values. At a
// threshold t, column c covers row r when its rank there is at most t; a
// strategy's guaranteed result is at most the t-th value exactly when its k
// columns cover every row. The optimum is the least threshold that some k
// columns reach (the least reachable threshold), and the optimal strategy is
// the lexicographically first k columns reaching it.
//
// The threshold search starts from greedily chosen columns and tries the
// threshold just below the best value found, until no columns reach it: the
// only refutation it needs is the one at the optimum less one. A refuted
// state also holds at lower thresholds, so each search builds on the ones
// before. The first strategy is built column by column: each column before
// the one known to do is tried in turn as the next, by a covering search
// over later columns.
//
// The covering itself is the covering core's (cover_core.h), on one word
// for up to 64 rows and columns; tables beyond that take the row generation
// of large_search.h. The search is bounded: it visits at most a budget of
// nodes (the core states a node's cost), and its memory is the core's. Past
// the budget, the caller falls back to an enumeration of the strategies on
// the ranks with suffix minima, at most sum over d = 1..k of C(M, d) nodes
// of O(N) each.
#pragma once

#include "cover_core.h"
#include "strategies.h"
#include "variable_table.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace gms {

// The values of columns 1..columns ranked among their distinct values, 0 for the least.
struct ValueRanks {
    int rows = 0;
    int columns = 0;
    std::vector<long double> distinct; // ascending; distinct[rank] is the value of that rank
    std::vector<std::uint32_t> rank;   // rank[(c - 1) * rows + (r - 1)]

    [[nodiscard]] int At(int r, int c) const
    {
        return static_cast<int>(rank[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r - 1)]);
    }
    // Rows r = 1..rows of column c.
    [[nodiscard]] const std::uint32_t* Column(int c) const
    {
        return &rank[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows)];
    }
};

// One sort of (value, cell) pairs over columns 1..columns of the numbers.
[[nodiscard]] ValueRanks RankValues(const ValueMatrix& numbers, int columns);

// Nodes the covering search on tables up to 64 x 64 may visit before the
// enumeration takes over: a few times the most that any table the
// benchmark keeps needs (bench/README.md has the figures).
inline constexpr std::uint64_t DefaultNodeBudget = 100000;

class CoverSearch {
public:
    CoverSearch(const ValueRanks& ranks, std::uint64_t nodeBudget = DefaultNodeBudget);
    ~CoverSearch();
    CoverSearch(const CoverSearch&) = delete;
    CoverSearch& operator=(const CoverSearch&) = delete;

    // The least rank t such that some k columns have rank <= t on every row;
    // nullopt when the node budget ran out.
    [[nodiscard]] std::optional<int> LeastReachableThreshold(int k);
    // The lexicographically first k columns whose ranks reach `threshold` on
    // every row (a reachable threshold); nullopt when the node budget ran out.
    [[nodiscard]] std::optional<TStrategy> FirstStrategyAtThreshold(int threshold, int k);

    [[nodiscard]] std::uint64_t Nodes() const noexcept { return core_.Nodes(); }
    // What the threshold search has proven so far: no strategy does better
    // than `low`, and some strategy reaches `high`.
    [[nodiscard]] int ProvenLow() const noexcept { return provenLow_; }
    [[nodiscard]] int ProvenHigh() const noexcept { return provenHigh_; }

private:
    using Core = CoverCore<1>;
    using Set = Core::Set;

    void SetThreshold(int threshold);
    [[nodiscard]] bool Covers(int threshold, int k, std::vector<int>& witness);
    void GuideBy(const std::vector<int>& columns); // the columns the search tries first

    const ValueRanks& ranks_;
    Core core_;
    std::vector<int> rowPlaces_; // each row's place in the core: see CanonicalRowPlaces
    int threshold_ = -1;
    int provenLow_ = 0;
    int provenHigh_ = 0xFFFF;
    int witnessThreshold_ = -1;         // the threshold `witnessColumns_` reaches
    std::vector<int> witnessColumns_;
};

// The rows in an order of their own, independent of the order in which they
// stand: by their ranks, column by column (equal rows are interchangeable).
// The search's choices among equals follow it, so that the work does not
// depend on how the rows happen to be ordered. places[r] for row r (0-based).
[[nodiscard]] std::vector<int> CanonicalRowPlaces(const ValueRanks& ranks);

// Strategy of k columns chosen one at a time, each the one that leaves the
// least greatest row rank (then the least sum of row ranks), lowest number
// first; sorted. O(k M N).
[[nodiscard]] TStrategy GreedyStrategy(const ValueRanks& ranks, int k);
// The greatest row rank of the columns: their guaranteed result as a rank.
[[nodiscard]] int RankOf(const ValueRanks& ranks, std::span<const int> columns);

// The same optimum by visiting the strategies in lexicographic order on the
// ranks, skipping every prefix whose columns, with all later ones, cannot get
// below the best value found: the bounded fallback of the covering search.
// Bounds already proven may be passed: no strategy is below `low` (the visit
// stops at the first strategy reaching it) and some strategy reaches `high`.
[[nodiscard]] TStrategy FirstOptimalByEnumeration(const ValueRanks& ranks, int k, int low = 0, int high = 0xFFFF);

} // namespace gms
