#include "tie_search.h"

#include "cover_search.h"
#include "large_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

namespace gms {

namespace {

// C(n, j) for n, j in 0..64; every value fits 64 bits.
constexpr std::array<std::array<std::uint64_t, 65>, 65> kBinomials = [] {
    std::array<std::array<std::uint64_t, 65>, 65> table{};
    for (std::size_t n = 0; n <= 64; ++n) {
        table[n][0] = 1;
        for (std::size_t j = 1; j <= n; ++j) table[n][j] = table[n - 1][j - 1] + (j < n ? table[n - 1][j] : 0);
    }
    return table;
}();

std::uint64_t Binomial(int n, int j)
{
    if (j < 0 || j > n) return 0;
    return kBinomials[static_cast<std::size_t>(n)][static_cast<std::size_t>(j)];
}

} // namespace

TieSearch::TieSearch(std::span<const Set> covers, int rows, std::uint64_t budget) : core_(budget), budget_(budget)
{
    core_.SetCovers(covers, rows, 0);
}

void TieSearch::RenewBudget() noexcept
{
    nodes_ = 0;
    exhausted_ = false;
}

GMS_WITH_POPCOUNT_INSTRUCTION std::uint64_t TieSearch::Count(Set rows, int j, Set allowed)
{
    if (rows.None()) return Binomial(allowed.Count(), j);
    if (j <= 0 || exhausted_) return 0;
    if (j == 1) return static_cast<std::uint64_t>(core_.ColumnsCoveringAll(rows, allowed).Count());
    if (const std::uint64_t* known = core_.KnownCount(rows, allowed, j)) return *known;
    if (core_.KnownRefuted(rows, allowed, j)) return 0;
    if (rows.Count() <= kFewRows) {
        const std::uint64_t count = CountFewRows(rows, j, allowed);
        Remember(rows, j, allowed, count);
        return count;
    }
    if (++nodes_ > budget_) {
        exhausted_ = true;
        return 0;
    }
    const std::uint64_t count = Search(rows, j, allowed);
    if (!exhausted_) Remember(rows, j, allowed, count);
    return count;
}

inline std::uint64_t TieSearch::Search(const Set& rows, int j, const Set& allowed)
{
    std::uint64_t total = 0;
    Set rest = allowed;
    for (Set branch = core_.BranchColumns(rows, j, allowed); branch.Any();) {
        const int c = branch.PopLowest();
        rest.Reset(c); // later branches have not chosen this one
        total += Count(rows.Without(core_.Cover(c)), j - 1, rest);
    }
    return total;
}

// A count of 0 is also a refutation of at most j columns when `allowed` has
// j columns to choose: a smaller cover would make j-subsets too.
void TieSearch::Remember(const Set& rows, int j, const Set& allowed, std::uint64_t count)
{
    core_.RememberCount(rows, allowed, j, count);
    if (count == 0 && allowed.Count() >= j) core_.RememberRefuted(rows, allowed, j);
}

inline bool TieSearch::KnownEmpty(const Set& rows, int j, const Set& allowed) const
{
    const std::uint64_t* known = core_.KnownCount(rows, allowed, j);
    return (known && *known == 0) || core_.KnownRefuted(rows, allowed, j);
}

bool TieSearch::Refutes(const Set& rows, int j, const Set& allowed)
{
    if (rows.None()) return Binomial(allowed.Count(), j) == 0;
    if (j <= 0) return true;
    if (exhausted_) return false;
    if (const std::uint64_t* known = core_.KnownCount(rows, allowed, j)) return *known == 0;
    if (core_.KnownRefuted(rows, allowed, j)) return true;
    // The core's own question, dominance and all: its nodes spend this budget.
    core_.RenewBudget(budget_ - std::min(nodes_, budget_));
    const std::uint64_t before = core_.Nodes();
    core_.Witness().clear();
    const bool covered = core_.CanCover(rows, j, allowed);
    nodes_ += core_.Nodes() - before;
    if (core_.Spent()) {
        exhausted_ = true;
        return false;
    }
    return !covered;
}

GMS_WITH_POPCOUNT_INSTRUCTION void TieSearch::Enumerate(Set rows, int j, Set allowed, TStrategy& chosen,
                                                        std::vector<TStrategy>& out)
{
    if (rows.None()) {
        EnumerateFree(allowed, j, chosen, out);
        return;
    }
    if (j <= 0) return;
    if (rows.Count() <= kFewRows ? CountFewRows(rows, j, allowed) == 0 : KnownEmpty(rows, j, allowed)) return;
    Set rest = allowed;
    for (Set branch = core_.BranchColumns(rows, j, allowed); branch.Any();) {
        const int c = branch.PopLowest();
        rest.Reset(c);
        chosen.push_back(c + 1);
        Enumerate(rows.Without(core_.Cover(c)), j - 1, rest, chosen, out);
        chosen.pop_back();
    }
}

// Every choice of j more columns of `allowed`.
GMS_WITH_POPCOUNT_INSTRUCTION void TieSearch::EnumerateFree(Set allowed, int j, TStrategy& chosen,
                                                            std::vector<TStrategy>& out)
{
    if (j == 0) {
        TStrategy strategy = chosen;
        std::sort(strategy.begin(), strategy.end());
        out.push_back(std::move(strategy));
        return;
    }
    while (allowed.Count() >= j) {
        chosen.push_back(allowed.PopLowest() + 1);
        EnumerateFree(allowed, j - 1, chosen, out);
        chosen.pop_back();
    }
}

// Few rows left: inclusion and exclusion over them. The j-subsets that miss
// every column of some row set R number C(|allowed without R's columns|, j);
// the covers are the alternating sum over all R. The sum is taken modulo
// 2^64, where its exact, non-negative value lies.
inline std::uint64_t TieSearch::CountFewRows(const Set& rows, int j, const Set& allowed) const
{
    // A row whose candidates include all of another row's is covered with it: drop it.
    std::array<Set, kFewRows> rowColumns{};
    std::size_t p = 0;
    for (Set r = rows; r.Any();) {
        const Set candidates = core_.ColumnsOfRow(r.PopLowest()) & allowed;
        bool implied = false;
        for (std::size_t i = 0; i < p && !implied; ++i) {
            Set& kept = rowColumns[i];
            if (kept.SubsetOf(candidates)) {
                implied = true;
            } else if (candidates.SubsetOf(kept)) {
                kept = candidates;
                implied = true;
            }
        }
        if (!implied) rowColumns[p++] = candidates;
    }
    // (A row left in although implied by another changes only the work, not the count.)
    const int free = allowed.Count();
    std::array<Set, std::size_t{1} << kFewRows> columnsOf;
    columnsOf[0] = Set{};
    std::uint64_t total = Binomial(free, j);
    for (std::size_t subset = 1; subset < (std::size_t{1} << p); ++subset) {
        columnsOf[subset] = columnsOf[subset & (subset - 1)] | rowColumns[static_cast<std::size_t>(std::countr_zero(subset))];
        const std::uint64_t missing = Binomial(free - columnsOf[subset].Count(), j);
        if (std::popcount(subset) % 2 == 0) total += missing;
        else total -= missing;
    }
    return total;
}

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
TTies FindTiesByListing(const ValueMatrix& numbers, const TStrategyList& strategies, long double threshold,
                        std::size_t listLimit, SearchControl* control)
{
    TTies ties;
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

TTies FindTies(const ValueMatrix& numbers, const TStrategyList& strategies, long double threshold,
               std::size_t listLimit, std::uint64_t nodeBudget, SearchControl* control)
{
    const int n = numbers.Rows();
    const int m = strategies.M();
    const int k = strategies.K();
    if (m > numbers.Columns()) throw std::out_of_range("FindTies: the strategies do not fit the numbers");

    TTies ties;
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
