// The straightforward evaluation, kept as the reference for the fast one:
// every strategy stored (k column numbers each), then visited one by one,
// row values by comparison, the guaranteed result as the true greatest row
// value, the optimum as the first least value.
#pragma once

#include "strategies.h"
#include "variable_table.h"

#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

namespace gms::reference {

struct Evaluation {
    std::uint64_t B = 0;
    long double V = 0;
    std::vector<long double> m;      // row values of strategy B
    std::vector<long double> values; // values[s - 1] for every strategy s
};

// The number of strategies, C(m, k), or nothing when it does not fit 64 bits;
// 0 when there is no strategy (k < 1, m < 1 or k > m).
inline std::optional<std::uint64_t> StrategyCount(int m, int k)
{
    if (m < 1 || k < 1 || k > m) return 0;
    std::uint64_t count = 1; // C(m, i) after step i
    for (int i = 0; i < k; ++i) {
        // C(m, i + 1) = C(m, i) * (m - i) / (i + 1), kept exact by cancelling first.
        const std::uint64_t divisor = static_cast<std::uint64_t>(i + 1);
        const std::uint64_t common = std::gcd(count, divisor);
        const std::uint64_t factor = static_cast<std::uint64_t>(m - i) / (divisor / common);
        if (__builtin_mul_overflow(count / common, factor, &count)) return std::nullopt;
    }
    return count;
}

// All strategies of size k over columns 1..m, in lexicographic order, by the recursion over positions.
inline void Enumerate(int m, int k, int position, std::vector<int>& current, std::vector<int>& out)
{
    const int from = position == 0 ? 1 : current[static_cast<std::size_t>(position - 1)] + 1;
    for (int c = from; c <= m - k + position + 1; ++c) {
        current[static_cast<std::size_t>(position)] = c;
        if (position + 1 == k) out.insert(out.end(), current.begin(), current.end());
        else Enumerate(m, k, position + 1, current, out);
    }
}

inline std::vector<int> StoredStrategies(int m, int k)
{
    std::vector<int> out;
    if (k < 1 || k > m) return out;
    std::vector<int> current(static_cast<std::size_t>(k));
    Enumerate(m, k, 0, current, out);
    return out;
}

// The least value of row r among the k columns, by comparison in the order of the columns.
inline long double RowValue(const ValueMatrix& a, int r, const int* columns, int k)
{
    long double rowValue = a.At(r, columns[0]);
    for (int i = 0; i < k; ++i)
        if (a.At(r, columns[i]) < rowValue) rowValue = a.At(r, columns[i]);
    return rowValue;
}

// The guaranteed result of the k columns: the greatest row value.
inline long double StrategyValue(const ValueMatrix& a, const int* columns, int k)
{
    long double worst = 0;
    for (int r = 1; r <= a.Rows(); ++r) {
        const long double rowValue = RowValue(a, r, columns, k);
        if (r == 1 || rowValue > worst) worst = rowValue;
    }
    return worst;
}

inline Evaluation Evaluate(const ValueMatrix& a, const std::vector<int>& stored, int k, bool keepValues = true)
{
    Evaluation result;
    const std::size_t count = stored.size() / static_cast<std::size_t>(k);
    if (keepValues) result.values.reserve(count);
    long double best = 0;
    for (std::size_t s = 0; s < count; ++s) {
        const long double worst = StrategyValue(a, stored.data() + s * static_cast<std::size_t>(k), k);
        if (keepValues) result.values.push_back(worst);
        if (s == 0 || worst < best) {
            best = worst;
            result.B = s + 1;
        }
    }
    if (count == 0) return result;
    const int* columns = stored.data() + (result.B - 1) * static_cast<std::size_t>(k);
    for (int r = 1; r <= a.Rows(); ++r) result.m.push_back(RowValue(a, r, columns, k));
    result.V = best;
    return result;
}

// The optimum over strategies of size k of columns 1..m, visited in
// lexicographic order one at a time without storing them: for tables whose
// strategies would not fit the memory as a list.
inline Evaluation EvaluateUnstored(const ValueMatrix& a, int m, int k)
{
    Evaluation result;
    std::vector<int> columns(static_cast<std::size_t>(k));
    std::vector<int> best;
    for (int d = 0; d < k; ++d) columns[static_cast<std::size_t>(d)] = d + 1;
    for (std::uint64_t s = 1;; ++s) {
        const long double worst = StrategyValue(a, columns.data(), k);
        if (s == 1 || worst < result.V) {
            result.V = worst;
            result.B = s;
            best = columns;
        }
        int d = k - 1;
        while (d >= 0 && columns[static_cast<std::size_t>(d)] == m - (k - 1 - d)) --d;
        if (d < 0) break;
        ++columns[static_cast<std::size_t>(d)];
        for (int e = d + 1; e < k; ++e) columns[static_cast<std::size_t>(e)] = columns[static_cast<std::size_t>(e - 1)] + 1;
    }
    for (int r = 1; r <= a.Rows(); ++r) result.m.push_back(RowValue(a, r, best.data(), k));
    return result;
}

} // namespace gms::reference
