#include "large_search.h"

#include "cover_bound.h"
#include "cover_core.h"
#include "two_columns.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

namespace gms {

namespace {

// Rows that join the kept ones after a "yes" that leaves them uncovered: up
// to this many, or, with more than kFewColumns columns to choose (where
// hundreds of rows decide), up to half as many as are kept when that is more.
constexpr int kRowsPerRound = 8;
// With more columns to choose than this, the first upper bound comes from the
// farthest rows (the greedy's k passes over the table cost more than the rest
// of the search) and the first question is the relaxation's lower bound; a
// question of more columns than this takes the forced columns together and
// orders the children by the relaxation's loads.
constexpr int kFewColumns = 10;
// The relaxation's rounds at each threshold of the lower bound over the whole table.
constexpr int kWholeTableRounds = 100;
// The relaxation's bound at the nodes with at least kRelaxationFrom columns
// to choose, with its rounds at the first node of a question and at each
// later one (the weights go on from the node before).
constexpr int kRelaxationFrom = 4;
constexpr int kRelaxationRootRounds = 100;
constexpr int kRelaxationNodeRounds = 30;
// Questions of more columns than this have many shallow nodes below each
// choice, where fewer rounds pay better; not those of the first strategy's
// construction (the ones with a guide), most of which end in a refutation
// that the rounds shorten.
constexpr int kRelaxationManyColumns = 10;
constexpr int kRelaxationNodeRoundsForMany = 10;

using Words = std::vector<std::uint64_t>;

// A restricted question: rows 0..rows-1 and the columns' covers of them.
struct Restricted {
    int rows = 0;
    std::vector<Words> covers; // covers[i]: the rows columns[i] covers
    std::vector<int> columns;  // the table's columns (1-based)
};

bool HasBit(const Words& words, int i) { return (words[static_cast<std::size_t>(i >> 6)] >> (i & 63)) & 1u; }

// Keeps one column of each cover (the lowest) and drops every column whose
// cover another includes: a cover using a dropped column can use the other
// instead. The columns covering all of a column's rows are the intersection
// of its rows' columns.
void DropDominated(Restricted& q)
{
    const std::size_t n = q.covers.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&q](std::size_t a, std::size_t b) {
        return q.covers[a] != q.covers[b] ? q.covers[a] < q.covers[b] : q.columns[a] < q.columns[b];
    });
    Restricted distinct;
    distinct.rows = q.rows;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = order[i];
        if (!distinct.covers.empty() && q.covers[at] == distinct.covers.back()) continue;
        distinct.covers.push_back(std::move(q.covers[at]));
        distinct.columns.push_back(q.columns[at]);
    }
    const std::size_t m = distinct.covers.size();
    const std::size_t columnWords = (m + 63) / 64;
    std::vector<Words> rowColumns(static_cast<std::size_t>(q.rows), Words(columnWords, 0));
    for (std::size_t c = 0; c < m; ++c)
        for (std::size_t w = 0; w < distinct.covers[c].size(); ++w)
            for (std::uint64_t bits = distinct.covers[c][w]; bits != 0; bits &= bits - 1)
                rowColumns[64 * w + static_cast<std::size_t>(std::countr_zero(bits))][c >> 6] |= std::uint64_t{1} << (c & 63);
    Restricted kept;
    kept.rows = q.rows;
    Words including(columnWords);
    for (std::size_t c = 0; c < m; ++c) {
        std::fill(including.begin(), including.end(), ~std::uint64_t{0});
        including[c >> 6] &= ~(std::uint64_t{1} << (c & 63));
        bool any = true;
        for (int r = 0; r < q.rows && any; ++r) {
            if (!HasBit(distinct.covers[c], r)) continue;
            std::uint64_t left = 0;
            for (std::size_t w = 0; w < columnWords; ++w) left |= including[w] &= rowColumns[static_cast<std::size_t>(r)][w];
            any = left != 0;
        }
        if (any) continue; // another column covers all of these rows and more
        kept.covers.push_back(std::move(distinct.covers[c]));
        kept.columns.push_back(distinct.columns[c]);
    }
    q = std::move(kept);
}

// The core's answer on a restricted question of at most 64·W rows and
// columns, trying the columns of `guide` (table columns, ascending) first.
template <int W>
std::optional<std::vector<int>> Solve(const Restricted& q, int j, std::span<const int> guide,
                                      const std::atomic<bool>* stop, std::uint64_t& nodes)
{
    using Set = BitSet<W>;
    std::vector<Set> covers(q.covers.size());
    for (std::size_t c = 0; c < q.covers.size(); ++c)
        for (std::size_t w = 0; w < q.covers[c].size(); ++w) covers[c].w[w] = q.covers[c][w];
    CoverCore<W> core;
    core.StopWhen(stop);
    core.BoundByRelaxation(kRelaxationFrom, kRelaxationRootRounds,
                           j > kRelaxationManyColumns && guide.empty() ? kRelaxationNodeRoundsForMany
                                                                       : kRelaxationNodeRounds);
    core.SetCovers(covers, q.rows, 0);
    core.TakeForcedTogether(j > kFewColumns);
    core.OrderByLoads(j > kFewColumns);
    if (!guide.empty()) {
        std::vector<int> places;
        for (std::size_t i = 0; i < q.columns.size(); ++i)
            if (std::binary_search(guide.begin(), guide.end(), q.columns[i])) places.push_back(static_cast<int>(i));
        core.GuideBy(places);
    }
    const bool covered = core.CanCover(Set::Low(q.rows), j, Set::Low(static_cast<int>(covers.size())));
    nodes += core.Nodes();
    if (core.Spent()) throw SearchCancelled();
    if (!covered) return std::nullopt;
    std::vector<int> columns;
    for (int c : core.Witness()) columns.push_back(q.columns[static_cast<std::size_t>(c)]);
    return columns;
}

std::optional<std::vector<int>> SolveAnyWidth(const Restricted& q, int j, std::span<const int> guide,
                                              const std::atomic<bool>* stop, std::uint64_t& nodes)
{
    switch (WordsFor(std::max(q.rows, static_cast<int>(q.covers.size())))) {
    case 1: return Solve<1>(q, j, guide, stop, nodes);
    case 2: return Solve<2>(q, j, guide, stop, nodes);
    case 4: return Solve<4>(q, j, guide, stop, nodes);
    case 8: return Solve<8>(q, j, guide, stop, nodes);
    case 16: return Solve<16>(q, j, guide, stop, nodes);
    default: throw std::invalid_argument("LargeSearch: at most 1024 rows and columns");
    }
}

// The least threshold of low..high that the relaxation's bound over every row
// and column of the table leaves open: each threshold below it is refuted.
template <int W>
int RelaxedLow(const ValueRanks& ranks, int low, int high, int k)
{
    using Set = BitSet<W>;
    CoverBound<W> bound;
    std::vector<Set> gains(static_cast<std::size_t>(ranks.columns));
    const Set rows = Set::Low(ranks.rows);
    const Set columns = Set::Low(ranks.columns);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        for (int c = 1; c <= ranks.columns; ++c) {
            Set& gain = gains[static_cast<std::size_t>(c - 1)];
            gain = Set{};
            const std::uint32_t* column = ranks.Column(c);
            for (int r = 0; r < ranks.rows; ++r) gain.SetIf(r, static_cast<int>(column[r]) <= middle);
        }
        if (bound.Refutes(rows, columns, gains, k, kWholeTableRounds)) low = middle + 1;
        else high = middle;
    }
    return low;
}

int RelaxedLowAnyWidth(const ValueRanks& ranks, int low, int high, int k)
{
    switch (WordsFor(std::max(ranks.rows, ranks.columns))) {
    case 1: return RelaxedLow<1>(ranks, low, high, k);
    case 2: return RelaxedLow<2>(ranks, low, high, k);
    case 4: return RelaxedLow<4>(ranks, low, high, k);
    case 8: return RelaxedLow<8>(ranks, low, high, k);
    default: return RelaxedLow<16>(ranks, low, high, k);
    }
}

// k columns chosen one by one, each the unused column nearest to the row
// farthest from the columns chosen before (the least among equals):
// O(k·(rows + columns)).
TStrategy FarthestRowStrategy(const ValueRanks& ranks, int k)
{
    std::vector<std::uint32_t> current(static_cast<std::size_t>(ranks.rows), std::numeric_limits<std::uint32_t>::max());
    std::vector<char> used(static_cast<std::size_t>(ranks.columns) + 1, 0);
    TStrategy chosen;
    for (int d = 0; d < k; ++d) {
        const auto farthest = static_cast<int>(std::max_element(current.begin(), current.end()) - current.begin());
        int best = 0;
        for (int c = 1; c <= ranks.columns; ++c)
            if (!used[static_cast<std::size_t>(c)] && (best == 0 || ranks.Column(c)[farthest] < ranks.Column(best)[farthest])) best = c;
        used[static_cast<std::size_t>(best)] = 1;
        chosen.push_back(best);
        const std::uint32_t* column = ranks.Column(best);
        for (int r = 0; r < ranks.rows; ++r) current[static_cast<std::size_t>(r)] = std::min(current[static_cast<std::size_t>(r)], column[r]);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

} // namespace

LargeSearch::LargeSearch(const ValueRanks& ranks, SearchControl* control)
    : ranks_(ranks), control_(control), isKept_(static_cast<std::size_t>(ranks.rows), 0),
      places_(CanonicalRowPlaces(ranks)), everyRow_(static_cast<std::size_t>(ranks.rows))
{
    if (ranks.rows < 1 || ranks.columns < 1 || ranks.rows > 1023 || ranks.columns > 1024)
        throw std::invalid_argument("LargeSearch: 1..1023 rows and 1..1024 columns");
    for (int r = 0; r < ranks.rows; ++r) everyRow_[static_cast<std::size_t>(places_[static_cast<std::size_t>(r)])] = r;
}

LargeSearch::~LargeSearch() = default;

bool LargeSearch::Covered(int threshold, int row, std::span<const int> columns) const
{
    for (int c : columns)
        if (static_cast<int>(ranks_.Column(c)[row]) <= threshold) return true;
    return false;
}

const std::vector<int>& LargeSearch::ColumnsCovering(int threshold, int row)
{
    if (threshold != listsThreshold_) {
        listsThreshold_ = threshold;
        listed_.assign(static_cast<std::size_t>(ranks_.rows), 0);
        columnsCovering_.resize(static_cast<std::size_t>(ranks_.rows));
    }
    std::vector<int>& covering = columnsCovering_[static_cast<std::size_t>(row)];
    if (!listed_[static_cast<std::size_t>(row)]) {
        listed_[static_cast<std::size_t>(row)] = 1;
        covering.clear();
        for (int c = 1; c <= ranks_.columns; ++c)
            if (static_cast<int>(ranks_.Column(c)[row]) <= threshold) covering.push_back(c);
    }
    return covering;
}

int LargeSearch::Candidates(int threshold, int row, int from)
{
    const std::vector<int>& covering = ColumnsCovering(threshold, row);
    return static_cast<int>(covering.end() - std::lower_bound(covering.begin(), covering.end(), from));
}

void LargeSearch::Keep(int row)
{
    if (isKept_[static_cast<std::size_t>(row)]) return;
    isKept_[static_cast<std::size_t>(row)] = 1;
    kept_.push_back(row);
}

void LargeSearch::ThrowIfCancelled() const
{
    if (control_ && control_->Cancel.load(std::memory_order_relaxed)) throw SearchCancelled();
}

void LargeSearch::Report(int low, int high)
{
    reportedLow_ = low;
    reportedHigh_ = high;
    Report();
}

void LargeSearch::Report() const
{
    if (!control_ || !control_->OnProgress) return;
    SearchProgress progress;
    progress.Low = ranks_.distinct[static_cast<std::size_t>(reportedLow_)];
    progress.High = ranks_.distinct[static_cast<std::size_t>(reportedHigh_)];
    progress.Nodes = nodes_;
    progress.CountingTies = listing_;
    control_->OnProgress(progress);
}

std::optional<TStrategy> LargeSearch::Cover(int threshold, std::span<const int> open, int j, int from, int mustFrom,
                                            int mustTo)
{
    const bool must = mustFrom <= mustTo;
    ++questions_;
    const std::atomic<bool>* stop = control_ ? &control_->Cancel : nullptr;
    for (;;) {
        ThrowIfCancelled();
        std::vector<int> rows;
        for (int r : open)
            if (isKept_[static_cast<std::size_t>(r)]) rows.push_back(r);
        if (rows.empty() && !open.empty()) {
            // None of these rows asked about yet: the one with the fewest candidates.
            int hardest = open.front();
            int fewest = std::numeric_limits<int>::max();
            for (int r : open) {
                const int count = Candidates(threshold, r, from);
                if (count < fewest || (count == fewest && Place(r) < Place(hardest))) {
                    fewest = count;
                    hardest = r;
                }
            }
            Keep(hardest);
            rows.push_back(hardest);
        }

        Restricted q;
        q.rows = static_cast<int>(rows.size()) + (must ? 1 : 0);
        if (q.rows == 0) return TStrategy{};
        // The columns from `from` on covering some of these rows, ascending, and their covers.
        const std::size_t words = static_cast<std::size_t>((q.rows + 63) / 64);
        std::vector<int>& place = columnPlace_;
        place.assign(static_cast<std::size_t>(ranks_.columns) + 1, -1);
        const auto touch = [&](int c) {
            if (place[static_cast<std::size_t>(c)] < 0) {
                place[static_cast<std::size_t>(c)] = 0;
                q.columns.push_back(c);
            }
        };
        for (int r : rows) {
            const std::vector<int>& covering = ColumnsCovering(threshold, r);
            for (auto at = std::lower_bound(covering.begin(), covering.end(), from); at != covering.end(); ++at) touch(*at);
        }
        if (must)
            for (int c = std::max(from, mustFrom); c <= mustTo; ++c) touch(c);
        std::sort(q.columns.begin(), q.columns.end());
        q.covers.assign(q.columns.size(), Words(words, 0));
        for (std::size_t i = 0; i < q.columns.size(); ++i) place[static_cast<std::size_t>(q.columns[i])] = static_cast<int>(i);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::vector<int>& covering = ColumnsCovering(threshold, rows[i]);
            const auto first = std::lower_bound(covering.begin(), covering.end(), from);
            if (first == covering.end()) return std::nullopt; // a row no column covers
            for (auto at = first; at != covering.end(); ++at)
                q.covers[static_cast<std::size_t>(place[static_cast<std::size_t>(*at)])][i >> 6] |= std::uint64_t{1} << (i & 63);
        }
        if (must) {
            if (std::max(from, mustFrom) > mustTo) return std::nullopt;
            for (int c = std::max(from, mustFrom); c <= mustTo; ++c)
                q.covers[static_cast<std::size_t>(place[static_cast<std::size_t>(c)])][rows.size() >> 6] |= std::uint64_t{1} << (rows.size() & 63);
        }
        DropDominated(q);

        auto found = SolveAnyWidth(q, j, guide_, stop, nodes_);
        Report();
        if (!found) return std::nullopt;
        std::sort(found->begin(), found->end());

        // The columns found on the kept rows, checked on all of them.
        std::vector<std::pair<int, int>> uncovered; // (candidates, place)
        for (int r : open)
            if (!isKept_[static_cast<std::size_t>(r)] && !Covered(threshold, r, *found))
                uncovered.emplace_back(Candidates(threshold, r, from), Place(r));
        if (uncovered.empty()) return found;
        const std::size_t join = manyColumns_ ? std::max<std::size_t>(kRowsPerRound, kept_.size() / 2) : kRowsPerRound;
        const auto take = std::min(uncovered.size(), join);
        std::partial_sort(uncovered.begin(), uncovered.begin() + static_cast<std::ptrdiff_t>(take), uncovered.end());
        for (std::size_t i = 0; i < take; ++i) Keep(everyRow_[static_cast<std::size_t>(uncovered[i].second)]);
    }
}

const std::vector<int>& LargeSearch::ColumnWorst()
{
    if (columnWorst_.empty()) {
        columnWorst_.assign(static_cast<std::size_t>(ranks_.columns) + 1, 0);
        for (int c = 1; c <= ranks_.columns; ++c) {
            const std::uint32_t* column = ranks_.Column(c);
            columnWorst_[static_cast<std::size_t>(c)] = static_cast<int>(*std::max_element(column, column + ranks_.rows));
        }
    }
    return columnWorst_;
}

TwoColumns& LargeSearch::Pairs()
{
    if (!pairs_) pairs_ = std::make_unique<TwoColumns>(ranks_);
    return *pairs_;
}

int LargeSearch::RowsLeastRank() const
{
    // No strategy does better than all columns together.
    int low = 0;
    for (int r = 1; r <= ranks_.rows; ++r) {
        int best = std::numeric_limits<int>::max();
        for (int c = 1; c <= ranks_.columns; ++c) best = std::min(best, ranks_.At(r, c));
        low = std::max(low, best);
    }
    return low;
}

int LargeSearch::LeastPairThreshold()
{
    // Halving between the rows' least ranks and the greatest rank, each
    // threshold answered over every row by the pairs' bit sets.
    int low = RowsLeastRank();
    int high = static_cast<int>(ranks_.distinct.size()) - 1;
    Report(low, high);
    while (low < high) {
        ThrowIfCancelled();
        const int middle = low + (high - low) / 2;
        Pairs().SetThreshold(middle);
        if (auto pair = Pairs().FirstPair()) high = RankOf(ranks_, *pair);
        else low = middle + 1;
        Report(low, high);
    }
    return low;
}

int LargeSearch::LeastReachableThreshold(int k)
{
    if (k < 1 || k > ranks_.columns) throw std::invalid_argument("LeastReachableThreshold: k out of range");
    if (k == 1) {
        // One column: the least greatest rank of a column.
        const std::vector<int>& worst = ColumnWorst();
        const int least = *std::min_element(worst.begin() + 1, worst.end());
        Report(least, least);
        return least;
    }
    if (k == 2) return LeastPairThreshold();
    int low = RowsLeastRank();
    const bool manyColumns = k > kFewColumns;
    manyColumns_ = manyColumns;
    witnessColumns_ = manyColumns ? FarthestRowStrategy(ranks_, k) : GreedyStrategy(ranks_, k);
    int high = RankOf(ranks_, witnessColumns_);
    witnessThreshold_ = high;
    if (manyColumns) low = RelaxedLowAnyWidth(ranks_, low, high, k);
    // The rows deciding the greedy strategy's result start the kept rows.
    for (int r : everyRow_)
        if (!Covered(high - 1, r, witnessColumns_) && RowsKept() < kRowsPerRound) Keep(r);
    Report(low, high);

    // After a "yes" the threshold just below the columns found (often the
    // optimum, refuted at once), after a "no" the middle of the range.
    bool justBelow = false;
    bool atLow = manyColumns; // the relaxation's bound is often the answer
    while (low < high) {
        const int middle = atLow ? low : justBelow ? high - 1 : low + (high - low) / 2;
        atLow = false;
        if (auto found = Cover(middle, everyRow_, k, 1)) {
            justBelow = true;
            // The columns found may do better than asked.
            high = RankOf(ranks_, *found);
            witnessColumns_ = std::move(*found);
            witnessThreshold_ = high;
        } else {
            justBelow = false;
            low = middle + 1;
        }
        Report(low, high);
    }
    return low;
}

TStrategy LargeSearch::FirstStrategyAtThreshold(int threshold, int k)
{
    if (k < 1 || k > ranks_.columns) throw std::invalid_argument("FirstStrategyAtThreshold: k out of range");
    manyColumns_ = k > kFewColumns;
    if (k == 1) {
        const std::vector<int>& worst = ColumnWorst();
        const auto first = std::find_if(worst.begin() + 1, worst.end(), [threshold](int w) { return w <= threshold; });
        if (first == worst.end()) throw std::invalid_argument("FirstStrategyAtThreshold: no strategy reaches the threshold");
        return TStrategy{static_cast<int>(first - worst.begin())};
    }
    if (k == 2) {
        Pairs().SetThreshold(threshold);
        auto pair = Pairs().FirstPair();
        if (!pair) throw std::invalid_argument("FirstStrategyAtThreshold: no strategy reaches the threshold");
        return std::move(*pair);
    }
    std::vector<int> open = everyRow_;

    Report(threshold, threshold);
    TStrategy witness;
    if (witnessThreshold_ == threshold) {
        witness = witnessColumns_;
    } else {
        auto found = Cover(threshold, open, k, 1);
        if (!found) throw std::invalid_argument("FirstStrategyAtThreshold: no strategy reaches the threshold");
        witness = std::move(*found);
    }

    TStrategy chosen;
    int previous = 0;
    // A cover of fewer columns than needed is filled up with the least
    // unused columns after the previous pick; the columns end sorted.
    const auto fillUp = [&previous](TStrategy& columns, int size) {
        for (int c = previous + 1; static_cast<int>(columns.size()) < size; ++c)
            if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
        std::sort(columns.begin(), columns.end());
    };
    for (int d = 0; d < k; ++d) {
        const int size = k - d;
        fillUp(witness, size);
        // The least column some completion starts with: while some completion
        // has a column before the witness's least one, its columns become the
        // witness (one more row, covered only by those columns, asks that).
        const int first = previous + 1;
        while (first < witness.front()) {
            if (auto swapped = ExchangeEarlier(threshold, open, witness, first)) {
                witness = std::move(*swapped);
                continue;
            }
            guide_ = witness;
            auto found = Cover(threshold, open, size, first, first, witness.front() - 1);
            guide_.clear();
            if (!found) break;
            witness = std::move(*found);
            fillUp(witness, size);
        }
        const int pick = witness.front();
        chosen.push_back(pick);
        std::erase_if(open, [&](int r) { return static_cast<int>(ranks_.Column(pick)[r]) <= threshold; });
        previous = pick;
        witness.erase(witness.begin());
    }
    return chosen;
}

std::optional<TStrategy> LargeSearch::ExchangeEarlier(int threshold, std::span<const int> open,
                                                     const TStrategy& witness, int from) const
{
    // For each open row, how many of the witness's columns cover it and which one when only one does.
    const std::size_t size = witness.size();
    std::vector<std::vector<int>> only(size); // the rows only that column covers
    for (int r : open) {
        int count = 0;
        std::size_t last = 0;
        for (std::size_t i = 0; i < size && count < 2; ++i)
            if (static_cast<int>(ranks_.Column(witness[i])[r]) <= threshold) {
                ++count;
                last = i;
            }
        if (count == 1) only[last].push_back(r);
    }
    for (int c = from; c < witness.front(); ++c) {
        const std::uint32_t* column = ranks_.Column(c);
        for (std::size_t i = 0; i < size; ++i) {
            const bool takesOver = std::all_of(only[i].begin(), only[i].end(),
                                               [&](int r) { return static_cast<int>(column[r]) <= threshold; });
            if (!takesOver) continue;
            TStrategy exchanged = witness;
            exchanged[i] = c;
            std::sort(exchanged.begin(), exchanged.end());
            return exchanged;
        }
    }
    return std::nullopt;
}

std::optional<TStrategy> LargeSearch::LeastStart(int threshold, std::span<const int> open, int size, int from)
{
    int high = ranks_.columns - size + 1;
    if (from > high) return std::nullopt;
    auto witness = Cover(threshold, open, size, from, from, high);
    if (!witness) return std::nullopt;
    int low = from;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (auto better = Cover(threshold, open, size, from, from, middle)) {
            witness = std::move(better);
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return witness;
}

void LargeSearch::ListFrom(int threshold, std::vector<int> open, int size, int from, TStrategy& prefix,
                           Listing& listing, std::size_t limit)
{
    while (listing.Complete) {
        if (size == 0) {
            if (open.empty()) {
                ++listing.Count;
                if (listing.First.size() < limit) listing.First.push_back(prefix);
            }
            return;
        }
        const int available = ranks_.columns - from + 1;
        if (available < size) return;
        if (open.empty()) {
            // Every choice of the rest will do: counted at once, the first listed in order.
            listing.Count += StrategyCount(available, size);
            TStrategy rest;
            for (int i = 0; i < size; ++i) rest.push_back(from + i);
            const TStrategyList tail(available, size);
            while (listing.First.size() < limit) {
                TStrategy strategy = prefix;
                strategy.insert(strategy.end(), rest.begin(), rest.end());
                listing.First.push_back(std::move(strategy));
                for (int& c : rest) c -= from - 1;
                const bool more = tail.Next(rest);
                for (int& c : rest) c += from - 1;
                if (!more) break;
            }
            return;
        }
        if (questions_ >= questionBudget_) {
            listing.Complete = false;
            return;
        }
        const auto start = LeastStart(threshold, open, size, from);
        if (!start) return;
        const int c = start->front();
        std::vector<int> rest;
        for (int r : open)
            if (static_cast<int>(ranks_.Column(c)[r]) > threshold) rest.push_back(r);
        prefix.push_back(c);
        ListFrom(threshold, std::move(rest), size - 1, c + 1, prefix, listing, limit);
        prefix.pop_back();
        from = c + 1;
    }
}

LargeSearch::Listing LargeSearch::ListStrategies(int threshold, int k, std::size_t limit, std::uint64_t questionBudget)
{
    Listing listing;
    questions_ = 0;
    questionBudget_ = questionBudget;
    listing_ = true;
    Report(threshold, threshold);
    manyColumns_ = k > kFewColumns;
    if (k == 1) {
        // The columns whose greatest rank reaches the threshold, every one of them.
        const std::vector<int>& worst = ColumnWorst();
        for (int c = 1; c <= ranks_.columns; ++c) {
            if (worst[static_cast<std::size_t>(c)] > threshold) continue;
            ++listing.Count;
            if (listing.First.size() < limit) listing.First.push_back(TStrategy{c});
        }
        return listing;
    }
    if (k == 2) {
        Pairs().SetThreshold(threshold);
        listing.Count = Pairs().CountPairs(limit, listing.First);
        return listing;
    }
    // The walk asks about log2 M questions for each column of a strategy: one
    // that cannot list a strategy within the budget is not begun.
    if (questionBudget >= static_cast<std::uint64_t>(k) * std::bit_width(static_cast<unsigned>(ranks_.columns))) {
        std::vector<int> open = everyRow_;
        TStrategy prefix;
        ListFrom(threshold, std::move(open), k, 1, prefix, listing, limit);
        if (listing.Complete || listing.Count > 0) return listing;
    }
    // None listed within the budget: the first strategy reaching the
    // threshold, built as the search builds it, and "at least one".
    auto witness = Cover(threshold, everyRow_, k, 1);
    if (!witness) return Listing{}; // none reaches it
    witnessThreshold_ = threshold;
    witnessColumns_ = std::move(*witness);
    listing.Complete = false;
    listing.Count = 1;
    listing.First.clear();
    if (limit > 0) listing.First.push_back(FirstStrategyAtThreshold(threshold, k));
    return listing;
}

} // namespace gms
