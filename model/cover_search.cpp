#include "cover_search.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

// The search counts bits everywhere: where the compiler can, it builds a
// second version of the search for processors with the population count
// instruction and picks one when the program loads; the build itself stays
// for the baseline processor.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define GMS_WITH_POPCOUNT_INSTRUCTION __attribute__((target_clones("popcnt", "default")))
#else
#define GMS_WITH_POPCOUNT_INSTRUCTION
#endif

namespace gms {

namespace {

using Bits = std::uint64_t;

// Nodes with at most this many columns still to choose take the short way:
// no dominance, no bounds but the largest columns' rows, no memo, which cost
// more there than they save.
constexpr int kShortWayUpTo = 5;

// A row's weight in the order of the children: 2^40 / q^3 for a row that
// q columns cover.
constexpr auto kScarcity = [] {
    std::array<std::int64_t, 65> weights{};
    for (std::int64_t q = 1; q <= 64; ++q) weights[static_cast<std::size_t>(q)] = (std::int64_t{1} << 40) / (q * q * q);
    return weights;
}();

Bits Bit(int index) { return Bits{1} << index; }
Bits LowBits(int count) { return count >= 64 ? ~Bits{0} : Bit(count) - 1; }
int Lowest(Bits bits) { return std::countr_zero(bits); }

} // namespace

// The refuted states: rows that no j columns of a set cover at a threshold.
// A refutation also holds for fewer columns of any subset, and at every lower
// threshold, where each column covers only some of the rows it covered; so a
// state is looked up by its rows alone and found refuted when an entry
// includes it that way. What one threshold's search refuted thus serves the
// next lower threshold tried, and the construction of the first strategy.
// The table has a fixed size (16 K buckets of two entries of 24 bytes,
// 768 KB), one per thread, allocated at its first use; a search starts
// a new generation instead of clearing it.
class SearchMemo {
public:
    static SearchMemo& ForThisThread()
    {
        thread_local SearchMemo memo;
        return memo;
    }

    std::uint32_t NewGeneration()
    {
        if (++generation_ == 0) {
            std::fill(entries_.begin(), entries_.end(), Entry{});
            generation_ = 1;
        }
        return generation_;
    }

    [[nodiscard]] bool Refuted(Bits rows, Bits columns, int threshold, int j, std::uint32_t generation) const
    {
        const Entry query{rows, columns, generation, static_cast<std::uint16_t>(threshold),
                          static_cast<std::uint8_t>(j)};
        const std::size_t bucket = Bucket(rows);
        for (std::size_t way = 0; way < kWays; ++way)
            if (entries_[bucket + way].Includes(query)) return true;
        return false;
    }

    void Store(Bits rows, Bits columns, int threshold, int j, std::uint32_t generation)
    {
        const Entry entry{rows, columns, generation, static_cast<std::uint16_t>(threshold),
                          static_cast<std::uint8_t>(j)};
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

    static constexpr int kSlotBits = 15;

private:
    static constexpr std::size_t kWays = 2;

    struct Entry {
        Bits rows = 0;
        Bits columns = 0;
        std::uint32_t generation = 0;
        std::uint16_t threshold = 0;
        std::uint8_t j = 0;

        // Refuting this state refutes the other.
        [[nodiscard]] bool Includes(const Entry& other) const
        {
            return generation == other.generation && rows == other.rows && threshold >= other.threshold
                && (other.columns & ~columns) == 0 && j >= other.j;
        }
    };

    static std::size_t Bucket(Bits rows)
    {
        const Bits h = rows * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> (64 - kSlotBits + 1)) * kWays;
    }

    std::vector<Entry> entries_ = std::vector<Entry>(std::size_t{1} << kSlotBits);
    std::uint32_t generation_ = 0;
};

namespace {

// A cell's value as a key whose unsigned order is the order of the values:
// the sign, exponent and significand of the 80-bit extended format, all bits
// inverted for negative values, the sign bit set for the others; -0 as +0.
struct CellKey {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::uint16_t cell;

    [[nodiscard]] bool operator<(const CellKey& other) const
    {
        return signExponent != other.signExponent ? signExponent < other.signExponent
                                                  : significand < other.significand;
    }
    [[nodiscard]] bool SameValue(const CellKey& other) const
    {
        return signExponent == other.signExponent && significand == other.significand;
    }
};

constexpr bool kExtendedLongDouble = std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10;

CellKey KeyOf(long double value, std::uint16_t cell)
{
    if (value == 0) value = 0;
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    CellKey key{};
    std::memcpy(&key.significand, bytes, 8);
    std::memcpy(&key.signExponent, bytes + 8, 2);
    if (key.signExponent & 0x8000u) {
        key.significand = ~key.significand;
        key.signExponent = static_cast<std::uint16_t>(~key.signExponent);
    } else {
        key.signExponent = static_cast<std::uint16_t>(key.signExponent | 0x8000u);
    }
    key.cell = cell;
    return key;
}

} // namespace

ValueRanks RankValues(const TValueMatrix& numbers, int columns)
{
    const int n = numbers.Rows();
    if (n < 1 || n > 64 || columns < 1 || columns > 64 || columns > numbers.Columns())
        throw std::invalid_argument("RankValues: needs 1..64 rows and columns");
    ValueRanks out;
    out.rows = n;
    out.columns = columns;
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(columns);
    out.rank.resize(count);
    if constexpr (kExtendedLongDouble) {
        // One sort of (value, cell) pairs, the values as integer keys.
        std::vector<CellKey> cells;
        cells.reserve(count);
        for (int c = 1; c <= columns; ++c)
            for (int r = 1; r <= n; ++r) cells.push_back(KeyOf(numbers.At(r, c), static_cast<std::uint16_t>(cells.size())));
        std::sort(cells.begin(), cells.end());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::uint16_t cell = cells[i].cell;
            if (i == 0 || !cells[i - 1].SameValue(cells[i])) {
                const auto c = static_cast<int>(cell / static_cast<unsigned>(n)) + 1;
                const auto r = static_cast<int>(cell % static_cast<unsigned>(n)) + 1;
                out.distinct.push_back(numbers.At(r, c));
            }
            out.rank[cell] = static_cast<std::uint16_t>(out.distinct.size() - 1);
        }
        return out;
    }
    std::vector<std::pair<long double, std::uint16_t>> cells;
    cells.reserve(count);
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= n; ++r) cells.emplace_back(numbers.At(r, c), static_cast<std::uint16_t>(cells.size()));
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == 0 || cells[i - 1].first < cells[i].first) out.distinct.push_back(cells[i].first);
        out.rank[cells[i].second] = static_cast<std::uint16_t>(out.distinct.size() - 1);
    }
    return out;
}

CoverSearch::CoverSearch(const ValueRanks& ranks, std::uint64_t nodeBudget)
    : ranks_(ranks), budget_(nodeBudget), memo_(SearchMemo::ForThisThread()), generation_(memo_.NewGeneration())
{
    // The search itself allocates nothing: a witness holds at most one column per row.
    witness_.reserve(64);
}

CoverSearch::~CoverSearch() = default;

void CoverSearch::SetThreshold(int threshold)
{
    if (threshold == threshold_) return;
    threshold_ = threshold;
    cover_.fill(0);
    rowColumns_.fill(0);
    for (int c = 1; c <= ranks_.columns; ++c)
        for (int r = 1; r <= ranks_.rows; ++r)
            if (ranks_.At(r, c) <= threshold) {
                cover_[static_cast<std::size_t>(c - 1)] |= Bit(r - 1);
                rowColumns_[static_cast<std::size_t>(r - 1)] |= Bit(c - 1);
            }
    std::array<int, 64> sizes{};
    for (int c = 0; c < ranks_.columns; ++c) sizes[static_cast<std::size_t>(c)] = std::popcount(cover_[static_cast<std::size_t>(c)]);
    std::sort(sizes.begin(), sizes.begin() + ranks_.columns, std::greater<>());
    mostRows_[0] = 0;
    for (std::size_t j = 1; j < mostRows_.size(); ++j)
        mostRows_[j] = mostRows_[j - 1] + (j <= static_cast<std::size_t>(ranks_.columns) ? sizes[j - 1] : 0);
}

// Can at most j columns of `allowed` cover every row of `rows`? On success
// the columns used are appended to witness_. Columns whose remaining rows
// another allowed column also covers are dropped; the branching is on the
// row with the fewest candidate columns, bounded by the j largest gains and
// by rows no single column can cover two of; refuted states are remembered.
GMS_WITH_POPCOUNT_INSTRUCTION
bool CoverSearch::CanCover(Bits rows, int j, Bits allowed)
{
    if (++nodes_ > budget_) {
        spent_ = true; // every caller up the recursion gives up at once
        return false;
    }
    if (rows == 0) return true;
    if (j <= 0) return false;

    if (j <= kShortWayUpTo) return CanCoverShort(rows, j, allowed);

    // A refutation holds for the columns given, not only for those kept
    // below: a cover using a column left out can use the column that made
    // it redundant instead. It is remembered that way, the stronger entry.
    const Bits given = allowed;
    Bits useful = 0;
    for (Bits r = rows; r != 0; r &= r - 1) useful |= rowColumns_[static_cast<std::size_t>(Lowest(r))];
    allowed &= useful;

    // Drop dominated columns: c goes when another allowed column's remaining
    // rows include c's (the lower number kept among equals).
    // Only the entries of allowed columns and remaining rows are written and read.
    std::array<Bits, 64> gain;
    for (Bits a = allowed; a != 0; a &= a - 1) {
        const auto c = static_cast<std::size_t>(Lowest(a));
        gain[c] = cover_[c] & rows;
    }
    // The columns whose remaining rows include c's are those covering each
    // of c's rows: their intersection, which is usually empty after a few.
    Bits kept = allowed;
    for (Bits a = allowed; a != 0; a &= a - 1) {
        const int c = Lowest(a);
        const Bits g = gain[static_cast<std::size_t>(c)];
        Bits including = allowed & ~Bit(c);
        for (Bits r = g; r != 0 && including != 0; r &= r - 1) including &= rowColumns_[static_cast<std::size_t>(Lowest(r))];
        for (Bits b = including; b != 0; b &= b - 1) {
            const int other = Lowest(b);
            if (gain[static_cast<std::size_t>(other)] != g || other < c) {
                kept &= ~Bit(c);
                break;
            }
        }
    }

    std::array<Bits, 64> candidates;
    for (Bits r = rows; r != 0; r &= r - 1) {
        const auto row = static_cast<std::size_t>(Lowest(r));
        candidates[row] = rowColumns_[row] & kept;
        if (candidates[row] == 0) return Refute(rows, given, j);
    }

    if (memo_.Refuted(rows, kept, threshold_, j, generation_)) return false;

    // The j largest gains must reach every remaining row.
    const int open = std::popcount(rows);
    std::array<int, 65> byGain;
    std::fill_n(byGain.begin(), open + 1, 0);
    for (Bits a = kept; a != 0; a &= a - 1)
        ++byGain[static_cast<std::size_t>(std::popcount(gain[static_cast<std::size_t>(Lowest(a))]))];
    int reach = 0;
    for (int g = open, taken = 0; g > 0 && taken < j; --g) {
        const int use = std::min(byGain[static_cast<std::size_t>(g)], j - taken);
        reach += use * g;
        taken += use;
    }
    bool feasible = reach >= open;

    // The row with the fewest candidates decides the branching; rows by
    // their number of candidates for the bound below.
    std::array<int, 64> byCount;
    std::array<int, 64> count; // candidates of each remaining row
    int rowCount = 0;
    {
        std::array<int, 66> start;
        const int most = std::popcount(kept);
        std::fill_n(start.begin(), most + 2, 0);
        for (Bits r = rows; r != 0; r &= r - 1) {
            const auto row = static_cast<std::size_t>(Lowest(r));
            count[row] = std::popcount(candidates[row]);
            ++start[static_cast<std::size_t>(count[row]) + 1];
        }
        for (std::size_t i = 1; i < static_cast<std::size_t>(most) + 2; ++i) start[i] += start[i - 1];
        for (Bits r = rows; r != 0; r &= r - 1) {
            const auto row = static_cast<std::size_t>(Lowest(r));
            byCount[static_cast<std::size_t>(start[static_cast<std::size_t>(count[row])]++)] = Lowest(r);
            ++rowCount;
        }
    }

    // Rows no single column can cover two of need one column each; the rows
    // with the fewest candidates first.
    if (feasible) {
        int independent = 0;
        Bits reached = 0;
        for (int i = 0; i < rowCount && independent <= j; ++i) {
            const int row = byCount[static_cast<std::size_t>(i)];
            if (reached & Bit(row)) continue;
            ++independent;
            for (Bits a = candidates[static_cast<std::size_t>(row)]; a != 0; a &= a - 1)
                reached |= gain[static_cast<std::size_t>(Lowest(a))];
        }
        feasible = independent <= j;
    }

    if (feasible) {
        // Every answer has a column of the row with the fewest candidates.
        // The columns of the best strategy found so far come first (the
        // next cover is often near it), then those covering most of the
        // remaining rows that few columns cover: each row counts 1/q^3 for
        // its q candidates, so that the scarce rows decide and a cover,
        // where there is one, is found early.
        std::array<std::pair<std::int64_t, int>, 64> order; // (-weight, column)
        int children = 0;
        for (Bits a = candidates[static_cast<std::size_t>(byCount[0])]; a != 0; a &= a - 1) {
            const int c = Lowest(a);
            std::int64_t weight = 0;
            for (Bits r = gain[static_cast<std::size_t>(c)]; r != 0; r &= r - 1)
                weight += kScarcity[static_cast<std::size_t>(count[static_cast<std::size_t>(Lowest(r))])];
            if (guide_ & Bit(c)) weight += std::int64_t{1} << 50; // above any sum of 64 rows' 2^40
            order[static_cast<std::size_t>(children++)] = {-weight, c};
        }
        std::sort(order.begin(), order.begin() + children);
        Bits remaining = kept;
        for (int i = 0; i < children; ++i) {
            const int c = order[static_cast<std::size_t>(i)].second;
            remaining &= ~Bit(c); // later siblings need not try c again
            if (CanCover(rows & ~gain[static_cast<std::size_t>(c)], j - 1, remaining)) {
                witness_.push_back(c + 1);
                return true;
            }
            if (spent_) return false;
        }
    }

    return Refute(rows, given, j);
}

// CanCover the short way, for 1..kShortWayUpTo columns and rows left to
// cover: no dominance, no memo, and no bound but the rows the largest columns
// cover together. One column of the row with the fewest candidates (of the
// lowest row when two columns are left), then the same for the rows left;
// the last column must cover every row left. A later sibling does not try
// again a column an earlier one tried. Each choice of all but the last two
// columns counts as a node.
GMS_WITH_POPCOUNT_INSTRUCTION
bool CoverSearch::CanCoverShort(Bits rows, int j, Bits allowed)
{
    const auto fewestCandidates = [this](Bits open, Bits columns) {
        Bits branch = 0;
        int fewest = 65;
        for (Bits r = open; r != 0; r &= r - 1) {
            const Bits candidates = rowColumns_[static_cast<std::size_t>(Lowest(r))] & columns;
            const int count = std::popcount(candidates);
            if (count < fewest) {
                fewest = count;
                branch = candidates;
                if (count <= 1) break;
            }
        }
        return branch;
    };
    // The lowest column covering every open row: the columns covering each
    // row in turn, which usually leave none after a few rows.
    const auto oneColumn = [this](Bits open, Bits columns) -> int {
        for (Bits r = open; r != 0 && columns != 0; r &= r - 1) columns &= rowColumns_[static_cast<std::size_t>(Lowest(r))];
        return columns != 0 ? Lowest(columns) + 1 : 0;
    };

    // No j columns cover more rows than the j largest columns.
    if (std::popcount(rows) > mostRows_[static_cast<std::size_t>(j)]) return false;
    if (j == 1) {
        const int column = oneColumn(rows, allowed);
        if (column != 0) witness_.push_back(column);
        return column != 0;
    }
    // Every answer has a column of that row. With two columns left, finding
    // the row with the fewest candidates costs more than the extra
    // candidates of the lowest row.
    const Bits branch = j == 2 ? rowColumns_[static_cast<std::size_t>(Lowest(rows))] & allowed
                               : fewestCandidates(rows, allowed);
    for (Bits b = branch; b != 0; b &= b - 1) {
        const int c = Lowest(b);
        allowed &= ~Bit(c);
        const Bits rest = rows & ~cover_[static_cast<std::size_t>(c)];
        bool covered = false;
        if (rest == 0) {
            covered = true;
        } else if (j == 2) {
            const int other = oneColumn(rest, allowed);
            if (other != 0) witness_.push_back(other);
            covered = other != 0;
        } else if (std::popcount(rest) <= mostRows_[static_cast<std::size_t>(j - 1)]) {
            if (++nodes_ > budget_) {
                spent_ = true;
                return false;
            }
            covered = CanCoverShort(rest, j - 1, allowed);
            if (spent_) return false;
        }
        if (covered) {
            witness_.push_back(c + 1);
            return true;
        }
    }
    return false;
}

bool CoverSearch::Refute(Bits rows, Bits columns, int j)
{
    memo_.Store(rows, columns, threshold_, j, generation_);
    return false;
}

bool CoverSearch::Covers(int threshold, int k, std::vector<int>& witness)
{
    SetThreshold(threshold);
    witness_.clear();
    const bool covered = CanCover(LowBits(ranks_.rows), k, LowBits(ranks_.columns));
    witness = witness_;
    std::sort(witness.begin(), witness.end());
    return covered;
}

std::vector<int> CoverSearch::GreedyStrategy(int k) const
{
    // Columns added one at a time, each the one that leaves the least
    // greatest row value (then the least sum of row values), lowest number first.
    const int n = ranks_.rows;
    std::vector<int> current(static_cast<std::size_t>(n), std::numeric_limits<int>::max());
    std::vector<int> chosen;
    Bits used = 0;
    for (int d = 0; d < k; ++d) {
        int bestColumn = 0;
        int bestWorst = std::numeric_limits<int>::max();
        long bestSum = std::numeric_limits<long>::max();
        for (int c = 1; c <= ranks_.columns; ++c) {
            if (used & Bit(c - 1)) continue;
            const std::uint16_t* column = &ranks_.rank[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(n)];
            int worst = 0;
            long sum = 0;
            for (int r = 0; r < n; ++r) {
                const int v = std::min(current[static_cast<std::size_t>(r)], static_cast<int>(column[r]));
                worst = std::max(worst, v);
                sum += v;
            }
            if (worst < bestWorst || (worst == bestWorst && sum < bestSum)) {
                bestColumn = c;
                bestWorst = worst;
                bestSum = sum;
            }
        }
        used |= Bit(bestColumn - 1);
        chosen.push_back(bestColumn);
        const std::uint16_t* column = &ranks_.rank[static_cast<std::size_t>(bestColumn - 1) * static_cast<std::size_t>(n)];
        for (int r = 0; r < n; ++r)
            current[static_cast<std::size_t>(r)] = std::min(current[static_cast<std::size_t>(r)], static_cast<int>(column[r]));
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

void CoverSearch::GuideBy(const std::vector<int>& columns)
{
    guide_ = 0;
    for (int c : columns) guide_ |= Bit(c - 1);
}

int CoverSearch::ValueOf(const std::vector<int>& columns) const
{
    int worst = 0;
    for (int r = 1; r <= ranks_.rows; ++r) {
        int best = std::numeric_limits<int>::max();
        for (int c : columns) best = std::min(best, ranks_.At(r, c));
        worst = std::max(worst, best);
    }
    return worst;
}

std::optional<int> CoverSearch::LeastReachableThreshold(int k)
{
    if (k < 1 || k > ranks_.columns) throw std::invalid_argument("LeastReachableThreshold: k out of range");
    // No strategy does better than all columns together; strategy 1 reaches its own value.
    int low = 0;
    for (int r = 1; r <= ranks_.rows; ++r) {
        int best = ranks_.At(r, 1);
        for (int c = 2; c <= ranks_.columns; ++c) best = std::min(best, ranks_.At(r, c));
        low = std::max(low, best);
    }
    witnessColumns_ = GreedyStrategy(k);
    GuideBy(witnessColumns_);
    int high = ValueOf(witnessColumns_);
    witnessThreshold_ = high;
    provenLow_ = low;
    provenHigh_ = high;
    // Always the threshold just below the best value found: the one
    // refutation needed is the one at the optimum less one, and each search
    // that finds columns leaves its refuted states to the next, since they
    // hold at every lower threshold. (Halving the interval costs a
    // refutation at every threshold tried below the optimum; those near it
    // cost nearly as much as the one needed, and share nothing, since each
    // is higher than the one before.)
    while (low < high) {
        std::vector<int> witness;
        const bool covered = Covers(high - 1, k, witness);
        if (spent_) return std::nullopt;
        if (!covered) {
            low = high;
            provenLow_ = low;
            break;
        }
        // The columns found may do better than asked.
        GuideBy(witness);
        high = ValueOf(witness);
        witnessColumns_ = std::move(witness);
        witnessThreshold_ = high;
        provenHigh_ = high;
    }
    return low;
}

std::optional<TStrategy> CoverSearch::FirstStrategyAtThreshold(int threshold, int k)
{
    if (k < 1 || k > ranks_.columns) throw std::invalid_argument("FirstStrategyAtThreshold: k out of range");
    // Some columns after the chosen ones that cover the rows still open.
    std::vector<int> witness;
    if (witnessThreshold_ == threshold) {
        witness = witnessColumns_;
    } else {
        const bool covered = Covers(threshold, k, witness);
        if (spent_) return std::nullopt;
        if (!covered) throw std::invalid_argument("FirstStrategyAtThreshold: no strategy reaches the threshold");
    }
    SetThreshold(threshold);

    // At each position the least column after which the rest can still be
    // completed with later columns. The witness's least column can; each
    // column before it is tried in turn: can the later columns complete
    // it? The first that can is the pick, and the columns found with it
    // the next witness.
    const Bits allColumns = LowBits(ranks_.columns);
    Bits uncovered = LowBits(ranks_.rows);
    TStrategy chosen;
    int previous = 0;
    // A cover of fewer columns than needed is filled up with the least
    // unused columns after the previous pick; the columns end sorted.
    const auto fillUp = [&previous](std::vector<int>& columns, int size) {
        for (int c = previous + 1; static_cast<int>(columns.size()) < size; ++c)
            if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
        std::sort(columns.begin(), columns.end());
    };
    for (int d = 0; d < k; ++d) {
        const int remaining = k - d - 1;
        fillUp(witness, remaining + 1);
        for (int c = previous + 1; c < witness.front(); ++c) {
            witness_.clear();
            const bool covered =
                CanCover(uncovered & ~cover_[static_cast<std::size_t>(c - 1)], remaining, allColumns & ~LowBits(c));
            if (spent_) return std::nullopt;
            if (covered) {
                witness = witness_;
                witness.push_back(c);
                fillUp(witness, remaining + 1);
                break;
            }
        }
        const int pick = witness.front();
        chosen.push_back(pick);
        uncovered &= ~cover_[static_cast<std::size_t>(pick - 1)];
        previous = pick;
        witness.erase(witness.begin());
    }
    return chosen;
}

namespace {

// The enumeration on P lanes of 16-bit ranks (P a multiple of 16 and at
// least the number of rows; the lanes past the rows hold 0).
template <int P>
class Enumeration {
public:
    using Lanes = std::array<std::uint16_t, P>;

    Enumeration(const ValueRanks& ranks, int k, int low, int high)
        : m_(ranks.columns), k_(k), low_(low), bestValue_(high + 1), columns_(static_cast<std::size_t>(m_) + 2)
    {
        for (int c = 1; c <= m_; ++c)
            for (int r = 1; r <= ranks.rows; ++r)
                columns_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r - 1)] =
                    static_cast<std::uint16_t>(ranks.At(r, c));
        // suffix_[c]: the least rank of each row over columns c..M; past M no column at all.
        suffix_.resize(static_cast<std::size_t>(m_) + 2);
        suffix_[static_cast<std::size_t>(m_ + 1)].fill(0);
        for (int r = 0; r < ranks.rows; ++r)
            suffix_[static_cast<std::size_t>(m_ + 1)][static_cast<std::size_t>(r)] =
                std::numeric_limits<std::uint16_t>::max();
        for (int c = m_; c >= 1; --c)
            for (std::size_t r = 0; r < P; ++r)
                suffix_[static_cast<std::size_t>(c)][r] =
                    std::min(columns_[static_cast<std::size_t>(c)][r], suffix_[static_cast<std::size_t>(c + 1)][r]);
    }

    TStrategy Run()
    {
        Lanes start{};
        start.fill(std::numeric_limits<std::uint16_t>::max());
        for (std::size_t r = static_cast<std::size_t>(0); r < P; ++r)
            if (suffix_[static_cast<std::size_t>(m_ + 1)][r] == 0) start[r] = 0;
        current_.assign(static_cast<std::size_t>(k_), 0);
        Visit(0, 1, start);
        if (best_.empty()) throw std::invalid_argument("FirstOptimalByEnumeration: no strategy reaches the upper bound");
        return best_;
    }

private:
    static int MaxOfMin(const Lanes& a, const Lanes& b)
    {
        std::uint16_t worst = 0;
        for (std::size_t r = 0; r < P; ++r) worst = std::max(worst, std::min(a[r], b[r]));
        return worst;
    }

    void Visit(int d, int from, const Lanes& rowValues)
    {
        Lanes next;
        for (int c = from; c <= m_ - (k_ - d) + 1; ++c) {
            const Lanes& column = columns_[static_cast<std::size_t>(c)];
            current_[static_cast<std::size_t>(d)] = c;
            if (d + 1 == k_) {
                const int value = MaxOfMin(rowValues, column);
                if (value < bestValue_) {
                    bestValue_ = value;
                    best_ = current_;
                    if (value <= low_) done_ = true; // nothing comes earlier or better
                }
                if (done_) return;
                continue;
            }
            for (std::size_t r = 0; r < P; ++r) next[r] = std::min(rowValues[r], column[r]);
            // Even every later column together cannot get below the best found.
            if (MaxOfMin(next, suffix_[static_cast<std::size_t>(c + 1)]) >= bestValue_) continue;
            Visit(d + 1, c + 1, next);
            if (done_) return;
        }
    }

    int m_;
    int k_;
    int low_;
    int bestValue_;
    bool done_ = false;
    std::vector<Lanes> columns_; // columns_[c], c = 1..M
    std::vector<Lanes> suffix_;
    std::vector<int> current_;
    TStrategy best_;
};

} // namespace

TStrategy FirstOptimalByEnumeration(const ValueRanks& ranks, int k, int low, int high)
{
    if (k < 1 || k > ranks.columns) throw std::invalid_argument("FirstOptimalByEnumeration: k out of range");
    if (low < 0 || high < low) throw std::invalid_argument("FirstOptimalByEnumeration: bounds out of order");
    switch ((ranks.rows + 15) / 16) {
    case 1: return Enumeration<16>(ranks, k, low, high).Run();
    case 2: return Enumeration<32>(ranks, k, low, high).Run();
    case 3: return Enumeration<48>(ranks, k, low, high).Run();
    default: return Enumeration<64>(ranks, k, low, high).Run();
    }
}

} // namespace gms
