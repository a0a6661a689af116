// The numbers of a table's value cells, and what a choice of columns
// guarantees on them.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace gms {

// The numbers of the table's value cells, A(r, c) with r = 1..Rows(), c = 1..Columns().
class ValueMatrix {
public:
    ValueMatrix() = default;
    ValueMatrix(int rows, int columns)
        : rows_(rows), columns_(columns),
          values_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.0L) {}

    [[nodiscard]] int Rows() const noexcept { return rows_; }
    [[nodiscard]] int Columns() const noexcept { return columns_; }
    [[nodiscard]] long double At(int row, int column) const { return values_[Index(row, column)]; }
    void Set(int row, int column, long double value) { values_[Index(row, column)] = value; }

private:
    [[nodiscard]] std::size_t Index(int row, int column) const
    {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_)
             + static_cast<std::size_t>(column - 1);
    }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<long double> values_;
};

// The least value of the row (1-based) among the given columns.
[[nodiscard]] long double RowValue(const ValueMatrix& numbers, int row, std::span<const int> columns);
// The guaranteed result of the given columns on the numbers: the greatest row value.
[[nodiscard]] long double GuaranteedResult(const ValueMatrix& numbers, std::span<const int> columns);

} // namespace gms
