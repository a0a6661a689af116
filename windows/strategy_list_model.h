// The lines of the strategy list, built on demand from the strategy list:
// strategies 1..min(S, 29999), one line each.
#pragma once

#include "strategies.h"

#include <QAbstractListModel>

class StrategyListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The height of one line in the list box, in pixels (the form file's item height).
    static constexpr int LineHeight = 13;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    void Show(const gms::TStrategyList& strategies);
    void Clear();

private:
    gms::TStrategyList strategies_;
    int lines_ = 0;
};
