// The names by which the program's texts call a table's value rows and
// columns: the header texts when the table has headers of its own (a road
// network's towns, a point set's places), else X1, X2, ... and Y1, Y2, ...
#pragma once

#include <string>
#include <vector>

namespace gms {

class TVariableTable;

class RowColumnNames {
public:
    // No names of its own: every row is "X<r>", every column "Y<c>".
    RowColumnNames() = default;
    // Rows[r - 1] and Columns[c - 1]; an empty text stands for no name of its own.
    RowColumnNames(std::vector<std::string> rows, std::vector<std::string> columns);

    // Row r (from 1): its own name, or "X<r>".
    [[nodiscard]] std::string Row(int r) const;
    // Column c (from 1): its own name, or "Y<c>".
    [[nodiscard]] std::string Column(int c) const;
    // The columns named (the table's M), own names or not.
    [[nodiscard]] int ColumnCount() const noexcept { return static_cast<int>(columns_.size()); }
    // Whether some row or column has a name of its own.
    [[nodiscard]] bool AnyOwn() const noexcept { return anyOwn_; }

private:
    std::vector<std::string> rows_;
    std::vector<std::string> columns_;
    bool anyOwn_ = false;
};

// The names of value rows 1..rows and columns 1..columns from the table's
// header column and row. A header is a name of its own unless it is empty
// or the one that forming ("3") or the automatic fill ("X3", "Y3") writes.
[[nodiscard]] RowColumnNames TableNames(const TVariableTable& table, int rows, int columns);

} // namespace gms
