// The covering search as it was before the node budget, the dominance rule
// and the flat memo: kept for the benchmark's comparison only.
#include "previous_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <stdexcept>
#include <unordered_map>

namespace bench::previous {

using gms::ValueMatrix;
using gms::TStrategyList;

namespace {

using Bits = std::uint64_t;

Bits Bit(int index) { return Bits{1} << index; }

// Can at most j columns of `allowed` cover every row of `rows`? Branches on
// the row with the fewest candidate columns, bounds by the j largest gains,
// and remembers the (rows, columns) states already refuted.
class CoverSearch {
public:
    explicit CoverSearch(std::vector<Bits> cover) : cover_(std::move(cover))
    {
        for (std::size_t c = 0; c < cover_.size(); ++c)
            for (Bits r = cover_[c]; r != 0; r &= r - 1)
                rowColumns_[static_cast<std::size_t>(std::countr_zero(r))] |= Bit(static_cast<int>(c));
    }

    [[nodiscard]] std::uint64_t Nodes() const { return nodes_; }

    [[nodiscard]] bool CanCover(Bits rows, int j, Bits allowed)
    {
        ++nodes_;
        if (rows == 0) return true;
        if (j <= 0) return false;

        // Only columns that cover a remaining row matter.
        Bits useful = 0;
        for (Bits r = rows; r != 0; r &= r - 1) useful |= rowColumns_[static_cast<std::size_t>(std::countr_zero(r))];
        allowed &= useful;

        const Key key{rows, allowed};
        if (const auto found = refuted_.find(key); found != refuted_.end() && found->second >= j) return false;

        // The j largest gains must be able to reach every remaining row.
        gains_.clear();
        for (Bits a = allowed; a != 0; a &= a - 1)
            gains_.push_back(std::popcount(cover_[static_cast<std::size_t>(std::countr_zero(a))] & rows));
        const int need = std::popcount(rows);
        int reach = 0;
        if (static_cast<int>(gains_.size()) > j) {
            std::partial_sort(gains_.begin(), gains_.begin() + j, gains_.end(), std::greater<>());
            for (int i = 0; i < j; ++i) reach += gains_[static_cast<std::size_t>(i)];
        } else {
            for (int g : gains_) reach += g;
        }
        if (reach >= need) {
            // Candidate columns of every remaining row; the row with the fewest decides the branching.
            Bits bestCandidates = 0;
            int bestCount = 65;
            for (Bits r = rows; r != 0; r &= r - 1) {
                const int row = std::countr_zero(r);
                const Bits candidates = rowColumns_[static_cast<std::size_t>(row)] & allowed;
                candidates_[static_cast<std::size_t>(row)] = candidates;
                const int count = std::popcount(candidates);
                if (count < bestCount) {
                    bestCount = count;
                    bestCandidates = candidates;
                }
            }
            // Rows no single column can cover two of need one column each.
            int independent = 0;
            for (Bits left = rows; left != 0 && independent <= j;) {
                const int row = std::countr_zero(left);
                ++independent;
                Bits reached = Bit(row);
                for (Bits a = candidates_[static_cast<std::size_t>(row)]; a != 0; a &= a - 1)
                    reached |= cover_[static_cast<std::size_t>(std::countr_zero(a))];
                left &= ~reached;
            }
            if (bestCount > 0 && independent <= j) {
                // The columns covering most of the remaining rows first.
                std::array<int, 64> order{};
                int count = 0;
                for (Bits a = bestCandidates; a != 0; a &= a - 1) order[static_cast<std::size_t>(count++)] = std::countr_zero(a);
                std::sort(order.begin(), order.begin() + count, [&](int a, int b) {
                    const int gainA = std::popcount(cover_[static_cast<std::size_t>(a)] & rows);
                    const int gainB = std::popcount(cover_[static_cast<std::size_t>(b)] & rows);
                    return gainA != gainB ? gainA > gainB : a < b;
                });
                Bits remaining = allowed;
                for (int i = 0; i < count; ++i) {
                    const int c = order[static_cast<std::size_t>(i)];
                    remaining &= ~Bit(c); // later siblings need not try c again
                    if (CanCover(rows & ~cover_[static_cast<std::size_t>(c)], j - 1, remaining)) return true;
                }
            }
        }

        if (refuted_.size() > kMemoLimit) refuted_.clear();
        int& known = refuted_[key];
        known = std::max(known, j);
        return false;
    }

private:
    struct Key {
        Bits rows;
        Bits columns;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept
        {
            return std::hash<Bits>{}(key.rows * 0x9E3779B97F4A7C15ull ^ key.columns);
        }
    };
    static constexpr std::size_t kMemoLimit = 1u << 20;

    std::uint64_t nodes_ = 0;
    std::vector<Bits> cover_;
    std::unordered_map<Key, int, KeyHash> refuted_;
    std::vector<int> gains_;
    std::array<Bits, 64> candidates_{};
    std::array<Bits, 64> rowColumns_{}; // columns covering each row
};

} // namespace

PreviousResult PreviousFindOptimalStrategy(const ValueMatrix& numbers, const TStrategyList& strategies)
{
    const int n = numbers.Rows();
    const int m = strategies.M();
    const int k = strategies.K();

    // Ranks among the distinct values.
    std::vector<long double> distinct;
    distinct.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= m; ++c) distinct.push_back(numbers.At(r, c));
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    auto rankOf = [&](long double value) {
        return static_cast<int>(std::lower_bound(distinct.begin(), distinct.end(), value) - distinct.begin());
    };
    std::vector<int> rank(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
    auto rankAt = [&](int r, int c) -> int& {
        return rank[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(m) + static_cast<std::size_t>(c - 1)];
    };
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= m; ++c) rankAt(r, c) = rankOf(numbers.At(r, c));

    // Column c (bit c - 1) covers row r (bit r - 1) at threshold t when its rank there is <= t.
    auto coverAt = [&](int t) {
        std::vector<Bits> cover(static_cast<std::size_t>(m), 0);
        for (int c = 1; c <= m; ++c)
            for (int r = 1; r <= n; ++r)
                if (rankAt(r, c) <= t) cover[static_cast<std::size_t>(c - 1)] |= Bit(r - 1);
        return cover;
    };
    const Bits allRows = n == 64 ? ~Bits{0} : Bit(n) - 1;
    const Bits allColumns = m == 64 ? ~Bits{0} : Bit(m) - 1;

    // No strategy can do better than all columns together; strategy 1 is always reachable.
    int low = 0;
    for (int r = 1; r <= n; ++r) {
        int best = rankAt(r, 1);
        for (int c = 2; c <= m; ++c) best = std::min(best, rankAt(r, c));
        low = std::max(low, best);
    }
    int high = 0;
    for (int r = 1; r <= n; ++r) {
        int best = rankAt(r, 1);
        for (int c = 2; c <= k; ++c) best = std::min(best, rankAt(r, c));
        high = std::max(high, best);
    }
    PreviousResult optimum;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        CoverSearch search(coverAt(mid));
        const bool reachable = search.CanCover(allRows, k, allColumns);
        optimum.nodes += search.Nodes();
        if (reachable) high = mid;
        else low = mid + 1;
    }

    // The lexicographically first strategy reaching the threshold: at each
    // position the least column after which the rest can still be completed.
    const std::vector<Bits> cover = coverAt(low);
    CoverSearch search(cover);
    Bits uncovered = allRows;
    int previous = 0;
    for (int d = 0; d < k; ++d) {
        const int remaining = k - d - 1;
        for (int c = previous + 1; c <= m - remaining; ++c) {
            const Bits rest = uncovered & ~cover[static_cast<std::size_t>(c - 1)];
            const Bits later = allColumns & ~(Bit(c) - 1); // columns c + 1..m
            if (search.CanCover(rest, remaining, later)) {
                optimum.Columns.push_back(c);
                uncovered = rest;
                previous = c;
                break;
            }
        }
    }
    optimum.nodes += search.Nodes();
    optimum.B = strategies.Number(optimum.Columns).get_ui();
    optimum.V = distinct[static_cast<std::size_t>(low)];
    return optimum;
}

} // namespace bench::previous
