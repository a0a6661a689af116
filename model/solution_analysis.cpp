#include "solution_analysis.h"

#include "cover_search.h"
#include "large_search.h"
#include "tie_search.h"

#include <algorithm>
#include <stdexcept>

namespace gms {

namespace {

using Set = TieSearch::Set;

// The covers in lexicographic order: column by column, the covers that take
// the column before those that leave it; a part that holds no cover is never
// entered (the search's question).
class TieLister {
public:
    TieLister(TieSearch& search, int rows, const TStrategyList& strategies, std::size_t limit, std::uint64_t known)
        : search_(search), strategies_(strategies), limit_(limit), known_(known)
    {
        // Rows no column from c + 1 on covers: lastCovering_[c] (c = 0..m).
        const int m = strategies.M();
        lastCovering_.assign(static_cast<std::size_t>(m) + 1, Set{});
        Set later{};
        for (int c = m; c >= 0; --c) {
            lastCovering_[static_cast<std::size_t>(c)] = Set::Low(rows).Without(later);
            if (c >= 1) later |= search_.Cover(c - 1);
        }
    }

    // Covers of `rows` by `remaining` columns from `column` on, the chosen
    // prefix before them: true when the part holds one.
    bool List(const Set& rows, int remaining, int column)
    {
        if (remaining == 0) {
            if (rows.None()) listed_.push_back(strategies_.Number(prefix_));
            return rows.None();
        }
        const int m = strategies_.M();
        if (column > m - remaining + 1 || (rows & lastCovering_[static_cast<std::size_t>(column - 1)]).Any()) return false;
        const Set later = Set::Low(m).Without(Set::Low(column - 1)); // columns column..m
        if (search_.Refutes(rows, remaining, later)) return false;
        if (search_.Exhausted()) {
            stopped_ = true;
            return false;
        }
        prefix_.push_back(column);
        bool found = List(rows.Without(search_.Cover(column - 1)), remaining - 1, column + 1);
        prefix_.pop_back();
        if (!Done()) found = List(rows, remaining, column + 1) || found; // then the covers that leave it out
        return found;
    }

    [[nodiscard]] bool Done() const { return stopped_ || listed_.size() >= limit_ || listed_.size() >= known_; }
    [[nodiscard]] bool Stopped() const { return stopped_; }
    std::vector<StrategyNumber>& Listed() { return listed_; }

private:
    TieSearch& search_;
    const TStrategyList& strategies_;
    std::size_t limit_;
    std::uint64_t known_; // the exact count when known: no need to look further
    bool stopped_ = false;
    std::vector<Set> lastCovering_;
    TStrategy prefix_;
    std::vector<StrategyNumber> listed_;
};

// Up to this many ties are all enumerated and sorted; beyond it they are
// listed by a walk in number order, which finds many ties soon.
constexpr std::uint64_t kEnumerateLimit = 5000;

// The ties of a table beyond 64 rows or columns: the strategies reaching the
// threshold's rank, listed in number order by covering questions.
TiedStrategies FindTiesByListing(const ValueMatrix& numbers, const TStrategyList& strategies, long double threshold,
                                 std::size_t listLimit, SearchControl* control)
{
    TiedStrategies ties;
    ties.Threshold = threshold;
    const ValueRanks ranks = RankValues(numbers, strategies.M());
    // The rank of the greatest value at most the threshold; none below the least value.
    const auto above = std::upper_bound(ranks.distinct.begin(), ranks.distinct.end(), threshold);
    if (above == ranks.distinct.begin()) {
        ties.Count = 0;
        return ties;
    }
    const int rank = static_cast<int>(above - ranks.distinct.begin()) - 1;
    LargeSearch search(ranks, control);
    LargeSearch::Listing listing = search.ListStrategies(rank, strategies.K(), listLimit, TieQuestionBudget);
    ties.Count = listing.Count;
    ties.Exact = listing.Complete;
    for (const TStrategy& strategy : listing.First) ties.Listed.push_back(strategies.Number(strategy));
    ties.ListComplete = listing.Complete || ties.Listed.size() >= listLimit;
    return ties;
}

} // namespace

TiedStrategies FindTies(const ValueMatrix& numbers, const TStrategyList& strategies, long double threshold,
                        std::size_t listLimit, std::uint64_t nodeBudget, SearchControl* control)
{
    const int n = numbers.Rows();
    const int m = strategies.M();
    const int k = strategies.K();
    if (m > numbers.Columns()) throw std::out_of_range("FindTies: the strategies do not fit the numbers");

    TiedStrategies ties;
    ties.Threshold = threshold;
    if (strategies.Empty() || n < 1) return ties;
    if (n > Set::Capacity || m > Set::Capacity) return FindTiesByListing(numbers, strategies, threshold, listLimit, control);

    std::vector<Set> cover(static_cast<std::size_t>(m));
    for (int c = 1; c <= m; ++c)
        for (int r = 1; r <= n; ++r) cover[static_cast<std::size_t>(c - 1)].SetIf(r - 1, numbers.At(r, c) <= threshold);

    TieSearch search(cover, n, nodeBudget);
    const std::uint64_t count = search.Count(Set::Low(n), k, Set::Low(m));
    ties.Count = count;
    ties.Exact = !search.Exhausted();

    if (listLimit > 0 && ties.Exact && count <= kEnumerateLimit) {
        // Few ties: all of them, then the first in number order.
        std::vector<TStrategy> all;
        all.reserve(static_cast<std::size_t>(count));
        TStrategy chosen;
        search.Enumerate(Set::Low(n), k, Set::Low(m), chosen, all);
        // Lexicographic order of the columns is number order.
        const auto listed = static_cast<std::ptrdiff_t>(std::min(listLimit, all.size()));
        std::partial_sort(all.begin(), all.begin() + listed, all.end());
        for (std::ptrdiff_t i = 0; i < listed; ++i) ties.Listed.push_back(strategies.Number(all[static_cast<std::size_t>(i)]));
        return ties;
    }

    // Many ties, or not counted to the end: the walk in number order.
    search.RenewBudget();
    TieLister lister(search, n, strategies, listLimit, ties.Exact ? count : UINT64_MAX);
    lister.List(Set::Low(n), k, 1);
    ties.Listed = std::move(lister.Listed());
    ties.ListComplete = !lister.Stopped();
    // Strategies listed are found for certain: the count is at least as many.
    if (!ties.Exact && ties.Count < ties.Listed.size()) ties.Count = ties.Listed.size();
    return ties;
}

} // namespace gms
