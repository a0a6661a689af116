#include "cover_core.h"

#include "cover_bound.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace gms {

// A row's weight in the order of the children: 2^40 / q^3 for a row that q
// columns cover (q = 1..Capacity; 0 unused).
template <int Capacity>
constexpr auto kScarcity = [] {
    std::array<std::int64_t, static_cast<std::size_t>(Capacity) + 1> weights{};
    for (std::int64_t q = 1; q <= Capacity; ++q) weights[static_cast<std::size_t>(q)] = (std::int64_t{1} << 40) / (q * q * q);
    return weights;
}();

// One block per frame, left uninitialised: each node writes what it reads.
template <int W>
struct CoverCore<W>::Frame {
    static constexpr std::size_t N = static_cast<std::size_t>(Capacity);
    std::array<Set, N> gain;       // gain[c]: the open rows column c covers
    std::array<Set, N> candidates; // candidates[r]: the kept columns covering open row r
    std::array<int, N> count;      // count[r]: the number of candidates of open row r
    std::array<int, N> byCount;    // the open rows by their number of candidates
    std::array<int, N + 2> start;  // counting sort's buckets
    std::array<int, N + 1> byGain; // kept columns by their gain
    std::array<std::pair<std::int64_t, int>, N> order; // (-weight, column) of the children
    int rowCount;
};

template <int W>
CoverCore<W>::CoverCore(std::uint64_t nodeBudget)
    : budget_(nodeBudget), memo_(CoverMemo<W>::ForThisThread()), generation_(memo_.NewGeneration()),
      cover_(static_cast<std::size_t>(Capacity)), rowColumns_(static_cast<std::size_t>(Capacity)),
      mostRows_(static_cast<std::size_t>(Capacity) + 1, 0)
{
    // The search itself allocates nothing once its frames exist: a witness
    // holds at most one column per row.
    witness_.reserve(static_cast<std::size_t>(Capacity));
}

template <int W>
CoverCore<W>::~CoverCore() = default;

template <int W>
void CoverCore<W>::NewGeneration()
{
    generation_ = memo_.NewGeneration();
}

namespace {

// a[i] bit j becomes a[j] bit i: the off-diagonal halves of ever smaller
// blocks swapped (32 x 32, then 16 x 16, .., 1 x 1).
void Transpose64(std::array<std::uint64_t, 64>& a)
{
    std::uint64_t mask = 0x00000000FFFFFFFFull;
    for (std::size_t half = 32; half != 0; half >>= 1, mask ^= mask << half)
        for (std::size_t k = 0; k < 64; k = ((k | half) + 1) & ~half) {
            const std::uint64_t t = ((a[k] >> half) ^ a[k | half]) & mask;
            a[k] ^= t << half;
            a[k | half] ^= t;
        }
}

} // namespace

template <int W>
void CoverCore<W>::SetCovers(std::span<const Set> covers, int rows, int level)
{
    columns_ = static_cast<int>(covers.size());
    rows_ = rows;
    level_ = level;
    // The covers counted by their size (for mostRows_ below).
    std::array<int, static_cast<std::size_t>(Capacity) + 1> bySize{};
    std::size_t cells = 0;
    for (std::size_t c = 0; c < covers.size(); ++c) {
        cover_[c] = covers[c];
        const int size = covers[c].Count();
        ++bySize[static_cast<std::size_t>(size)];
        cells += static_cast<std::size_t>(size);
    }
    // The columns of each row: cell by cell where the covers are sparse,
    // otherwise the covers transposed 64 x 64 bits at a time (about 2000
    // operations a block, some eight a cell).
    std::fill(rowColumns_.begin(), rowColumns_.end(), Set{});
    const auto columnWords = static_cast<std::size_t>(columns_ + 63) / 64;
    const auto rowWords = static_cast<std::size_t>(rows + 63) / 64;
    if (8 * cells < 2000 * columnWords * rowWords) {
        for (std::size_t c = 0; c < covers.size(); ++c)
            for (Set r = covers[c]; r.Any();) rowColumns_[static_cast<std::size_t>(r.PopLowest())].Set(static_cast<int>(c));
    } else {
        std::array<std::uint64_t, 64> block;
        for (std::size_t columnWord = 0; columnWord < columnWords; ++columnWord)
            for (std::size_t rowWord = 0; rowWord < rowWords; ++rowWord) {
                for (std::size_t i = 0; i < 64; ++i) {
                    const std::size_t c = 64 * columnWord + i;
                    block[i] = c < covers.size() ? covers[c].w[rowWord] : 0;
                }
                Transpose64(block);
                for (std::size_t i = 0; i < 64; ++i) rowColumns_[64 * rowWord + i].w[columnWord] = block[i];
            }
    }
    atRoot_ = true;
    if (relaxation_) relaxation_->Reset();
    // The largest sizes summed up.
    mostRows_[0] = 0;
    std::size_t j = 1;
    for (int size = Capacity; size >= 0; --size)
        for (int n = bySize[static_cast<std::size_t>(size)]; n > 0; --n, ++j) mostRows_[j] = mostRows_[j - 1] + size;
    for (; j < mostRows_.size(); ++j) mostRows_[j] = mostRows_[j - 1];
}

template <int W>
void CoverCore<W>::TakeForcedTogether(bool on) noexcept
{
    forcedTogether_ = on;
}

template <int W>
void CoverCore<W>::OrderByLoads(bool on) noexcept
{
    orderByLoads_ = on;
}

template <int W>
void CoverCore<W>::GuideBy(std::span<const int> columns)
{
    guide_ = Set{};
    for (int c : columns) guide_.Set(c);
}

template <int W>
void CoverCore<W>::BoundByRelaxation(int fromColumns, int rootRounds, int nodeRounds)
{
    if (!relaxation_) relaxation_ = std::make_unique<CoverBound<W>>();
    relaxationFrom_ = fromColumns;
    rootRounds_ = rootRounds;
    nodeRounds_ = nodeRounds;
}

// The relaxation's bound, where it is on: a proven "no" for the kept columns,
// which holds for the given ones as the other bounds do.
template <int W>
bool CoverCore<W>::RelaxationRefutes(const Set& rows, int j, const Set& kept, const Frame& frame)
{
    if (!RelaxesAt(j)) return false;
    const int rounds = atRoot_ ? rootRounds_ : nodeRounds_;
    atRoot_ = false;
    return relaxation_->Refutes(rows, kept, frame.gain, j, rounds);
}

template <int W>
inline bool CoverCore<W>::CountNode()
{
    if (++nodes_ > budget_ || ((nodes_ & 4095) == 0 && stop_ && stop_->load(std::memory_order_relaxed)))
        spent_ = true; // every caller up the recursion gives up at once
    return !spent_;
}

// The frames vector grows only for a j above every j searched so far, that
// is, never below a node holding a frame (the frames themselves stay put).
template <int W>
inline typename CoverCore<W>::Frame& CoverCore<W>::FrameFor(int j)
{
    if (static_cast<std::size_t>(j) >= frames_.size()) frames_.resize(static_cast<std::size_t>(j) + 1);
    std::unique_ptr<Frame>& frame = frames_[static_cast<std::size_t>(j)];
    if (!frame) frame = std::make_unique_for_overwrite<Frame>();
    return *frame;
}

// The columns covering some of the rows.
template <int W>
inline typename CoverCore<W>::Set CoverCore<W>::Useful(const Set& rows) const
{
    Set useful{};
    for (Set r = rows; r.Any();) useful |= rowColumns_[static_cast<std::size_t>(r.PopLowest())];
    return useful;
}

// frame.gain for the columns: the open rows each covers.
template <int W>
inline void CoverCore<W>::FillGains(const Set& rows, const Set& columns, Frame& frame) const
{
    for (Set a = columns; a.Any();) {
        const int c = a.PopLowest();
        frame.gain[static_cast<std::size_t>(c)] = cover_[static_cast<std::size_t>(c)] & rows;
    }
}

// frame.candidates and frame.count of the open rows among the kept columns;
// false when a row has none.
template <int W>
inline bool CoverCore<W>::FillCandidates(const Set& rows, const Set& kept, Frame& frame) const
{
    for (Set r = rows; r.Any();) {
        const auto row = static_cast<std::size_t>(r.PopLowest());
        frame.candidates[row] = rowColumns_[row] & kept;
        frame.count[row] = frame.candidates[row].Count();
        if (frame.count[row] == 0) return false;
    }
    return true;
}

// Drops dominated columns: c goes when another allowed column's open rows
// include c's (the lower number kept among equals). The columns whose open
// rows include c's are those covering each of c's rows: their intersection,
// which is usually empty after a few. Fills frame.gain for the allowed columns.
template <int W>
inline typename CoverCore<W>::Set
CoverCore<W>::KeepUndominated(const Set& rows, const Set& allowed, Frame& frame) const
{
    FillGains(rows, allowed, frame);
    Set kept = allowed;
    for (Set a = allowed; a.Any();) {
        const int c = a.PopLowest();
        const Set& g = frame.gain[static_cast<std::size_t>(c)];
        Set including = allowed;
        including.Reset(c);
        for (Set r = g; r.Any() && including.Any();) including &= rowColumns_[static_cast<std::size_t>(r.PopLowest())];
        for (Set b = including; b.Any();) {
            const int other = b.PopLowest();
            if (frame.gain[static_cast<std::size_t>(other)] != g || other < c) {
                kept.Reset(c);
                break;
            }
        }
    }
    return kept;
}

// The bounds of a full node, after frame.candidates and frame.count are set:
// the j largest gains must reach every open row, and rows no single column
// can cover two of need one column each (the rows with the fewest candidates
// first). Sorts the open rows by their candidates into frame.byCount.
template <int W>
inline bool CoverCore<W>::BoundsAllow(const Set& rows, int j, const Set& kept, Frame& frame) const
{
    const int open = rows.Count();
    std::fill_n(frame.byGain.begin(), open + 1, 0);
    for (Set a = kept; a.Any();) ++frame.byGain[static_cast<std::size_t>(frame.gain[static_cast<std::size_t>(a.PopLowest())].Count())];
    int reach = 0;
    for (int g = open, taken = 0; g > 0 && taken < j; --g) {
        const int use = std::min(frame.byGain[static_cast<std::size_t>(g)], j - taken);
        reach += use * g;
        taken += use;
    }
    const bool reachable = reach >= open;

    const int most = kept.Count();
    std::fill_n(frame.start.begin(), most + 2, 0);
    for (Set r = rows; r.Any();) ++frame.start[static_cast<std::size_t>(frame.count[static_cast<std::size_t>(r.PopLowest())]) + 1];
    for (std::size_t i = 1; i < static_cast<std::size_t>(most) + 2; ++i) frame.start[i] += frame.start[i - 1];
    frame.rowCount = 0;
    for (Set r = rows; r.Any();) {
        const int row = r.PopLowest();
        frame.byCount[static_cast<std::size_t>(frame.start[static_cast<std::size_t>(frame.count[static_cast<std::size_t>(row)])]++)] = row;
        ++frame.rowCount;
    }
    if (!reachable) return false;

    int independent = 0;
    Set reached{};
    for (int i = 0; i < frame.rowCount && independent <= j; ++i) {
        const int row = frame.byCount[static_cast<std::size_t>(i)];
        if (reached.Has(row)) continue;
        ++independent;
        for (Set a = frame.candidates[static_cast<std::size_t>(row)]; a.Any();)
            reached |= frame.gain[static_cast<std::size_t>(a.PopLowest())];
    }
    return independent <= j;
}

// The children of a full node, the columns of the row with the fewest
// candidates: the guide's columns first (the next cover is often near the
// best found), then those covering most of the open rows that few columns
// cover, so that the scarce rows decide and a cover, where there is one, is
// found early. Returns how many children frame.order holds.
template <int W>
inline int CoverCore<W>::OrderChildren(const Set& branchColumns, int j, Frame& frame) const
{
    // The node's relaxation ran and did not refute: its loads are the node's.
    const bool byLoads = orderByLoads_ && RelaxesAt(j);
    int children = 0;
    for (Set a = branchColumns; a.Any();) {
        const int c = a.PopLowest();
        std::int64_t weight = 0;
        for (Set r = frame.gain[static_cast<std::size_t>(c)]; r.Any();)
            weight += kScarcity<Capacity>[static_cast<std::size_t>(frame.count[static_cast<std::size_t>(r.PopLowest())])];
        if (byLoads) {
            // The relaxation's load, in [0, 4) at 2^-17, above the rows' weights.
            const double load = std::clamp(relaxation_->LoadOf(c), 0.0, 3.99);
            weight += static_cast<std::int64_t>(load * (1 << 17)) << 41;
        }
        if (guide_.Has(c)) weight += std::int64_t{1} << 60; // above any sum of 1024 rows' 2^40
        frame.order[static_cast<std::size_t>(children++)] = {-weight, c};
    }
    std::sort(frame.order.begin(), frame.order.begin() + children);
    return children;
}

// Rows with a single candidate among the kept columns: every cover of the
// kept columns has those columns, so they are taken together in one step.
// Nothing when no row is forced; otherwise whether the rest has a cover.
template <int W>
inline std::optional<bool> CoverCore<W>::ForcedColumns(const Set& rows, int j, const Set& kept, const Frame& frame)
{
    Set forced{};
    for (Set r = rows; r.Any();) {
        const auto row = static_cast<std::size_t>(r.PopLowest());
        if (frame.count[row] == 1) forced |= frame.candidates[row];
    }
    if (forced.None()) return std::nullopt;
    const int taken = forced.Count();
    if (taken > j) return false;
    Set rest = rows;
    for (Set f = forced; f.Any();) rest = rest.Without(frame.gain[static_cast<std::size_t>(f.PopLowest())]);
    if (!CanCover(rest, j - taken, kept.Without(forced))) return false;
    for (Set f = forced; f.Any();) witness_.push_back(f.PopLowest());
    return true;
}

template <int W>
inline bool CoverCore<W>::FullNode(Set rows, int j, Set allowed)
{
    if (!CountNode()) return false;
    if (rows.None()) return true;
    if (j <= 0) return false;
    if (j <= ShortWayUpTo && !(relaxation_ && j >= relaxationFrom_)) return CanCoverShort(rows, j, allowed);

    // A refutation holds for the columns given, not only for those kept
    // below: a cover using a column left out can use the column that made
    // it redundant instead. It is remembered that way, the stronger entry.
    const Set given = allowed;
    allowed &= Useful(rows);

    Frame& frame = FrameFor(j);
    const Set kept = KeepUndominated(rows, allowed, frame);
    if (!FillCandidates(rows, kept, frame)) return Refute(rows, given, j);

    if (memo_.Refuted(rows, kept, level_, j, generation_)) return false;
    if (forcedTogether_) {
        if (const auto forced = ForcedColumns(rows, j, kept, frame)) return *forced || Refute(rows, given, j);
    }

    if (BoundsAllow(rows, j, kept, frame) && !RelaxationRefutes(rows, j, kept, frame)) {
        // Every answer has a column of the row with the fewest candidates.
        const int children = OrderChildren(frame.candidates[static_cast<std::size_t>(frame.byCount[0])], j, frame);
        Set remaining = kept;
        for (int i = 0; i < children; ++i) {
            // Children use the frames of fewer columns: this frame stays as it is.
            const int c = frame.order[static_cast<std::size_t>(i)].second;
            remaining.Reset(c); // later siblings need not try c again
            if (CanCover(rows.Without(frame.gain[static_cast<std::size_t>(c)]), j - 1, remaining)) {
                witness_.push_back(c);
                return true;
            }
            if (spent_) return false;
        }
    }
    return Refute(rows, given, j);
}

// BranchColumns: a full node's bounds on every useful column.
template <int W>
inline typename CoverCore<W>::Set CoverCore<W>::BranchStep(const Set& rows, int j, const Set& columns)
{
    Frame& frame = FrameFor(j);
    const Set kept = columns & Useful(rows);
    FillGains(rows, kept, frame);
    if (!FillCandidates(rows, kept, frame) || !BoundsAllow(rows, j, kept, frame)) return Set{};
    return frame.candidates[static_cast<std::size_t>(frame.byCount[0])];
}

// The candidates of the open row with the fewest among `columns`.
template <int W>
inline typename CoverCore<W>::Set CoverCore<W>::FewestCandidates(const Set& open,
                                                                                         const Set& columns) const
{
    Set branch{};
    int fewest = Capacity + 1;
    for (Set r = open; r.Any();) {
        const Set candidates = rowColumns_[static_cast<std::size_t>(r.PopLowest())] & columns;
        const int count = candidates.Count();
        if (count < fewest) {
            fewest = count;
            branch = candidates;
            if (count <= 1) break;
        }
    }
    return branch;
}

// CanCover the short way, for 1..ShortWayUpTo columns: one column of the
// row with the fewest candidates, then the same for the rows left; the last
// two columns by TwoColumns. A later sibling does not try again a column an
// earlier one tried. Each choice of all but the last two columns counts as a
// node.
template <int W>
inline bool CoverCore<W>::ShortNode(Set rows, int j, Set allowed)
{
    // No j columns cover more rows than the j largest columns.
    if (rows.Count() > mostRows_[static_cast<std::size_t>(j)]) return false;
    if (j == 1) {
        const Set columns = ColumnsCoveringAll(rows, allowed);
        if (columns.Any()) witness_.push_back(columns.Lowest());
        return columns.Any();
    }
    if (j == 2) return TwoColumns(rows, allowed);
    const Set branch = FewestCandidates(rows, allowed);
    for (Set b = branch; b.Any();) {
        const int c = b.PopLowest();
        allowed.Reset(c);
        const Set rest = rows.Without(cover_[static_cast<std::size_t>(c)]);
        bool covered = false;
        if (rest.None()) {
            covered = true;
        } else if (rest.Count() <= mostRows_[static_cast<std::size_t>(j - 1)]) {
            if (!CountNode()) return false;
            // The last two columns within this call: they are most of the nodes' work.
            covered = j == 3 ? TwoColumns(rest, allowed) : CanCoverShort(rest, j - 1, allowed);
            if (spent_) return false;
        }
        if (covered) {
            witness_.push_back(c);
            return true;
        }
    }
    return false;
}

// Two columns of `allowed` covering `rows` (no more rows than the two
// largest columns cover): one column of the lowest row (finding the row with
// the fewest candidates costs more here than it saves), then one covering
// every row left, where one column can hold them.
template <int W>
inline bool CoverCore<W>::TwoColumns(const Set& rows, Set allowed)
{
    const Set branch = rowColumns_[static_cast<std::size_t>(rows.Lowest())] & allowed;
    for (Set b = branch; b.Any();) {
        const int c = b.PopLowest();
        allowed.Reset(c);
        const Set rest = rows.Without(cover_[static_cast<std::size_t>(c)]);
        if (rest.None()) {
            witness_.push_back(c);
            return true;
        }
        if (rest.Count() <= mostRows_[1]) {
            const Set others = ColumnsCoveringAll(rest, allowed);
            if (others.Any()) {
                witness_.push_back(others.Lowest());
                witness_.push_back(c);
                return true;
            }
        }
    }
    return false;
}

template <int W>
inline bool CoverCore<W>::Refute(const Set& rows, const Set& columns, int j)
{
    memo_.Store(rows, columns, level_, j, generation_);
    return false;
}

// Each width's nodes, in both versions.
#define GMS_NODES_OF_WIDTH(W)                                                                                  \
    template <>                                                                                                \
    GMS_WITH_POPCOUNT_INSTRUCTION bool CoverCore<W>::CanCover(Set rows, int j, Set allowed)                    \
    {                                                                                                          \
        return FullNode(rows, j, allowed);                                                                     \
    }                                                                                                          \
    template <>                                                                                                \
    GMS_WITH_POPCOUNT_INSTRUCTION bool CoverCore<W>::CanCoverShort(Set rows, int j, Set allowed)               \
    {                                                                                                          \
        return ShortNode(rows, j, allowed);                                                                    \
    }                                                                                                          \
    template <>                                                                                                \
    GMS_WITH_POPCOUNT_INSTRUCTION CoverCore<W>::Set CoverCore<W>::BranchColumns(const Set& rows, int j,         \
                                                                                const Set& columns)            \
    {                                                                                                          \
        return BranchStep(rows, j, columns);                                                                   \
    }                                                                                                          \
    template class CoverCore<W>;

GMS_NODES_OF_WIDTH(1)
GMS_NODES_OF_WIDTH(2)
GMS_NODES_OF_WIDTH(4)
GMS_NODES_OF_WIDTH(8)
GMS_NODES_OF_WIDTH(16)

} // namespace gms
