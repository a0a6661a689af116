/*
 * Keeps cell texts in a grid that grows on demand, separate from the counts that say how much of
 * it is shown, and forms, reads, clears and compares such tables. FormTable sets N and M in the
 * model state together with the table's counts; ReadValues later walks the cells by that N and M,
 * not by the counts, and turns their texts into numbers. Cell and SetCell check the kept extent
 * alone, so cells beyond the counts can still be read and written.
 */
#include "variable_table.h"

#include "model_error.h"
#include "model_state.h"
#include "number_text.h"

#include <algorithm>
#include <utility>

namespace gms {

namespace {
// Cell returns a reference, so the empty text has to be an object that outlives the call.
const std::string kEmpty;

int ParseSide(std::string_view text, const char* what)
{
    const int value = ParseInteger(text);
    if (value < 1 || value > MaxFormSide)
        throw ModelError(std::string("Число ") + what + " должно быть от 1 до " + std::to_string(MaxFormSide)
                         + ", а задано " + std::to_string(value));
    return value;
}
} // namespace

TVariableTable::TVariableTable(int columnCount, int rowCount)
{
    SetColumnCount(columnCount);
    SetRowCount(rowCount);
}

void TVariableTable::SetColumnCount(int count) { columnCount_ = std::max(count, 0); }

void TVariableTable::SetRowCount(int count) { rowCount_ = std::max(count, 0); }

const std::string& TVariableTable::Cell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= keptColumns_ || row >= keptRows_) return kEmpty;
    return cells_[static_cast<std::size_t>(column) * static_cast<std::size_t>(keptRows_)
                  + static_cast<std::size_t>(row)];
}

void TVariableTable::SetCell(int column, int row, std::string text)
{
    if (column < 0 || row < 0) return;
    if (column >= keptColumns_ || row >= keptRows_) {
        if (text.empty()) return; // an unwritten cell already reads as empty
        // This may change keptRows_, so the offset below must be computed afterwards.
        Reserve(column + 1, row + 1);
    }
    cells_[static_cast<std::size_t>(column) * static_cast<std::size_t>(keptRows_)
           + static_cast<std::size_t>(row)] = std::move(text);
}

// Growth replaces the storage, so references obtained from Cell do not survive it.
void TVariableTable::Reserve(int columns, int rows)
{
    if (columns <= keptColumns_ && rows <= keptRows_) return;
    // Grow geometrically so that filling a large table cell by cell stays linear.
    const int newColumns = columns > keptColumns_ ? std::max(columns, keptColumns_ + keptColumns_ / 2) : keptColumns_;
    // Asking for 11 rows with 10 kept gives max(11, 15) = 15; a side that is already long enough
    // stays as it is.
    const int newRows = rows > keptRows_ ? std::max(rows, keptRows_ + keptRows_ / 2) : keptRows_;
    std::vector<std::string> grown(static_cast<std::size_t>(newColumns) * static_cast<std::size_t>(newRows));
    // Offsets depend on the kept row count: when it grows from 4 to 6, cell (2, 1) goes from 9 to
    // 13, so each text is moved separately.
    for (int c = 0; c < keptColumns_; ++c)
        for (int r = 0; r < keptRows_; ++r)
            grown[static_cast<std::size_t>(c) * static_cast<std::size_t>(newRows) + static_cast<std::size_t>(r)] =
                std::move(cells_[static_cast<std::size_t>(c) * static_cast<std::size_t>(keptRows_)
                                 + static_cast<std::size_t>(r)]);
    cells_ = std::move(grown);
    keptColumns_ = newColumns;
    keptRows_ = newRows;
}

void FormTable(TVariableTable& table, TModelState& state, std::string_view xText, std::string_view yText)
{
    // Both sides are parsed before the table is touched, so a refused x or y leaves its cells and
    // counts unchanged.
    state.N = ParseSide(xText, "строк x");
    state.M = ParseSide(yText, "столбцов y");
    const int n = state.N;
    const int m = state.M;
    table.SetColumnCount(m + 1);
    table.SetRowCount(n + 1);
    // Room for the whole table with the result column and row at once, so
    // that neither filling it nor the first evaluation moves the kept texts.
    table.Reserve(m + 2, n + 2);
    for (int c = 1; c <= m; ++c) table.SetCell(c, 0, std::to_string(c));
    for (int r = 1; r <= n; ++r) table.SetCell(0, r, std::to_string(r));
    for (int c = 1; c <= m; ++c)
        for (int r = 1; r <= n; ++r) table.SetCell(c, r, "-");
    table.SetCell(0, 0, "X\\Y");
}

ValueMatrix ReadValues(const TVariableTable& table, const TModelState& state, std::string_view decimalSeparator)
{
    // A negative side becomes 0 here, since its cast to an unsigned size would ask for a huge
    // matrix.
    ValueMatrix values(std::max(state.N, 0), std::max(state.M, 0));
    for (int c = 1; c <= values.Columns(); ++c)
        for (int r = 1; r <= values.Rows(); ++r) {
            const std::string& text = table.Cell(c, r);
            if (text == "-") {
                values.Set(r, c, NoLinkValue);
                continue;
            }
            try {
                values.Set(r, c, ParseNumber(text, decimalSeparator));
            } catch (const ModelError& error) {
                // Rethrown with the column and row, which ParseNumber is not given.
                throw CellError(error.Message(), c, r);
            }
        }
    return values;
}

void ClearTable(TVariableTable& table)
{
    for (int c = 1; c < table.ColumnCount(); ++c)
        for (int r = 1; r < table.RowCount(); ++r) table.SetCell(c, r, std::string());
}

bool SameCells(const TVariableTable& a, const TVariableTable& b)
{
    // Cells outside the kept extent read as empty, so without this check a table could equal a
    // larger one whose extra cells are blank.
    if (a.ColumnCount() != b.ColumnCount() || a.RowCount() != b.RowCount()) return false;
    for (int c = 0; c < a.ColumnCount(); ++c)
        for (int r = 0; r < a.RowCount(); ++r)
            if (a.Cell(c, r) != b.Cell(c, r)) return false;
    return true;
}

} // namespace gms
