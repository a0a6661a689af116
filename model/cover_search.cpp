#include "cover_search.h"

#include <boost/sort/spreadsort/integer_sort.hpp>

#include <algorithm>
#include <bit>
#include <functional>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace gms {

namespace {

// A cell's value as a key whose unsigned order is the order of the values:
// the sign, exponent and significand of the 80-bit extended format, all bits
// inverted for negative values, the sign bit set for the others; -0 as +0.
struct CellKey {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::uint32_t cell;

    [[nodiscard]] bool operator<(const CellKey& other) const
    {
        return signExponent != other.signExponent ? signExponent < other.signExponent
                                                  : significand < other.significand;
    }
    [[nodiscard]] bool SameValue(const CellKey& other) const
    {
        return signExponent == other.signExponent && significand == other.significand;
    }
    // The key's leading 64 bits: ordered as the keys are, equal for keys that
    // differ only in the significand's last 16 bits.
    [[nodiscard]] std::uint64_t Leading() const
    {
        return (std::uint64_t{signExponent} << 48) | (significand >> 16);
    }
};

constexpr bool kExtendedLongDouble = std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10;

CellKey KeyOf(long double value, std::uint32_t cell)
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

// Tables of few distinct values (shortest paths with whole costs, small
// scales): the values found by hashing, only they sorted, the cells ranked by
// a second lookup. False, having written nothing, when the table has more
// than this many distinct values.
constexpr std::size_t kFewDistinct = 4096;
// Smaller tables sort faster than they hash, and by comparisons alone.
constexpr std::size_t kHashFrom = 16384;

bool RankFewValues(const ValueMatrix& numbers, int columns, ValueRanks& out)
{
    const int n = numbers.Rows();
    struct Slot {
        CellKey key{};
        std::int32_t index = -1; // into keys; -1 while empty
    };
    // At most a quarter full: four slots for each cell or each value allowed, whichever are fewer.
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(columns);
    const std::size_t slotCount = std::bit_ceil(4 * std::min(cells, kFewDistinct));
    const int slotBits = std::countr_zero(slotCount);
    std::vector<Slot> slots(slotCount);
    std::vector<CellKey> keys; // the distinct values' keys, in order of appearance
    std::vector<long double> values;
    // Each cell's value as its index in keys, by rows as the numbers stand.
    std::vector<std::uint32_t> found(cells);
    std::size_t cell = 0;
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= columns; ++c) {
            const long double value = numbers.At(r, c);
            const CellKey key = KeyOf(value, 0);
            std::size_t at = static_cast<std::size_t>(
                ((key.significand ^ (std::uint64_t{key.signExponent} << 47)) * 0x9E3779B97F4A7C15ull) >> (64 - slotBits));
            while (slots[at].index >= 0 && !slots[at].key.SameValue(key)) at = (at + 1) & (slotCount - 1);
            if (slots[at].index < 0) {
                if (keys.size() == kFewDistinct) return false;
                slots[at] = {key, static_cast<std::int32_t>(keys.size())};
                keys.push_back(key);
                values.push_back(value == 0 ? 0 : value);
            }
            found[cell++] = static_cast<std::uint32_t>(slots[at].index);
        }
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<std::uint32_t> rankOf(keys.size());
    out.distinct.resize(keys.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        rankOf[order[rank]] = static_cast<std::uint32_t>(rank);
        out.distinct[rank] = values[order[rank]];
    }
    // By rows into ranks by columns: square blocks keep both in the cache.
    constexpr int kBlock = 32;
    const auto rows = static_cast<std::size_t>(n);
    const auto width = static_cast<std::size_t>(columns);
    for (std::size_t r0 = 0; r0 < rows; r0 += kBlock)
        for (std::size_t c0 = 0; c0 < width; c0 += kBlock)
            for (std::size_t r = r0; r < std::min(rows, r0 + kBlock); ++r)
                for (std::size_t c = c0; c < std::min(width, c0 + kBlock); ++c)
                    out.rank[c * rows + r] = rankOf[found[r * width + c]];
    return true;
}

} // namespace

ValueRanks RankValues(const ValueMatrix& numbers, int columns)
{
    const int n = numbers.Rows();
    if (n < 1 || columns < 1 || columns > numbers.Columns())
        throw std::invalid_argument("RankValues: needs a row and a column");
    ValueRanks out;
    out.rows = n;
    out.columns = columns;
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(columns);
    out.rank.resize(count);
    if constexpr (kExtendedLongDouble) {
        if (count >= kHashFrom && RankFewValues(numbers, columns, out)) return out;
        // One sort of (value, cell) pairs, the values as integer keys.
        std::vector<CellKey> cells;
        cells.reserve(count);
        for (int c = 1; c <= columns; ++c)
            for (int r = 1; r <= n; ++r) cells.push_back(KeyOf(numbers.At(r, c), static_cast<std::uint32_t>(cells.size())));
        // On large tables a radix sort on the leading 64 bits, the comparison deciding the rest.
        if (count < kHashFrom)
            std::sort(cells.begin(), cells.end());
        else
            boost::sort::spreadsort::integer_sort(
                cells.begin(), cells.end(), [](const CellKey& key, unsigned offset) { return key.Leading() >> offset; },
                [](const CellKey& a, const CellKey& b) { return a < b; });
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::uint32_t cell = cells[i].cell;
            if (i == 0 || !cells[i - 1].SameValue(cells[i])) {
                const auto c = static_cast<int>(cell / static_cast<unsigned>(n)) + 1;
                const auto r = static_cast<int>(cell % static_cast<unsigned>(n)) + 1;
                out.distinct.push_back(numbers.At(r, c));
            }
            out.rank[cell] = static_cast<std::uint32_t>(out.distinct.size() - 1);
        }
        return out;
    }
    std::vector<std::pair<long double, std::uint32_t>> cells;
    cells.reserve(count);
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= n; ++r) cells.emplace_back(numbers.At(r, c), static_cast<std::uint32_t>(cells.size()));
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == 0 || cells[i - 1].first < cells[i].first) out.distinct.push_back(cells[i].first);
        out.rank[cells[i].second] = static_cast<std::uint32_t>(out.distinct.size() - 1);
    }
    return out;
}

std::vector<int> CanonicalRowPlaces(const ValueRanks& ranks)
{
    // The first three columns' ranks packed into one key per row, the most
    // significant first (three at most: building the keys costs more than
    // the comparisons they save beyond); the later columns are compared only
    // where the keys are equal, and equal rows keep their order.
    const int bits = std::max(1, static_cast<int>(std::bit_width(ranks.distinct.size() - 1)));
    const int packed = std::min({ranks.columns, 64 / bits, 3});
    std::vector<std::pair<std::uint64_t, int>> keyed(static_cast<std::size_t>(ranks.rows));
    for (int r = 0; r < ranks.rows; ++r) keyed[static_cast<std::size_t>(r)] = {0, r};
    for (int c = 1; c <= packed; ++c) {
        const std::uint32_t* column = ranks.Column(c);
        for (int r = 0; r < ranks.rows; ++r) {
            std::uint64_t& key = keyed[static_cast<std::size_t>(r)].first;
            key = (key << bits) | column[r];
        }
    }
    std::sort(keyed.begin(), keyed.end(), [&ranks, packed](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        for (int c = packed + 1; c <= ranks.columns; ++c) {
            const std::uint32_t x = ranks.Column(c)[a.second];
            const std::uint32_t y = ranks.Column(c)[b.second];
            if (x != y) return x < y;
        }
        return a.second < b.second;
    });
    std::vector<int> places(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) places[static_cast<std::size_t>(keyed[i].second)] = static_cast<int>(i);
    return places;
}

CoverSearch::CoverSearch(const ValueRanks& ranks, std::uint64_t nodeBudget)
    : ranks_(ranks), core_(nodeBudget), rowPlaces_(CanonicalRowPlaces(ranks))
{
    if (ranks.rows > Set::Capacity || ranks.columns > Set::Capacity)
        throw std::invalid_argument("CoverSearch: at most 64 rows and columns");
}

CoverSearch::~CoverSearch() = default;

void CoverSearch::SetThreshold(int threshold)
{
    if (threshold == threshold_) return;
    threshold_ = threshold;
    std::array<Set, Set::Capacity> covers{};
    const auto limit = static_cast<std::uint32_t>(threshold);
    for (int c = 1; c <= ranks_.columns; ++c) {
        const std::uint32_t* column = ranks_.Column(c);
        Set cover;
        for (int r = 0; r < ranks_.rows; ++r) cover.SetIf(rowPlaces_[static_cast<std::size_t>(r)], column[r] <= limit);
        covers[static_cast<std::size_t>(c - 1)] = cover;
    }
    core_.SetCovers(std::span<const Set>(covers.data(), static_cast<std::size_t>(ranks_.columns)), ranks_.rows, threshold);
}

bool CoverSearch::Covers(int threshold, int k, std::vector<int>& witness)
{
    SetThreshold(threshold);
    core_.Witness().clear();
    const bool covered = core_.CanCover(Set::Low(ranks_.rows), k, Set::Low(ranks_.columns));
    witness.clear();
    for (int c : core_.Witness()) witness.push_back(c + 1);
    std::sort(witness.begin(), witness.end());
    return covered;
}

TStrategy GreedyStrategy(const ValueRanks& ranks, int k)
{
    const int n = ranks.rows;
    std::vector<std::uint32_t> current(static_cast<std::size_t>(n), std::numeric_limits<std::uint32_t>::max());
    std::vector<char> used(static_cast<std::size_t>(ranks.columns) + 1, 0);
    TStrategy chosen;
    for (int d = 0; d < k; ++d) {
        int bestColumn = 0;
        std::uint32_t bestWorst = std::numeric_limits<std::uint32_t>::max();
        std::uint64_t bestSum = std::numeric_limits<std::uint64_t>::max();
        // A column that leaves the worst row above the best found loses at once.
        const auto worstRow = static_cast<int>(std::max_element(current.begin(), current.end()) - current.begin());
        for (int c = 1; c <= ranks.columns; ++c) {
            if (used[static_cast<std::size_t>(c)]) continue;
            const std::uint32_t* column = ranks.Column(c);
            if (std::min(current[static_cast<std::size_t>(worstRow)], column[worstRow]) > bestWorst) continue;
            std::uint32_t worst = 0;
            std::uint64_t sum = 0;
            for (int r = 0; r < n && worst <= bestWorst; ++r) {
                const std::uint32_t v = std::min(current[static_cast<std::size_t>(r)], column[r]);
                worst = std::max(worst, v);
                sum += v;
            }
            if (worst < bestWorst || (worst == bestWorst && sum < bestSum)) {
                bestColumn = c;
                bestWorst = worst;
                bestSum = sum;
            }
        }
        used[static_cast<std::size_t>(bestColumn)] = 1;
        chosen.push_back(bestColumn);
        const std::uint32_t* column = ranks.Column(bestColumn);
        for (int r = 0; r < n; ++r) current[static_cast<std::size_t>(r)] = std::min(current[static_cast<std::size_t>(r)], column[r]);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

int RankOf(const ValueRanks& ranks, std::span<const int> columns)
{
    int worst = 0;
    for (int r = 1; r <= ranks.rows; ++r) {
        int best = std::numeric_limits<int>::max();
        for (int c : columns) best = std::min(best, ranks.At(r, c));
        worst = std::max(worst, best);
    }
    return worst;
}

void CoverSearch::GuideBy(const std::vector<int>& columns)
{
    std::vector<int> zeroBased;
    for (int c : columns) zeroBased.push_back(c - 1);
    core_.GuideBy(zeroBased);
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
    witnessColumns_ = GreedyStrategy(ranks_, k);
    GuideBy(witnessColumns_);
    int high = RankOf(ranks_, witnessColumns_);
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
        if (core_.Spent()) return std::nullopt;
        if (!covered) {
            low = high;
            provenLow_ = low;
            break;
        }
        // The columns found may do better than asked.
        GuideBy(witness);
        high = RankOf(ranks_, witness);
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
        if (core_.Spent()) return std::nullopt;
        if (!covered) throw std::invalid_argument("FirstStrategyAtThreshold: no strategy reaches the threshold");
    }
    SetThreshold(threshold);

    // At each position the least column after which the rest can still be
    // completed with later columns. The witness's least column can; each
    // column before it is tried in turn: can the later columns complete
    // it? The first that can is the pick, and the columns found with it
    // the next witness.
    Set uncovered = Set::Low(ranks_.rows);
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
            core_.Witness().clear();
            const bool covered = core_.CanCover(uncovered.Without(core_.Cover(c - 1)), remaining,
                                                Set::Low(ranks_.columns).Without(Set::Low(c)));
            if (core_.Spent()) return std::nullopt;
            if (covered) {
                witness.clear();
                for (int w : core_.Witness()) witness.push_back(w + 1);
                witness.push_back(c);
                fillUp(witness, remaining + 1);
                break;
            }
        }
        const int pick = witness.front();
        chosen.push_back(pick);
        uncovered = uncovered.Without(core_.Cover(pick - 1));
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
