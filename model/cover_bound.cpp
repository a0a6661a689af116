#include "cover_bound.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace gms {

namespace {

// The sum of the j largest of `values` (all of them when fewer); reorders them.
template <typename T>
T LargestSum(std::vector<T>& values, int j)
{
    const auto take = static_cast<std::ptrdiff_t>(std::min<std::size_t>(values.size(), static_cast<std::size_t>(j)));
    std::nth_element(values.begin(), values.begin() + take - (take > 0 ? 1 : 0), values.end(), std::greater<>());
    T sum = 0;
    for (std::ptrdiff_t i = 0; i < take; ++i) sum += values[static_cast<std::size_t>(i)];
    return sum;
}

// Calls f(i) for each member of the set, lowest first, word by word.
template <int W, typename F>
void ForEachMember(const BitSet<W>& set, F&& f)
{
    for (int i = 0; i < W; ++i)
        for (std::uint64_t x = set.w[static_cast<std::size_t>(i)]; x != 0; x &= x - 1) f(64 * i + std::countr_zero(x));
}

// The weights of the rows at `places`, summed on four lanes: one chain of
// additions would wait for each sum before the next.
double SumAt(const std::vector<double>& weights, const int* places, const int* end)
{
    double lane[4] = {0, 0, 0, 0};
    for (; end - places >= 4; places += 4) {
        lane[0] += weights[static_cast<std::size_t>(places[0])];
        lane[1] += weights[static_cast<std::size_t>(places[1])];
        lane[2] += weights[static_cast<std::size_t>(places[2])];
        lane[3] += weights[static_cast<std::size_t>(places[3])];
    }
    for (; places != end; ++places) lane[0] += weights[static_cast<std::size_t>(*places)];
    return (lane[0] + lane[1]) + (lane[2] + lane[3]);
}

// Rounds without a better Lagrangian value before the step is halved, and
// the step at which the rounds stop (the value no longer moves).
constexpr int kPatience = 4;
constexpr double kLeastStep = 1.0 / 64;

} // namespace

template <int W>
void CoverBound<W>::Reset()
{
    std::fill(known_.begin(), known_.end(), 0);
}

// A row never weighed before starts at 1 / (the most open rows a column
// covering it covers): a feasible dual on its own, every load at most 1.
template <int W>
void CoverBound<W>::StartWeights()
{
    const std::size_t n = rows_.size();
    for (std::size_t i = 0; i < n; ++i) weight_[i] = known_[static_cast<std::size_t>(rows_[i])] ? stored_[static_cast<std::size_t>(rows_[i])] : 0;
    std::vector<double>& most = step_;
    most.assign(n, 0);
    for (std::size_t c = 0; c + 1 < start_.size(); ++c) {
        const double size = start_[c + 1] - start_[c];
        for (int at = start_[c]; at < start_[c + 1]; ++at) most[static_cast<std::size_t>(incidence_[static_cast<std::size_t>(at)])] = std::max(most[static_cast<std::size_t>(incidence_[static_cast<std::size_t>(at)])], size);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto row = static_cast<std::size_t>(rows_[i]);
        if (known_[row]) continue;
        weight_[i] = most[i] > 0 ? 1.0 / most[i] : 1.0;
    }
}

template <int W>
bool CoverBound<W>::ExactlyRefutes(int j)
{
    double most = 0;
    for (double w : weight_) most = std::max(most, w);
    if (!(most > 0)) return false;
    // Weights up to 2^40: the sums of up to 1024 rows stay far below 2^63.
    const double scale = std::ldexp(1.0, 40) / most;
    exactWeight_.resize(rows_.size());
    std::int64_t total = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        exactWeight_[i] = static_cast<std::int64_t>(std::floor(weight_[i] * scale));
        total += exactWeight_[i];
    }
    exactLoad_.clear();
    for (std::size_t c = 0; c + 1 < start_.size(); ++c) {
        std::int64_t load = 0;
        for (int at = start_[c]; at < start_[c + 1]; ++at) load += exactWeight_[static_cast<std::size_t>(incidence_[static_cast<std::size_t>(at)])];
        exactLoad_.push_back(load);
    }
    if (total <= LargestSum(exactLoad_, j)) return false;
    certificate_.assign(static_cast<std::size_t>(Set::Capacity), 0);
    for (std::size_t i = 0; i < rows_.size(); ++i) certificate_[static_cast<std::size_t>(rows_[i])] = exactWeight_[i];
    return true;
}

// Whether the j largest loads sum to less than `total`. Any j loads sum to
// at most as much as the j largest: those that were the largest in the round
// before usually still reach the total, and then no selection is needed.
template <int W>
bool CoverBound<W>::LargestLoadsBelow(double total, int j)
{
    const std::size_t take = std::min<std::size_t>(load_.size(), static_cast<std::size_t>(j));
    double some = 0;
    for (std::size_t i = 0; i < take; ++i) some += load_[static_cast<std::size_t>(top_[i])];
    if (some >= total) return false;
    std::nth_element(top_.begin(), top_.begin() + static_cast<std::ptrdiff_t>(take) - 1, top_.end(),
                     [this](int a, int b) { return load_[static_cast<std::size_t>(a)] > load_[static_cast<std::size_t>(b)]; });
    double largest = 0;
    for (std::size_t i = 0; i < take; ++i) largest += load_[static_cast<std::size_t>(top_[i])];
    return largest < total;
}

template <int W>
bool CoverBound<W>::Refutes(const Set& rows, const Set& columns, std::span<const Set> gains, int j, int rounds)
{
    if (rows.None()) return false;
    if (j <= 0) return true;
    if (stored_.empty()) {
        stored_.assign(static_cast<std::size_t>(Set::Capacity), 0);
        known_.assign(static_cast<std::size_t>(Set::Capacity), 0);
        place_.assign(static_cast<std::size_t>(Set::Capacity), 0);
        columnLoad_.assign(static_cast<std::size_t>(Set::Capacity), 0);
    }
    // The open rows by place, and the places each column covers.
    rows_.clear();
    ForEachMember(rows, [this](int row) {
        place_[static_cast<std::size_t>(row)] = static_cast<int>(rows_.size());
        rows_.push_back(row);
    });
    start_.assign(1, 0);
    incidence_.clear();
    ForEachMember(columns, [&](int c) {
        ForEachMember(gains[static_cast<std::size_t>(c)],
                      [this](int row) { incidence_.push_back(place_[static_cast<std::size_t>(row)]); });
        start_.push_back(static_cast<int>(incidence_.size()));
    });
    const std::size_t n = rows_.size();
    const std::size_t m = start_.size() - 1;
    if (m <= static_cast<std::size_t>(j)) return false; // all columns together carry every covered row
    weight_.resize(n);
    StartWeights();

    // Subgradient steps towards a Lagrangian value of j + 1, the step halved
    // whenever a few rounds bring no better value; the best weights stay.
    const double target = j + 1;
    double theta = 1.0;
    double bestValue = -1;
    int sinceBetter = 0;
    best_.resize(n);
    load_.resize(m);
    top_.resize(m);
    for (std::size_t c = 0; c < m; ++c) top_[c] = static_cast<int>(c);
    bool refuted = false;
    for (int round = 0;; ++round) {
        double total = 0;
        for (double w : weight_) total += w;
        double over = 0;
        double loads = 0;
        for (std::size_t c = 0; c < m; ++c) {
            const double load = SumAt(weight_, incidence_.data() + start_[c], incidence_.data() + start_[c + 1]);
            load_[c] = load;
            loads += load;
            over += std::max(0.0, load - 1);
        }
        const double value = total - over;
        if (value > bestValue) {
            bestValue = value;
            sinceBetter = 0;
            best_ = weight_;
        } else if (++sinceBetter >= kPatience) {
            theta /= 2;
            sinceBetter = 0;
        }
        // The j largest loads are at least j times the mean load: only below
        // that are they worth finding (on a copy: the loads are needed below).
        const bool mayRefute = loads * j < total * static_cast<double>(m);
        if (mayRefute && LargestLoadsBelow(total * (1 - 1e-9), j) && ExactlyRefutes(j)) {
            refuted = true;
            break;
        }
        if (round >= rounds || theta < kLeastStep) break;

        // The subgradient: 1 less the overloaded columns covering the row.
        step_.assign(n, 1);
        for (std::size_t c = 0; c < m; ++c) {
            if (load_[c] <= 1) continue;
            for (int at = start_[c]; at < start_[c + 1]; ++at) step_[static_cast<std::size_t>(incidence_[static_cast<std::size_t>(at)])] -= 1;
        }
        double norm = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (weight_[i] <= 0 && step_[i] < 0) step_[i] = 0; // the weight stays at 0
            norm += step_[i] * step_[i];
        }
        if (norm == 0) break;
        const double move = theta * std::max(target - value, 1e-3) / norm;
        for (std::size_t i = 0; i < n; ++i) weight_[i] = std::max(0.0, weight_[i] + move * step_[i]);
    }
    const std::vector<double>& keep = refuted ? weight_ : best_;
    for (std::size_t i = 0; i < n; ++i) {
        stored_[static_cast<std::size_t>(rows_[i])] = keep[i];
        known_[static_cast<std::size_t>(rows_[i])] = 1;
    }
    if (!refuted) {
        std::size_t place = 0;
        ForEachMember(columns, [&](int c) {
            columnLoad_[static_cast<std::size_t>(c)] =
                SumAt(best_, incidence_.data() + start_[place], incidence_.data() + start_[place + 1]);
            ++place;
        });
    }
    return refuted;
}

template class CoverBound<1>;
template class CoverBound<2>;
template class CoverBound<4>;
template class CoverBound<8>;
template class CoverBound<16>;

} // namespace gms
