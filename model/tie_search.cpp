#include "tie_search.h"

#include <algorithm>
#include <array>
#include <bit>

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

} // namespace gms
