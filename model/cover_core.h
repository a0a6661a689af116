// The covering core: can j columns of an allowed set cover a set of rows,
// where each column covers a fixed set of rows? Every search of the program
// that asks this (the threshold search, the first strategy's construction,
// the large tables' row generation, the tie count) runs on one core; the tie
// count also counts on its sets, bounds and memo (BranchColumns, the memo's
// counts).
//
// Rows and columns are sets of fixed-width words: CoverCore<W> holds up to
// 64·W rows and 64·W columns, the width chosen by the caller for the size at
// hand (one word for tables up to 64 × 64).
//
// The node step, in order: the useful columns (those covering an open row);
// dominance (a column goes when another allowed column covers all of its
// open rows, the lower number kept among equals); the memo (a refuted state
// serves every state it includes); where the caller asks for it, the
// columns that rows of a single candidate force, taken together in one step;
// the bounds (the j largest gains must reach every open row; rows no single
// column can cover two of need one column each; where the caller turns it
// on, the linear relaxation's bound of cover_bound.h); the branching on the
// open row with the fewest candidate
// columns, children ordered by the guide first, then (where the caller asks
// for it) by the relaxation's column loads, then by the open rows they
// cover, each weighted 1/q³ for its q candidates. With at most ShortWayUpTo
// columns left (and below the relaxation's bound where that is on) a node
// takes the short way: no dominance, no memo, no bound but the rows the
// largest columns cover together.
//
// Bound: a node costs O(C·(C + R)·W) word operations for C columns and R
// rows (with the relaxation's bound on, also the rounds it is given, each of
// O(C·R) at most), and the search visits at most the node budget (unbounded
// when the budget is NoNodeBudget); it then answers "no" and Spent() tells
// the caller that the answer is void. Memory: the covers (2·64W sets), one
// scratch frame per column count still to choose (2·64W sets and about 7·64W
// numbers), and a memo of fixed size per thread and width.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <algorithm>
#include <span>
#include <utility>
#include <vector>

// Bits are counted everywhere in the searches: where the compiler can, it
// builds a second version of a search's recursive functions for processors
// with the population count instruction and picks one when the program
// loads; the build itself stays for the baseline processor. The compiler
// makes such versions only of functions that are not templates (the nodes
// of each width are explicit specialisations, see cover_core.cpp), and the
// steps inlined into them count bits their version's way.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define GMS_WITH_POPCOUNT_INSTRUCTION __attribute__((target_clones("popcnt", "default")))
#else
#define GMS_WITH_POPCOUNT_INSTRUCTION
#endif

namespace gms {

template <int W>
struct BitSet {
    static constexpr int Capacity = 64 * W;
    std::array<std::uint64_t, W> w{};

    [[nodiscard]] static BitSet Single(int i)
    {
        BitSet s;
        s.Set(i);
        return s;
    }
    // The set {0, .., count - 1}.
    [[nodiscard]] static BitSet Low(int count)
    {
        BitSet s;
        for (int i = 0; i < W; ++i) {
            const int bits = count - 64 * i;
            s.w[static_cast<std::size_t>(i)] =
                bits >= 64 ? ~std::uint64_t{0} : bits <= 0 ? 0 : (std::uint64_t{1} << bits) - 1;
        }
        return s;
    }
    // The operations are inlined even into the search's large nodes, where
    // the compiler would otherwise stop inlining and call them.
    [[gnu::always_inline]] void Set(int i) { w[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63); }
    // Adds i when `on`, without a branch.
    [[gnu::always_inline]] void SetIf(int i, bool on) { w[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{on} << (i & 63); }
    [[gnu::always_inline]] void Reset(int i) { w[static_cast<std::size_t>(i >> 6)] &= ~(std::uint64_t{1} << (i & 63)); }
    [[nodiscard, gnu::always_inline]] bool Has(int i) const { return (w[static_cast<std::size_t>(i >> 6)] >> (i & 63)) & 1u; }
    [[nodiscard, gnu::always_inline]] bool Any() const
    {
        std::uint64_t any = 0;
        for (auto x : w) any |= x;
        return any != 0;
    }
    [[nodiscard, gnu::always_inline]] bool None() const { return !Any(); }
    [[nodiscard, gnu::always_inline]] int Count() const
    {
        int n = 0;
        for (auto x : w) n += std::popcount(x);
        return n;
    }
    // The least member; the set must not be empty.
    [[nodiscard, gnu::always_inline]] int Lowest() const
    {
        for (int i = 0; i < W - 1; ++i)
            if (w[static_cast<std::size_t>(i)] != 0) return 64 * i + std::countr_zero(w[static_cast<std::size_t>(i)]);
        return 64 * (W - 1) + std::countr_zero(w[static_cast<std::size_t>(W - 1)]);
    }
    // Removes the least member and returns it; the set must not be empty.
    [[gnu::always_inline]] int PopLowest()
    {
        for (int i = 0; i < W - 1; ++i) {
            std::uint64_t& x = w[static_cast<std::size_t>(i)];
            if (x != 0) {
                const int bit = std::countr_zero(x);
                x &= x - 1;
                return 64 * i + bit;
            }
        }
        std::uint64_t& x = w[static_cast<std::size_t>(W - 1)];
        const int bit = std::countr_zero(x);
        x &= x - 1;
        return 64 * (W - 1) + bit;
    }
    [[nodiscard, gnu::always_inline]] bool SubsetOf(const BitSet& other) const
    {
        std::uint64_t outside = 0;
        for (int i = 0; i < W; ++i) outside |= w[static_cast<std::size_t>(i)] & ~other.w[static_cast<std::size_t>(i)];
        return outside == 0;
    }
    [[nodiscard, gnu::always_inline]] BitSet Without(const BitSet& other) const
    {
        BitSet s;
        for (int i = 0; i < W; ++i) s.w[static_cast<std::size_t>(i)] = w[static_cast<std::size_t>(i)] & ~other.w[static_cast<std::size_t>(i)];
        return s;
    }
    [[gnu::always_inline]] BitSet& operator&=(const BitSet& other)
    {
        for (int i = 0; i < W; ++i) w[static_cast<std::size_t>(i)] &= other.w[static_cast<std::size_t>(i)];
        return *this;
    }
    [[gnu::always_inline]] BitSet& operator|=(const BitSet& other)
    {
        for (int i = 0; i < W; ++i) w[static_cast<std::size_t>(i)] |= other.w[static_cast<std::size_t>(i)];
        return *this;
    }
    [[nodiscard, gnu::always_inline]] friend BitSet operator&(BitSet a, const BitSet& b) { return a &= b; }
    [[nodiscard, gnu::always_inline]] friend BitSet operator|(BitSet a, const BitSet& b) { return a |= b; }
    [[nodiscard, gnu::always_inline]] friend bool operator==(const BitSet&, const BitSet&) = default;
    [[nodiscard]] std::uint64_t Hash() const
    {
        std::uint64_t h = 0;
        for (auto x : w) h = (h ^ x) * 0x9E3779B97F4A7C15ull;
        return h;
    }
};

// A node budget that never runs out.
inline constexpr std::uint64_t NoNodeBudget = std::numeric_limits<std::uint64_t>::max();

// The refuted states: rows that no j columns of a set cover at a level.
// A refutation also holds for fewer columns of any subset, and at every lower
// level, where each column covers only some of the rows it covered; so a
// state is looked up by its rows alone and found refuted when an entry
// includes it that way. The table has a fixed size (2^15 buckets' worth of
// entries for one and two words, 2^13 for wider sets: at most about 9 MB),
// one per thread and width, allocated at its first use; a search starts a
// new generation instead of clearing it.
//
// Beside the refutations it keeps counts, for searches that count covers
// (the tie count): how many j-subsets of a column set cover a row set, by
// the exact state. That table has 2^17 entries (4 MB for one word),
// allocated when a count is first stored; two entries a bucket, the newer
// first, as for the refutations.
template <int W>
class CoverMemo {
public:
    using Set = BitSet<W>;

    static CoverMemo& ForThisThread()
    {
        thread_local CoverMemo memo;
        return memo;
    }

    std::uint32_t NewGeneration()
    {
        if (++generation_ == 0) {
            std::fill(entries_.begin(), entries_.end(), Entry{});
            std::fill(counts_.begin(), counts_.end(), CountEntry{});
            generation_ = 1;
        }
        return generation_;
    }

    [[nodiscard]] bool Refuted(const Set& rows, const Set& columns, int level, int j, std::uint32_t generation) const
    {
        if (!enabled_) return false;
        const Entry query{rows, columns, generation, level, j};
        const std::size_t bucket = Bucket(rows);
        for (std::size_t way = 0; way < kWays; ++way)
            if (entries_[bucket + way].Includes(query)) return true;
        return false;
    }

    void Store(const Set& rows, const Set& columns, int level, int j, std::uint32_t generation)
    {
        if (!enabled_) return;
        const Entry entry{rows, columns, generation, level, j};
        const std::size_t bucket = Bucket(rows);
        // An entry the new one includes, or one of an old generation, goes;
        // otherwise the older of the two (way 0 holds the newer).
        for (std::size_t way = 0; way < kWays; ++way) {
            Entry& e = entries_[bucket + way];
            if (e.Includes(entry)) return;
            if (entry.Includes(e) || e.generation != generation) {
                e = entry;
                return;
            }
        }
        entries_[bucket + 1] = entries_[bucket];
        entries_[bucket] = entry;
    }

    // The count stored for exactly this state, or none.
    [[nodiscard]] const std::uint64_t* Count(const Set& rows, const Set& columns, int j, std::uint32_t generation) const
    {
        if (!enabled_ || counts_.empty()) return nullptr;
        const std::size_t bucket = CountBucket(rows, columns, j);
        for (std::size_t way = 0; way < kWays; ++way) {
            const CountEntry& e = counts_[bucket + way];
            if (e.generation == generation && e.j == j && e.rows == rows && e.columns == columns) return &e.count;
        }
        return nullptr;
    }

    void StoreCount(const Set& rows, const Set& columns, int j, std::uint64_t count, std::uint32_t generation)
    {
        if (!enabled_) return;
        if (counts_.empty()) counts_.resize(std::size_t{1} << kCountBits);
        const CountEntry entry{rows, columns, count, generation, j};
        const std::size_t bucket = CountBucket(rows, columns, j);
        CountEntry& newer = counts_[bucket];
        if (newer.generation != generation || (newer.j == j && newer.rows == rows && newer.columns == columns)) {
            newer = entry;
            return;
        }
        counts_[bucket + 1] = newer;
        newer = entry;
    }

    // Off, it remembers nothing: the search then proves every refutation
    // anew (to check that remembering changes no answer).
    void Enable(bool enabled) { enabled_ = enabled; }

private:
    static constexpr std::size_t kWays = 2;
    static constexpr int kSlotBits = W <= 2 ? 15 : 13;
    static constexpr int kCountBits = 17;

    struct Entry {
        Set rows{};
        Set columns{};
        std::uint32_t generation = 0;
        int level = 0;
        int j = 0;

        // Refuting this state refutes the other: the same rows, at most
        // these columns, at most this level, at most this many columns.
        [[nodiscard]] bool Includes(const Entry& other) const
        {
            return generation == other.generation && rows == other.rows && level >= other.level
                && other.columns.SubsetOf(columns) && j >= other.j;
        }
    };

    struct CountEntry {
        Set rows{};
        Set columns{};
        std::uint64_t count = 0;
        std::uint32_t generation = 0;
        int j = 0;
    };

    static std::size_t Bucket(const Set& rows)
    {
        return static_cast<std::size_t>(rows.Hash() >> (64 - kSlotBits + 1)) * kWays;
    }
    static std::size_t CountBucket(const Set& rows, const Set& columns, int j)
    {
        const std::uint64_t h = (rows.Hash() ^ (columns.Hash() + static_cast<std::uint64_t>(j))) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(h >> (64 - kCountBits + 1)) * kWays;
    }

    std::vector<Entry> entries_ = std::vector<Entry>(std::size_t{1} << kSlotBits);
    std::vector<CountEntry> counts_;
    std::uint32_t generation_ = 0;
    bool enabled_ = true;
};


template <int W>
class CoverBound;

template <int W>
class CoverCore {
public:
    using Set = BitSet<W>;
    static constexpr int Capacity = Set::Capacity;
    // Nodes with at most this many columns still to choose take the short way.
    static constexpr int ShortWayUpTo = 5;

    explicit CoverCore(std::uint64_t nodeBudget = NoNodeBudget);
    ~CoverCore();
    CoverCore(const CoverCore&) = delete;
    CoverCore& operator=(const CoverCore&) = delete;

    // The covers of the next searches: covers[c] the rows column c covers,
    // for `rows` rows (both at most Capacity). `level` orders what the memo
    // remembers: a refutation at one level serves the same columns at every
    // lower level, where each column covers a subset of what it covered
    // (the threshold, when the covers come from one table). Covers that are
    // not so related must start a new generation first.
    void SetCovers(std::span<const Set> covers, int rows, int level);
    // Forget every refutation and count remembered so far.
    void NewGeneration();
    // A flag read every few thousand nodes: once set, the budget counts as spent.
    void StopWhen(const std::atomic<bool>* stop) noexcept { stop_ = stop; }
    // The columns tried first in each node.
    void GuideBy(std::span<const int> columns); // 0-based
    // Full nodes take the columns that open rows of a single candidate force
    // all at once, as one node (off until called): questions of many columns
    // with many such rows save a node per column.
    void TakeForcedTogether(bool on) noexcept;
    // Where the relaxation's bound ran at a node and did not refute, its
    // children follow the guide, then the columns' loads under its weights,
    // largest first (the columns the relaxation takes), then the rows' weights
    // (off until called): on questions of many columns the relaxation is
    // nearly integral and points to a cover at once.
    void OrderByLoads(bool on) noexcept;
    // Nodes with at least `fromColumns` columns to choose take the full way
    // (also below ShortWayUpTo) and try the bound of the linear relaxation
    // (cover_bound.h) too, the first node after SetCovers with `rootRounds`
    // rounds, the others with `nodeRounds`. Off until called.
    void BoundByRelaxation(int fromColumns, int rootRounds, int nodeRounds);

    // Can at most j columns of `allowed` cover every row of `rows`? On
    // success the columns used (0-based) are appended to Witness(),
    // innermost first. A "no" after the budget ran out is void (Spent()).
    [[nodiscard]] bool CanCover(Set rows, int j, Set allowed);

    // For searches of their own over the same covers that must keep every
    // column (counting the covers rather than finding one, where dropping a
    // dominated column would change the count): the candidates among
    // `columns` of the open row with the fewest, none when the bounds show
    // that no j of `columns` cover `rows` (not empty; j >= 1).
    [[nodiscard]] Set BranchColumns(const Set& rows, int j, const Set& columns);
    // The columns of `columns` that alone cover every row of `rows`: the
    // columns covering each row in turn, which usually leave none after a few.
    [[nodiscard, gnu::always_inline]] Set ColumnsCoveringAll(const Set& rows, Set columns) const
    {
        for (Set r = rows; r.Any() && columns.Any();) columns &= rowColumns_[static_cast<std::size_t>(r.PopLowest())];
        return columns;
    }
    // The memo at these covers, for such searches: a known refutation of at
    // most j columns of `columns` (CanCover's, or one remembered here), and
    // the count of j-subsets of `columns` covering `rows` for exactly that state.
    [[nodiscard]] bool KnownRefuted(const Set& rows, const Set& columns, int j) const
    {
        return memo_.Refuted(rows, columns, level_, j, generation_);
    }
    void RememberRefuted(const Set& rows, const Set& columns, int j) { memo_.Store(rows, columns, level_, j, generation_); }
    [[nodiscard]] const std::uint64_t* KnownCount(const Set& rows, const Set& columns, int j) const
    {
        return memo_.Count(rows, columns, j, generation_);
    }
    void RememberCount(const Set& rows, const Set& columns, int j, std::uint64_t count)
    {
        memo_.StoreCount(rows, columns, j, count, generation_);
    }
    // A budget of `nodes` more nodes from now on; the answers after it count again.
    void RenewBudget(std::uint64_t nodes) noexcept
    {
        budget_ = nodes >= NoNodeBudget - nodes_ ? NoNodeBudget : nodes_ + nodes;
        spent_ = false;
    }

    [[nodiscard]] std::vector<int>& Witness() noexcept { return witness_; }
    [[nodiscard]] const Set& Cover(int column) const { return cover_[static_cast<std::size_t>(column)]; }
    [[nodiscard]] const Set& ColumnsOfRow(int row) const { return rowColumns_[static_cast<std::size_t>(row)]; }
    [[nodiscard]] int Columns() const noexcept { return columns_; }
    [[nodiscard]] int Rows() const noexcept { return rows_; }
    [[nodiscard]] std::uint64_t Nodes() const noexcept { return nodes_; }
    [[nodiscard]] bool Spent() const noexcept { return spent_; }

private:
    struct Frame; // scratch of one full node

    [[nodiscard]] bool CanCoverShort(Set rows, int j, Set allowed);
    // The node's steps, inlined into each version of CanCover and
    // CanCoverShort (cover_core.cpp), so that each version counts bits its
    // own way and a node pays no calls but those to its children.
    [[nodiscard, gnu::always_inline]] inline bool FullNode(Set rows, int j, Set allowed);
    [[nodiscard, gnu::always_inline]] inline Set BranchStep(const Set& rows, int j, const Set& columns);
    [[nodiscard, gnu::always_inline]] inline bool ShortNode(Set rows, int j, Set allowed);
    [[nodiscard, gnu::always_inline]] inline bool TwoColumns(const Set& rows, Set allowed);
    [[nodiscard]] inline std::optional<bool> ForcedColumns(const Set& rows, int j, const Set& kept, const Frame& frame);
    [[nodiscard, gnu::always_inline]] inline bool Refute(const Set& rows, const Set& columns, int j); // remembers the state; false
    [[nodiscard, gnu::always_inline]] inline bool CountNode(); // false once the budget is spent
    [[nodiscard, gnu::always_inline]] inline Frame& FrameFor(int j);
    [[nodiscard, gnu::always_inline]] inline Set Useful(const Set& rows) const;
    [[gnu::always_inline]] inline void FillGains(const Set& rows, const Set& columns, Frame& frame) const;
    [[nodiscard, gnu::always_inline]] inline bool FillCandidates(const Set& rows, const Set& kept, Frame& frame) const;
    [[nodiscard, gnu::always_inline]] inline Set KeepUndominated(const Set& rows, const Set& allowed, Frame& frame) const;
    [[nodiscard, gnu::always_inline]] inline bool BoundsAllow(const Set& rows, int j, const Set& kept, Frame& frame) const;
    [[nodiscard]] bool RelaxationRefutes(const Set& rows, int j, const Set& kept, const Frame& frame);
    [[nodiscard, gnu::always_inline]] inline int OrderChildren(const Set& branchColumns, int j, Frame& frame) const;
    // Whether a full node of j columns to choose tries the relaxation's bound.
    [[nodiscard]] bool RelaxesAt(int j) const noexcept { return relaxation_ && j >= relaxationFrom_; }
    [[nodiscard, gnu::always_inline]] inline Set FewestCandidates(const Set& open, const Set& columns) const;

    std::uint64_t budget_;
    const std::atomic<bool>* stop_ = nullptr;
    CoverMemo<W>& memo_;
    std::uint32_t generation_ = 0;
    int level_ = 0;
    int rows_ = 0;
    int columns_ = 0;
    std::uint64_t nodes_ = 0;
    bool spent_ = false; // the budget ran out: every answer since is void
    Set guide_{};
    std::vector<Set> cover_;      // rows each column covers
    std::vector<Set> rowColumns_; // columns covering each row
    std::vector<int> mostRows_;   // mostRows_[j]: the rows the j largest columns cover together at most
    std::vector<std::unique_ptr<Frame>> frames_; // frames_[j] for nodes with j columns to choose
    std::vector<int> witness_;
    std::unique_ptr<CoverBound<W>> relaxation_; // null while the bound is off
    int relaxationFrom_ = 0;
    int rootRounds_ = 0;
    int nodeRounds_ = 0;
    bool atRoot_ = true; // no full node since SetCovers
    bool forcedTogether_ = false;
    bool orderByLoads_ = false;
};

// The nodes of each width are specialised (cover_core.cpp builds them twice).
#define GMS_DECLARE_NODES_OF_WIDTH(W)                                                                          \
    template <>                                                                                                \
    bool CoverCore<W>::CanCover(Set rows, int j, Set allowed);                                                 \
    template <>                                                                                                \
    bool CoverCore<W>::CanCoverShort(Set rows, int j, Set allowed);                                            \
    template <>                                                                                                \
    CoverCore<W>::Set CoverCore<W>::BranchColumns(const Set& rows, int j, const Set& columns);                 \
    extern template class CoverCore<W>;
GMS_DECLARE_NODES_OF_WIDTH(1)
GMS_DECLARE_NODES_OF_WIDTH(2)
GMS_DECLARE_NODES_OF_WIDTH(4)
GMS_DECLARE_NODES_OF_WIDTH(8)
GMS_DECLARE_NODES_OF_WIDTH(16)
#undef GMS_DECLARE_NODES_OF_WIDTH

// The least width in words holding `count` items (1, 2, 4, 8 or 16); 0 when
// more than 1024.
[[nodiscard]] constexpr int WordsFor(int count)
{
    for (int w = 1; w <= 16; w *= 2)
        if (count <= 64 * w) return w;
    return 0;
}

} // namespace gms
