/*
 * Serves a list view from its own strategy list, making each line's text only when asked. Show and
 * Clear change the list and its line count together inside a model reset, so views do not see them
 * disagree.
 */
#include "strategy_list_model.h"

#include "qt_text.h"

int StrategyListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lines_; }

QVariant StrategyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= lines_ || role != Qt::DisplayRole) return {};
    // Rows count from 0, strategies from 1: row 0 shows strategy 1.
    return ToQString(strategies_.Text(static_cast<std::uint64_t>(index.row()) + 1));
}

void StrategyListModel::Show(const gms::TStrategyList& strategies)
{
    beginResetModel();
    strategies_ = strategies;
    lines_ = static_cast<int>(strategies.ListedCount());
    endResetModel();
}

void StrategyListModel::Clear()
{
    beginResetModel();
    strategies_ = gms::TStrategyList();
    lines_ = 0;
    endResetModel();
}
