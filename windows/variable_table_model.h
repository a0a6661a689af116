// The training window's table of variables as a Qt table model. The adapter
// owns the table and is the only way to change it:
//
//   - a model operation runs on the table through Apply(), which shows the
//     table again afterwards, also when the operation throws;
//   - the grid's editor writes one cell through setData().
//
// Views read the table through the usual model roles: model (row, column) is
// table cell (column + 1, row + 1); the header row and column are the header
// data and the corner cell is CornerText().
#pragma once

#include "variable_table.h"

#include <QAbstractTableModel>

#include <utility>

class VariableTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VariableTableModel(QObject* parent = nullptr);

    [[nodiscard]] const gms::TVariableTable& Table() const noexcept { return table_; }

    // Runs operation(table) and returns what it returns. Afterwards the views
    // show the table again (counts through row and column insertion and
    // removal, so kept column widths stay, then every text) and the signals
    // below are sent, whether the operation returned or threw; an exception
    // goes on to the caller.
    template <typename Operation>
    decltype(auto) Apply(Operation&& operation)
    {
        struct AfterOperation {
            VariableTableModel& model;
            int exceptions = std::uncaught_exceptions();
            ~AfterOperation() { model.Resync(std::uncaught_exceptions() == exceptions); }
        } after{*this};
        return std::forward<Operation>(operation)(table_);
    }

    [[nodiscard]] QString CornerText() const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A model operation ran on the table and returned: the table may be a new one.
    void OperationApplied();
    // The table may have changed: after every Apply(), also one that threw,
    // and after each edit of a cell.
    void TableChanged();

private:
    void Resync(bool operationReturned);

    gms::TVariableTable table_;
    int rows_ = 0;    // the counts the views know
    int columns_ = 0;
};
