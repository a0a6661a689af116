/*
 * Takes the least value among the chosen columns in each row, then the greatest of those: rows (3,
 * 1) and (2, 5) give 1 and 2, so the result is 2.
 */
#include "value_matrix.h"

#include <algorithm>
#include <stdexcept>

namespace gms {

long double RowValue(const ValueMatrix& numbers, int row, std::span<const int> columns)
{
    // Needs a non-empty choice, which GuaranteedResult checks first.
    long double value = numbers.At(row, columns.front());
    for (int c : columns) value = std::min(value, numbers.At(row, c));
    return value;
}

long double GuaranteedResult(const ValueMatrix& numbers, std::span<const int> columns)
{
    if (columns.empty() || numbers.Rows() < 1)
        throw std::out_of_range("GuaranteedResult: needs a row and a column");
    long double worst = RowValue(numbers, 1, columns);
    for (int r = 2; r <= numbers.Rows(); ++r) worst = std::max(worst, RowValue(numbers, r, columns));
    return worst;
}

} // namespace gms
