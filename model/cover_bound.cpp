#include "cover_bound.h"

#include <algorithm>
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

// Rounds without a better Lagrangian value before the step is halved.
constexpr int kPatience = 4;

} // namespace

template <int W>
void CoverBound<W>::Reset()
{
    std::fill(known_.begin(), known_.end(), 0);
}

// A row never weighed before starts at 1 / (the most open rows a column
// covering it covers): a feasible dual on its own, every load at most 1.
template <int W>
void CoverBound<W>::StartWeights(std::span<const Set> gains)
{
    bool all = true;
    for (int r : rows_) all = all && known_[static_cast<std::size_t>(r)];
    if (all) return;
    for (int r : rows_)
        if (!known_[static_cast<std::size_t>(r)]) step_[static_cast<std::size_t>(r)] = 0;
    for (int c : columns_) {
        const Set& gain = gains[static_cast<std::size_t>(c)];
        const double size = gain.Count();
        for (Set g = gain; g.Any();) {
            double& most = step_[static_cast<std::size_t>(g.PopLowest())];
            most = std::max(most, size);
        }
    }
    for (int r : rows_) {
        const auto row = static_cast<std::size_t>(r);
        if (known_[row]) continue;
        weight_[row] = step_[row] > 0 ? 1.0 / step_[row] : 1.0;
        known_[row] = 1;
    }
}

template <int W>
bool CoverBound<W>::ExactlyRefutes(std::span<const Set> gains, int j)
{
    double most = 0;
    for (int r : rows_) most = std::max(most, weight_[static_cast<std::size_t>(r)]);
    if (!(most > 0)) return false;
    // Weights up to 2^40: the sums of up to 1024 rows stay far below 2^63.
    const double scale = std::ldexp(1.0, 40) / most;
    certificate_.assign(weight_.size(), 0);
    std::int64_t total = 0;
    for (int r : rows_) {
        const auto row = static_cast<std::size_t>(r);
        certificate_[row] = static_cast<std::int64_t>(std::floor(weight_[row] * scale));
        total += certificate_[row];
    }
    exactLoad_.clear();
    for (int c : columns_) {
        std::int64_t load = 0;
        for (Set g = gains[static_cast<std::size_t>(c)]; g.Any();) load += certificate_[static_cast<std::size_t>(g.PopLowest())];
        exactLoad_.push_back(load);
    }
    return total > LargestSum(exactLoad_, j);
}

template <int W>
bool CoverBound<W>::Refutes(const Set& rows, const Set& columns, std::span<const Set> gains, int j, int rounds)
{
    if (rows.None()) return false;
    if (j <= 0) return true;
    if (weight_.empty()) {
        const auto n = static_cast<std::size_t>(Set::Capacity);
        weight_.assign(n, 0);
        known_.assign(n, 0);
        step_.assign(n, 0);
        best_.assign(n, 0);
    }
    rows_.clear();
    for (Set r = rows; r.Any();) rows_.push_back(r.PopLowest());
    columns_.clear();
    for (Set c = columns; c.Any();) columns_.push_back(c.PopLowest());
    if (static_cast<int>(columns_.size()) <= j) return false; // the loads of all columns carry every covered row
    StartWeights(gains);

    // Subgradient steps towards a Lagrangian value of j + 1, the step halved
    // whenever a few rounds bring no better value; the best weights stay.
    const double target = j + 1;
    double theta = 1.0;
    double bestValue = -1;
    int sinceBetter = 0;
    for (int round = 0;; ++round) {
        double total = 0;
        for (int r : rows_) total += weight_[static_cast<std::size_t>(r)];
        load_.clear();
        double over = 0;
        for (int c : columns_) {
            double load = 0;
            for (Set g = gains[static_cast<std::size_t>(c)]; g.Any();) load += weight_[static_cast<std::size_t>(g.PopLowest())];
            load_.push_back(load);
            over += std::max(0.0, load - 1);
        }
        const double value = total - over;
        if (value > bestValue) {
            bestValue = value;
            sinceBetter = 0;
            for (int r : rows_) best_[static_cast<std::size_t>(r)] = weight_[static_cast<std::size_t>(r)];
        } else if (++sinceBetter >= kPatience) {
            theta /= 2;
            sinceBetter = 0;
        }
        // The column loads are needed below, in their order: the test works on a copy.
        largest_.assign(load_.begin(), load_.end());
        if (LargestSum(largest_, j) < total * (1 - 1e-9) && ExactlyRefutes(gains, j)) return true;
        if (round >= rounds) break;

        // The subgradient: 1 less the overloaded columns covering the row.
        step_.assign(weight_.size(), 0);
        for (int r : rows_) step_[static_cast<std::size_t>(r)] = 1;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (load_[i] <= 1) continue;
            for (Set g = gains[static_cast<std::size_t>(columns_[i])]; g.Any();) step_[static_cast<std::size_t>(g.PopLowest())] -= 1;
        }
        double norm = 0;
        for (int r : rows_) {
            const auto row = static_cast<std::size_t>(r);
            if (weight_[row] <= 0 && step_[row] < 0) step_[row] = 0; // the weight stays at 0
            norm += step_[row] * step_[row];
        }
        if (norm == 0) break;
        const double move = theta * std::max(target - value, 1e-3) / norm;
        for (int r : rows_) {
            const auto row = static_cast<std::size_t>(r);
            weight_[row] = std::max(0.0, weight_[row] + move * step_[row]);
        }
    }
    for (int r : rows_) weight_[static_cast<std::size_t>(r)] = best_[static_cast<std::size_t>(r)];
    return false;
}

template class CoverBound<1>;
template class CoverBound<2>;
template class CoverBound<4>;
template class CoverBound<8>;
template class CoverBound<16>;

} // namespace gms
