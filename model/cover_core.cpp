#include "cover_core.h"

#include "cover_bound.h"

#include <algorithm>
#include <functional>

// The search counts bits everywhere: where the compiler can, it builds a
// second version of the search for processors with the population count
// instruction and picks one when the program loads; the build itself stays
// for the baseline processor.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define GMS_WITH_POPCOUNT_INSTRUCTION __attribute__((target_clones("popcnt", "default")))
#else
#define GMS_WITH_POPCOUNT_INSTRUCTION
#endif
// The steps of a node are inlined into the node's versions, so that each
// version counts bits its own way and the node pays no calls.
#if defined(__GNUC__)
#define GMS_NODE_STEP inline __attribute__((always_inline))
#else
#define GMS_NODE_STEP inline
#endif

namespace gms {

template <int W>
struct CoverCore<W>::Frame {
    std::vector<Set> gain;       // gain[c]: the open rows column c covers
    std::vector<Set> candidates; // candidates[r]: the kept columns covering open row r
    std::vector<int> count;      // count[r]: the number of candidates of open row r
    std::vector<int> byCount;    // the open rows by their number of candidates
    std::vector<int> start;      // counting sort's buckets
    std::vector<int> byGain;     // kept columns by their gain
    std::vector<std::pair<std::int64_t, int>> order; // (-weight, column) of the children
    int rowCount = 0;
};

template <int W>
CoverCore<W>::CoverCore(std::uint64_t nodeBudget)
    : budget_(nodeBudget), memo_(CoverMemo<W>::ForThisThread()), generation_(memo_.NewGeneration()),
      cover_(static_cast<std::size_t>(Capacity)), rowColumns_(static_cast<std::size_t>(Capacity)),
      mostRows_(static_cast<std::size_t>(Capacity) + 1, 0), scarcity_(static_cast<std::size_t>(Capacity) + 1, 0)
{
    // A row's weight in the order of the children: 2^40 / q^3 for a row that
    // q columns cover.
    for (std::int64_t q = 1; q <= Capacity; ++q) scarcity_[static_cast<std::size_t>(q)] = (std::int64_t{1} << 40) / (q * q * q);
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

template <int W>
void CoverCore<W>::SetCovers(std::span<const Set> covers, int rows, int level)
{
    columns_ = static_cast<int>(covers.size());
    rows_ = rows;
    level_ = level;
    std::fill(rowColumns_.begin(), rowColumns_.end(), Set{});
    std::vector<int> sizes(covers.size());
    for (int c = 0; c < columns_; ++c) {
        const Set& cover = covers[static_cast<std::size_t>(c)];
        cover_[static_cast<std::size_t>(c)] = cover;
        for (Set r = cover; r.Any();) rowColumns_[static_cast<std::size_t>(r.PopLowest())].Set(c);
        sizes[static_cast<std::size_t>(c)] = cover.Count();
    }
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    atRoot_ = true;
    if (relaxation_) relaxation_->Reset();
    mostRows_[0] = 0;
    for (std::size_t j = 1; j < mostRows_.size(); ++j)
        mostRows_[j] = mostRows_[j - 1] + (j <= sizes.size() ? sizes[j - 1] : 0);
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
    if (!relaxation_ || j < relaxationFrom_) return false;
    const int rounds = atRoot_ ? rootRounds_ : nodeRounds_;
    atRoot_ = false;
    return relaxation_->Refutes(rows, kept, frame.gain, j, rounds);
}

template <int W>
GMS_NODE_STEP bool CoverCore<W>::CountNode()
{
    if (++nodes_ > budget_ || ((nodes_ & 4095) == 0 && stop_ && stop_->load(std::memory_order_relaxed)))
        spent_ = true; // every caller up the recursion gives up at once
    return !spent_;
}

// The frames vector grows only for a j above every j searched so far, that
// is, never below a node holding a frame.
template <int W>
GMS_NODE_STEP typename CoverCore<W>::Frame& CoverCore<W>::FrameFor(int j)
{
    if (static_cast<std::size_t>(j) >= frames_.size()) frames_.resize(static_cast<std::size_t>(j) + 1);
    Frame& frame = frames_[static_cast<std::size_t>(j)];
    if (frame.gain.empty()) {
        const auto n = static_cast<std::size_t>(Capacity);
        frame.gain.resize(n);
        frame.candidates.resize(n);
        frame.count.resize(n);
        frame.byCount.resize(n);
        frame.start.resize(n + 2);
        frame.byGain.resize(n + 1);
        frame.order.resize(n);
    }
    return frame;
}

// Drops dominated columns: c goes when another allowed column's open rows
// include c's (the lower number kept among equals). The columns whose open
// rows include c's are those covering each of c's rows: their intersection,
// which is usually empty after a few. Fills frame.gain for the allowed columns.
template <int W>
GMS_NODE_STEP typename CoverCore<W>::Set
CoverCore<W>::KeepUndominated(const Set& rows, const Set& allowed, Frame& frame) const
{
    for (Set a = allowed; a.Any();) {
        const int c = a.PopLowest();
        frame.gain[static_cast<std::size_t>(c)] = cover_[static_cast<std::size_t>(c)] & rows;
    }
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
GMS_NODE_STEP bool CoverCore<W>::BoundsAllow(const Set& rows, int j, const Set& kept, Frame& frame) const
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
GMS_NODE_STEP int CoverCore<W>::OrderChildren(const Set& branchColumns, Frame& frame) const
{
    int children = 0;
    for (Set a = branchColumns; a.Any();) {
        const int c = a.PopLowest();
        std::int64_t weight = 0;
        for (Set r = frame.gain[static_cast<std::size_t>(c)]; r.Any();)
            weight += scarcity_[static_cast<std::size_t>(frame.count[static_cast<std::size_t>(r.PopLowest())])];
        if (guide_.Has(c)) weight += std::int64_t{1} << 60; // above any sum of 1024 rows' 2^40
        frame.order[static_cast<std::size_t>(children++)] = {-weight, c};
    }
    std::sort(frame.order.begin(), frame.order.begin() + children);
    return children;
}

template <int W>
GMS_WITH_POPCOUNT_INSTRUCTION bool CoverCore<W>::CanCover(Set rows, int j, Set allowed)
{
    if (!CountNode()) return false;
    if (rows.None()) return true;
    if (j <= 0) return false;
    if (j <= ShortWayUpTo && !(relaxation_ && j >= relaxationFrom_)) return CanCoverShort(rows, j, allowed);

    // A refutation holds for the columns given, not only for those kept
    // below: a cover using a column left out can use the column that made
    // it redundant instead. It is remembered that way, the stronger entry.
    const Set given = allowed;
    Set useful{};
    for (Set r = rows; r.Any();) useful |= rowColumns_[static_cast<std::size_t>(r.PopLowest())];
    allowed &= useful;

    Frame& frame = FrameFor(j);
    const Set kept = KeepUndominated(rows, allowed, frame);

    for (Set r = rows; r.Any();) {
        const auto row = static_cast<std::size_t>(r.PopLowest());
        frame.candidates[row] = rowColumns_[row] & kept;
        frame.count[row] = frame.candidates[row].Count();
        if (frame.count[row] == 0) return Refute(rows, given, j);
    }

    if (memo_.Refuted(rows, kept, level_, j, generation_)) return false;

    if (BoundsAllow(rows, j, kept, frame) && !RelaxationRefutes(rows, j, kept, frame)) {
        // Every answer has a column of the row with the fewest candidates.
        const int children = OrderChildren(frame.candidates[static_cast<std::size_t>(frame.byCount[0])], frame);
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

// The candidates of the open row with the fewest among `columns`.
template <int W>
GMS_NODE_STEP typename CoverCore<W>::Set CoverCore<W>::FewestCandidates(const Set& open,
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

// The lowest column covering every open row plus one (0 for none): the
// columns covering each row in turn, which usually leave none after a few rows.
template <int W>
GMS_NODE_STEP int CoverCore<W>::OneColumn(const Set& open, Set columns) const
{
    for (Set r = open; r.Any() && columns.Any();) columns &= rowColumns_[static_cast<std::size_t>(r.PopLowest())];
    return columns.Any() ? columns.Lowest() + 1 : 0;
}

// CanCover the short way, for 1..ShortWayUpTo columns: one column of the
// row with the fewest candidates (of the lowest row when two columns are
// left, where finding the fewest costs more than it saves), then the same
// for the rows left; the last column must cover every row left. A later
// sibling does not try again a column an earlier one tried. Each choice of
// all but the last two columns counts as a node.
template <int W>
GMS_WITH_POPCOUNT_INSTRUCTION bool CoverCore<W>::CanCoverShort(Set rows, int j, Set allowed)
{
    // No j columns cover more rows than the j largest columns.
    if (rows.Count() > mostRows_[static_cast<std::size_t>(j)]) return false;
    if (j == 1) {
        const int column = OneColumn(rows, allowed);
        if (column != 0) witness_.push_back(column - 1);
        return column != 0;
    }
    const Set branch = j == 2 ? rowColumns_[static_cast<std::size_t>(rows.Lowest())] & allowed
                              : FewestCandidates(rows, allowed);
    for (Set b = branch; b.Any();) {
        const int c = b.PopLowest();
        allowed.Reset(c);
        const Set rest = rows.Without(cover_[static_cast<std::size_t>(c)]);
        bool covered = false;
        if (rest.None()) {
            covered = true;
        } else if (j == 2) {
            const int other = OneColumn(rest, allowed);
            if (other != 0) witness_.push_back(other - 1);
            covered = other != 0;
        } else if (rest.Count() <= mostRows_[static_cast<std::size_t>(j - 1)]) {
            if (!CountNode()) return false;
            covered = CanCoverShort(rest, j - 1, allowed);
            if (spent_) return false;
        }
        if (covered) {
            witness_.push_back(c);
            return true;
        }
    }
    return false;
}

template <int W>
bool CoverCore<W>::Refute(const Set& rows, const Set& columns, int j)
{
    memo_.Store(rows, columns, level_, j, generation_);
    return false;
}

template class CoverCore<1>;
template class CoverCore<2>;
template class CoverCore<4>;
template class CoverCore<8>;
template class CoverCore<16>;

} // namespace gms
