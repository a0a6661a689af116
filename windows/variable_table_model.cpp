/*
 * Serves a table to Qt views by shifting each index by one past the fixed row and column. Texts
 * are read from table_ on request, while rows_ and columns_ hold the size last announced to the
 * views. An edit through setData() leaves that size alone and reports a single cell. Apply() ends
 * in Resync(), which first announces the difference in size and then refreshes the texts.
 */
#include "variable_table_model.h"

#include "qt_text.h"

#include <algorithm>

// table_ is declared before the counts, so it is already built when they are read from it. The
// fixed row and column are left out, and a table without either gives 0, not -1.
VariableTableModel::VariableTableModel(QObject* parent)
    : QAbstractTableModel(parent), rows_(std::max(table_.RowCount() - 1, 0)),
      columns_(std::max(table_.ColumnCount() - 1, 0))
{
}

QString VariableTableModel::CornerText() const { return ToQString(table_.Cell(0, 0)); }

int VariableTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int VariableTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant VariableTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return ToQString(table_.Cell(index.column() + 1, index.row() + 1));
}

bool VariableTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    std::string text = value.toString().toStdString();
    const int column = index.column() + 1;
    const int row = index.row() + 1;
    // Unchanged text counts as success but sends no signal.
    if (table_.Cell(column, row) == text) return true;
    // CellEdited carries the old text, so it is copied before SetCell() replaces it.
    std::string before = table_.Cell(column, row);
    table_.SetCell(column, row, std::move(text));
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit CellEdited(column, row, before);
    emit TableChanged();
    return true;
}

QVariant VariableTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The tool tip tells a name in full where the header is too narrow for it.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const std::string& text = orientation == Qt::Horizontal ? table_.Cell(section + 1, 0) : table_.Cell(0, section + 1);
    if (role == Qt::ToolTipRole && text.empty()) return {};
    return ToQString(text);
}

Qt::ItemFlags VariableTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void VariableTableModel::Resync(bool operationReturned)
{
    const int rows = std::max(table_.RowCount() - 1, 0);
    const int columns = std::max(table_.ColumnCount() - 1, 0);
    // Size changes are announced at the end: going from 3 to 5 columns inserts 3 to 4, going back
    // removes 3 to 4. Qt needs the count to change between the begin and end calls.
    if (columns > columns_) {
        beginInsertColumns({}, columns_, columns - 1);
        columns_ = columns;
        endInsertColumns();
    } else if (columns < columns_) {
        beginRemoveColumns({}, columns, columns_ - 1);
        columns_ = columns;
        endRemoveColumns();
    }
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    // Equal counts can still hide new texts, so everything is refreshed. Without the guards an
    // empty table would give a last index of -1.
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    if (operationReturned) emit OperationApplied();
    emit TableChanged();
}
