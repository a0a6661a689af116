#include "solution_analysis.h"

#include "large_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <optional>
#include <stdexcept>

namespace gms {

namespace {

using Bits = std::uint64_t;

Bits Bit(int index) { return Bits{1} << index; }
Bits LowBits(int count) { return count >= 64 ? ~Bits{0} : Bit(count) - 1; }

// The number of set bits. Without the processor's instruction enabled,
// std::popcount calls a library routine; the bit-parallel sum is faster.
inline int Ones(Bits x)
{
#if defined(__POPCNT__) || !(defined(__GNUC__) || defined(__clang__))
    return std::popcount(x);
#else
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}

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

// Counts the j-subsets of a column set that cover a row set. Branches on the
// remaining row with the fewest candidate columns: the subsets covering it
// fall apart by which of its candidates is the first one chosen. Refutes
// early by the j largest gains and by rows that no column shares, counts the
// last few rows by inclusion and exclusion, and keeps the counts of searched
// states in a bounded open-addressing table. After the node budget every
// further search answers 0, so the sums are lower bounds.
class TieSearch {
public:
    TieSearch(std::vector<Bits> cover, std::uint64_t budget) : cover_(std::move(cover)), budget_(budget)
    {
        for (std::size_t c = 0; c < cover_.size(); ++c)
            for (Bits r = cover_[c]; r != 0; r &= r - 1)
                rowColumns_[static_cast<std::size_t>(std::countr_zero(r))] |= Bit(static_cast<int>(c));
        slots_.resize(kInitialSlots);
    }

    [[nodiscard]] bool Exhausted() const noexcept { return exhausted_; }
    void RenewBudget() noexcept
    {
        nodes_ = 0;
        exhausted_ = false;
    }

    // j-subsets of `allowed` whose columns together cover `rows`.
    [[nodiscard]] std::uint64_t Count(Bits rows, int j, Bits allowed)
    {
        if (rows == 0) return Binomial(Ones(allowed), j);
        if (j <= 0 || exhausted_) return 0;
        if (j == 1) return static_cast<std::uint64_t>(Ones(CoveringAll(rows, allowed)));
        if (const std::uint64_t* known = Find(rows, allowed, j)) return *known;
        if (Ones(rows) <= kFewRows) {
            const std::uint64_t count = CountFewRows(rows, j, allowed);
            Store(rows, allowed, j, count);
            return count;
        }
        if (++nodes_ > budget_) {
            exhausted_ = true;
            return 0;
        }
        const std::uint64_t count = Search(rows, j, allowed);
        if (!exhausted_) Store(rows, allowed, j, count);
        return count;
    }

    // Whether no j-subset of `allowed` can cover `rows`, as far as a kept
    // count, the inclusion and exclusion over few rows or the bounds tell.
    // A part that is not refuted here may still hold no cover.
    [[nodiscard]] bool Refutes(Bits rows, int j, Bits allowed)
    {
        if (rows == 0) return Binomial(Ones(allowed), j) == 0;
        if (j <= 0) return true;
        if (j == 1) return CoveringAll(rows, allowed) == 0;
        if (exhausted_) return false;
        if (Ones(rows) <= kFewRows) return CountFewRows(rows, j, allowed) == 0;
        if (const std::uint64_t* known = Find(rows, allowed, j)) return *known == 0;
        if (++nodes_ > budget_) {
            exhausted_ = true;
            return false;
        }
        if (Branching(rows, j, allowed) != 0) return false;
        Store(rows, allowed, j, 0);
        return true;
    }
    // A part found to hold no cover.
    void Refuted(Bits rows, int j, Bits allowed)
    {
        if (!exhausted_) Store(rows, allowed, j, 0);
    }

    // Every cover, as column numbers, when the count is known and small: the
    // same branching as the count, skipping the parts it found empty.
    void Enumerate(Bits rows, int j, Bits allowed, TStrategy& chosen, std::vector<TStrategy>& out)
    {
        if (rows == 0) {
            EnumerateFree(allowed, j, chosen, out);
            return;
        }
        if (j <= 0) return;
        if (Ones(rows) <= kFewRows) {
            if (CountFewRows(rows, j, allowed) == 0) return;
        } else if (const std::uint64_t* known = Find(rows, allowed, j); known && *known == 0) {
            return;
        }
        Bits rest = allowed;
        for (Bits a = Branching(rows, j, allowed); a != 0; a &= a - 1) {
            const int c = std::countr_zero(a);
            rest &= ~Bit(c);
            chosen.push_back(c + 1);
            Enumerate(rows & ~cover_[static_cast<std::size_t>(c)], j - 1, rest, chosen, out);
            chosen.pop_back();
        }
    }

private:
    // The columns of `allowed` that alone cover every row of `rows`.
    [[nodiscard]] Bits CoveringAll(Bits rows, Bits allowed) const
    {
        for (Bits r = rows; r != 0 && allowed != 0; r &= r - 1) allowed &= rowColumns_[static_cast<std::size_t>(std::countr_zero(r))];
        return allowed;
    }

    // Every choice of j more columns of `allowed`.
    static void EnumerateFree(Bits allowed, int j, TStrategy& chosen, std::vector<TStrategy>& out)
    {
        if (j == 0) {
            TStrategy strategy = chosen;
            std::sort(strategy.begin(), strategy.end());
            out.push_back(std::move(strategy));
            return;
        }
        for (Bits a = allowed; Ones(a) >= j; a &= a - 1) {
            const int c = std::countr_zero(a);
            chosen.push_back(c + 1);
            EnumerateFree(a & (a - 1), j - 1, chosen, out);
            chosen.pop_back();
        }
    }

    // Few rows left: inclusion and exclusion over them. The j-subsets that
    // miss every column of some row set R number C(|allowed without R's columns|, j);
    // the covers are the alternating sum over all R. The sum is taken modulo
    // 2^64, where its exact, non-negative value lies.
    static constexpr int kFewRows = 6;

    [[nodiscard]] std::uint64_t CountFewRows(Bits rows, int j, Bits allowed) const
    {
        // A row whose candidates include all of another row's is covered with it: drop it.
        std::array<Bits, kFewRows> rowColumns{};
        int p = 0;
        for (Bits r = rows; r != 0; r &= r - 1) {
            const Bits candidates = rowColumns_[static_cast<std::size_t>(std::countr_zero(r))] & allowed;
            bool implied = false;
            for (int i = 0; i < p && !implied; ++i) {
                Bits& kept = rowColumns[static_cast<std::size_t>(i)];
                if ((kept & ~candidates) == 0) {
                    implied = true;
                } else if ((candidates & ~kept) == 0) {
                    kept = candidates;
                    implied = true;
                }
            }
            if (!implied) rowColumns[static_cast<std::size_t>(p++)] = candidates;
        }
        // (A row left in although implied by another changes only the work, not the count.)
        const int free = Ones(allowed);
        std::array<int, 1u << kFewRows> sizeOf; // columns of the row subset, counted
        std::array<Bits, 1u << kFewRows> columnsOf;
        columnsOf[0] = 0;
        sizeOf[0] = 0;
        std::uint64_t total = Binomial(free, j);
        for (unsigned subset = 1; subset < (1u << p); ++subset) {
            const int lowest = std::countr_zero(subset);
            columnsOf[subset] = columnsOf[subset & (subset - 1)] | rowColumns[static_cast<std::size_t>(lowest)];
            sizeOf[subset] = Ones(columnsOf[subset]);
            const std::uint64_t missing = Binomial(free - sizeOf[subset], j);
            if (Ones(subset) % 2 == 0) total += missing;
            else total -= missing;
        }
        return total;
    }

    // The candidates of the row to branch on, or 0 when the bounds refute a cover.
    [[nodiscard]] Bits Branching(Bits rows, int j, Bits allowed) const
    {
        // The row with the fewest candidates decides the branching.
        Bits useful = 0;
        Bits fewest = 0;
        int fewestCount = 65;
        for (Bits r = rows; r != 0; r &= r - 1) {
            const Bits candidates = rowColumns_[static_cast<std::size_t>(std::countr_zero(r))] & allowed;
            const int count = Ones(candidates);
            if (count == 0) return 0;
            useful |= candidates;
            if (count < fewestCount) {
                fewestCount = count;
                fewest = candidates;
            }
        }

        // The j largest gains must reach every remaining row.
        const int need = Ones(rows);
        std::array<int, 64> gains{};
        int gainCount = 0;
        for (Bits a = useful; a != 0; a &= a - 1)
            gains[static_cast<std::size_t>(gainCount++)] = Ones(cover_[static_cast<std::size_t>(std::countr_zero(a))] & rows);
        const int taken = std::min(gainCount, j);
        std::partial_sort(gains.begin(), gains.begin() + taken, gains.begin() + gainCount, std::greater<>());
        int reach = 0;
        for (int i = 0; i < taken; ++i) reach += gains[static_cast<std::size_t>(i)];
        if (reach < need) return 0;

        // Rows that no single column covers two of need one column each.
        int independent = 0;
        for (Bits left = rows; left != 0;) {
            const int row = std::countr_zero(left);
            if (++independent > j) return 0;
            Bits reached = Bit(row);
            for (Bits a = rowColumns_[static_cast<std::size_t>(row)] & allowed; a != 0; a &= a - 1)
                reached |= cover_[static_cast<std::size_t>(std::countr_zero(a))];
            left &= ~reached;
        }
        return fewest;
    }

    std::uint64_t Search(Bits rows, int j, Bits allowed)
    {
        std::uint64_t total = 0;
        Bits rest = allowed;
        for (Bits a = Branching(rows, j, allowed); a != 0; a &= a - 1) {
            const int c = std::countr_zero(a);
            rest &= ~Bit(c); // later branches have not chosen this one
            total += Count(rows & ~cover_[static_cast<std::size_t>(c)], j - 1, rest);
        }
        return total;
    }

    struct Slot {
        Bits rows = 0;
        Bits allowed = 0;
        std::uint64_t count = 0;
        int j = 0; // 0: empty
    };
    static constexpr std::size_t kInitialSlots = 1u << 14;
    static constexpr std::size_t kMaxSlots = 1u << 17;
    static constexpr std::size_t kProbes = 8;

    [[nodiscard]] std::size_t Home(Bits rows, Bits allowed, int j) const
    {
        Bits h = rows * 0x9E3779B97F4A7C15ull ^ (allowed + static_cast<Bits>(j)) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        return static_cast<std::size_t>(h) & (slots_.size() - 1);
    }

    [[nodiscard]] const std::uint64_t* Find(Bits rows, Bits allowed, int j) const
    {
        const std::size_t home = Home(rows, allowed, j);
        for (std::size_t i = 0; i < kProbes; ++i) {
            const Slot& slot = slots_[(home + i) & (slots_.size() - 1)];
            if (slot.j == 0) return nullptr;
            if (slot.j == j && slot.rows == rows && slot.allowed == allowed) return &slot.count;
        }
        return nullptr;
    }

    void Store(Bits rows, Bits allowed, int j, std::uint64_t count)
    {
        if (used_ * 2 >= slots_.size() && slots_.size() < kMaxSlots) Grow();
        const std::size_t home = Home(rows, allowed, j);
        for (std::size_t i = 0; i < kProbes; ++i) {
            Slot& slot = slots_[(home + i) & (slots_.size() - 1)];
            if (slot.j == 0) ++used_;
            if (slot.j == 0 || (slot.j == j && slot.rows == rows && slot.allowed == allowed)) {
                slot = Slot{rows, allowed, count, j};
                return;
            }
        }
        slots_[home] = Slot{rows, allowed, count, j}; // full neighbourhood: the newest state replaces one
    }

    void Grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.j != 0) Store(slot.rows, slot.allowed, slot.j, slot.count);
    }

    std::vector<Bits> cover_;
    std::array<Bits, 64> rowColumns_{};
    std::uint64_t budget_;
    std::uint64_t nodes_ = 0;
    bool exhausted_ = false;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// The covers in lexicographic order: column by column, the covers that take
// the column before those that leave it.
class TieLister {
public:
    TieLister(TieSearch& search, const std::vector<Bits>& cover, const TStrategyList& strategies, std::size_t limit,
              std::uint64_t known)
        : search_(search), cover_(cover), strategies_(strategies), limit_(limit), known_(known)
    {
        // Rows no column from c + 1 on covers: lastCovering_[c] (c = 0..m).
        const int m = strategies.M();
        lastCovering_.assign(static_cast<std::size_t>(m) + 1, 0);
        Bits later = 0;
        for (int c = m; c >= 0; --c) {
            lastCovering_[static_cast<std::size_t>(c)] = ~later;
            if (c >= 1) later |= cover_[static_cast<std::size_t>(c - 1)];
        }
    }

    // Covers of `rows` by `remaining` columns from `column` on, the chosen
    // prefix before them: true when the part holds one. Parts found empty
    // are kept as such, so that other prefixes reaching them stop at once.
    bool List(Bits rows, int remaining, int column)
    {
        if (remaining == 0) {
            if (rows == 0) listed_.push_back(strategies_.Number(prefix_));
            return rows == 0;
        }
        const int m = strategies_.M();
        if (column > m - remaining + 1 || (rows & lastCovering_[static_cast<std::size_t>(column - 1)]) != 0) return false;
        const Bits later = LowBits(m) & ~LowBits(column - 1); // columns column..m
        if (search_.Refutes(rows, remaining, later)) return false;
        if (search_.Exhausted()) {
            stopped_ = true;
            return false;
        }
        prefix_.push_back(column);
        bool found = List(rows & ~cover_[static_cast<std::size_t>(column - 1)], remaining - 1, column + 1);
        prefix_.pop_back();
        if (!Done()) found = List(rows, remaining, column + 1) || found; // then the covers that leave it out
        if (!found && !stopped_) search_.Refuted(rows, remaining, later);
        return found;
    }

    [[nodiscard]] bool Done() const { return stopped_ || listed_.size() >= limit_ || listed_.size() >= known_; }
    [[nodiscard]] bool Stopped() const { return stopped_; }
    std::vector<StrategyNumber>& Listed() { return listed_; }

private:
    TieSearch& search_;
    const std::vector<Bits>& cover_;
    const TStrategyList& strategies_;
    std::size_t limit_;
    std::uint64_t known_; // the exact count when known: no need to look further
    bool stopped_ = false;
    std::vector<Bits> lastCovering_;
    TStrategy prefix_;
    std::vector<StrategyNumber> listed_;
};

} // namespace

// Up to this many ties are all enumerated and sorted; beyond it they are
// listed by a walk in number order, which finds many ties soon.
constexpr std::uint64_t kEnumerateLimit = 5000;

namespace {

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
    if (n > 64 || m > 64) return FindTiesByListing(numbers, strategies, threshold, listLimit, control);

    std::vector<Bits> cover(static_cast<std::size_t>(m), 0);
    for (int c = 1; c <= m; ++c)
        for (int r = 1; r <= n; ++r)
            if (numbers.At(r, c) <= threshold) cover[static_cast<std::size_t>(c - 1)] |= Bit(r - 1);

    TieSearch search(cover, nodeBudget);
    const std::uint64_t count = search.Count(LowBits(n), k, LowBits(m));
    ties.Count = count;
    ties.Exact = !search.Exhausted();

    if (listLimit > 0 && ties.Exact && count <= kEnumerateLimit) {
        // Few ties: all of them, then the first in number order.
        std::vector<TStrategy> all;
        all.reserve(static_cast<std::size_t>(count));
        TStrategy chosen;
        search.Enumerate(LowBits(n), k, LowBits(m), chosen, all);
        // Lexicographic order of the columns is number order.
        const auto listed = static_cast<std::ptrdiff_t>(std::min(listLimit, all.size()));
        std::partial_sort(all.begin(), all.begin() + listed, all.end());
        for (std::ptrdiff_t i = 0; i < listed; ++i) ties.Listed.push_back(strategies.Number(all[static_cast<std::size_t>(i)]));
        return ties;
    }

    // Many ties, or not counted to the end: the walk in number order.
    search.RenewBudget();
    TieLister lister(search, cover, strategies, listLimit, ties.Exact ? count : UINT64_MAX);
    lister.List(LowBits(n), k, 1);
    ties.Listed = std::move(lister.Listed());
    ties.ListComplete = !lister.Stopped();
    // Strategies listed are found for certain: the count is at least as many.
    if (!ties.Exact && ties.Count < ties.Listed.size()) ties.Count = ties.Listed.size();
    return ties;
}

} // namespace gms
