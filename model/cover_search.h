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
// The search is bounded: it visits at most a budget of nodes, each of cost
// O(M (M + N)) word operations (a node with six or more columns to choose
// finds, for each column, the columns covering all of its rows; a node of
// the short way for the last five columns tries at most M columns, each
// against at most N rows), and its memory is a fixed table. Past the budget,
// the caller falls back to an enumeration of the strategies on the ranks with
// suffix minima, at most sum over d = 1..k of C(M, d) nodes of O(N) each:
// about 2.6e8 nodes for M = 35, k = 10, a few seconds (3 s on the hunted
// tables with no search).
#pragma once

#include "strategies.h"
#include "variable_table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace gms {

// The values of columns 1..columns ranked among their distinct values, 0 for the least.
struct ValueRanks {
    int rows = 0;
    int columns = 0;
    std::vector<long double> distinct; // ascending; distinct[rank] is the value of that rank
    std::vector<std::uint16_t> rank;   // rank[(c - 1) * rows + (r - 1)]

    [[nodiscard]] int At(int r, int c) const
    {
        return rank[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r - 1)];
    }
};

// One sort of (value, cell) pairs. Needs 1..64 rows and 1..64 columns.
[[nodiscard]] ValueRanks RankValues(const TValueMatrix& numbers, int columns);

// Nodes the covering search may visit before the enumeration takes over:
// about three times the most any known table needs (the benchmark's hunted
// tables, at most 30,917), about 4 to 5 ms at the 40 to 50 ns a node
// measured on them.
inline constexpr std::uint64_t DefaultNodeBudget = 100000;

class SearchMemo;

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

    [[nodiscard]] std::uint64_t Nodes() const noexcept { return nodes_; }
    // What the threshold search has proven so far: no strategy does better
    // than `low`, and some strategy reaches `high`.
    [[nodiscard]] int ProvenLow() const noexcept { return provenLow_; }
    [[nodiscard]] int ProvenHigh() const noexcept { return provenHigh_; }

private:
    using Bits = std::uint64_t;

    void SetThreshold(int threshold);
    [[nodiscard]] bool CanCover(Bits rows, int j, Bits allowed);
    [[nodiscard]] bool CanCoverShort(Bits rows, int j, Bits allowed);
    bool Refute(Bits rows, Bits columns, int j); // remembers the state; false
    [[nodiscard]] bool Covers(int threshold, int k, std::vector<int>& witness);
    [[nodiscard]] std::vector<int> GreedyStrategy(int k) const;
    [[nodiscard]] int ValueOf(const std::vector<int>& columns) const;
    void GuideBy(const std::vector<int>& columns); // the columns the search tries first

    const ValueRanks& ranks_;
    std::uint64_t budget_;
    SearchMemo& memo_;
    std::uint64_t nodes_ = 0;
    bool spent_ = false; // the budget ran out: every answer since is void
    std::uint32_t generation_ = 0;
    int threshold_ = -1;
    Bits guide_ = 0;                    // the columns of the best strategy found so far
    std::array<Bits, 64> cover_{};      // rows each column covers at the threshold
    std::array<Bits, 64> rowColumns_{}; // columns covering each row at the threshold
    std::array<int, 65> mostRows_{};    // mostRows_[j]: the rows the j largest columns cover together at most
    std::vector<int> witness_;          // columns found by the latest successful CanCover, innermost first
    int provenLow_ = 0;
    int provenHigh_ = 0xFFFF;
    int witnessThreshold_ = -1;         // the threshold `witnessColumns_` reaches
    std::vector<int> witnessColumns_;
};

// The same optimum by visiting the strategies in lexicographic order on the
// ranks, skipping every prefix whose columns, with all later ones, cannot get
// below the best value found: the bounded fallback of the covering search.
// Bounds already proven may be passed: no strategy is below `low` (the visit
// stops at the first strategy reaching it) and some strategy reaches `high`.
[[nodiscard]] TStrategy FirstOptimalByEnumeration(const ValueRanks& ranks, int k, int low = 0, int high = 0xFFFF);

} // namespace gms
