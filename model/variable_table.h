// The table of variables: cell texts with a header row and a header column.
#pragma once

#include "value_matrix.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gms {

struct TModelState;

// The number a cell holding exactly "-" stands for: no link.
inline constexpr long double NoLinkValue = 999999999.0L;
// The largest number of X rows and of Y columns that the computation accepts:
// every table that can be formed.
inline constexpr int MaxTableSide = 1000;
// The largest x and y that a table can be formed with.
inline constexpr int MaxFormSide = 1000;

// Cell texts addressed (column, row), both from 0; column 0 and row 0 are the
// headers. Every text ever written is kept, also beyond the current counts:
// lowering a count hides cells, raising it shows their kept texts again.
class TVariableTable {
public:
    TVariableTable() = default;
    TVariableTable(int columnCount, int rowCount);

    [[nodiscard]] int ColumnCount() const noexcept { return columnCount_; }
    [[nodiscard]] int RowCount() const noexcept { return rowCount_; }
    void SetColumnCount(int count);
    void SetRowCount(int count);

    // The cell's text; the empty text for a cell never written (or outside the grid).
    [[nodiscard]] const std::string& Cell(int column, int row) const;
    void SetCell(int column, int row, std::string text);
    // Room for the texts of `columns` x `rows` cells from (0, 0): writing
    // them later moves no kept text. Changes no cell and no count.
    void Reserve(int columns, int rows);

private:
    int columnCount_ = 6;
    int rowCount_ = 6;
    // Kept texts, column-major over the extent ever written.
    int keptColumns_ = 0;
    int keptRows_ = 0;
    std::vector<std::string> cells_;
};

// "Сформировать таблицу": N and M from the x and y texts, then a table of
// M + 1 columns and N + 1 rows with numbered headers and "-" in every value
// cell. N is stored as soon as it is read; a failure on y leaves it.
void FormTable(TVariableTable& table, TModelState& state, std::string_view xText, std::string_view yText);

// The numbers of the value cells 1..M x 1..N (N and M of the model state),
// "-" read as NoLinkValue; the first cell that is no number (column by
// column, each from the top) throws a CellError naming it.
[[nodiscard]] ValueMatrix ReadValues(const TVariableTable& table, const TModelState& state,
                                      std::string_view decimalSeparator);

// "Очистить всё": empties every non-header cell within the counts.
void ClearTable(TVariableTable& table);

// Whether two tables show the same: the same counts and the same texts in
// every cell within them, headers included (kept texts beyond the counts do
// not count).
[[nodiscard]] bool SameCells(const TVariableTable& a, const TVariableTable& b);

} // namespace gms
