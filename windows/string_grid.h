// The grid of the training window: a view over the table of variables with a
// fixed header row and column, Delphi-like editing keys, and the red outline
// of the optimal columns painted as part of the grid.
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <vector>

namespace gms {
class TVariableTable;
}

class QLineEdit;

// Cells of the table as a Qt model: model (row, column) is table cell
// (column + 1, row + 1); the header row and column are the header data.
class VariableTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VariableTableModel(gms::TVariableTable& table, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    [[nodiscard]] QString CornerText() const;
    // Shows the table again after a model operation changed it: counts
    // through row and column insertion and removal (so kept column widths
    // stay), then every text.
    void Refresh();

private:
    gms::TVariableTable& table_;
    int rows_ = 0;
    int columns_ = 0;
};

// The fixed header row or column: grey cells with a raised edge.
class FixedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FixedHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// Paints a fixed cell: grey face, raised edge, text 2 pixels in from the top left.
void PaintFixedCell(QPainter& painter, const QRect& rect, const QString& text, const QFont& font);

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

class StringGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int DefaultColumnWidth = 50; // without the grid line
    static constexpr int DefaultRowHeight = 24;
    static constexpr int GridLineWidth = 1;

    explicit StringGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // Editing mode: whenever the grid has the focus, its current cell is open for typing.
    void SetEditingMode(bool on);
    [[nodiscard]] bool EditingMode() const { return editingMode_; }
    // Closes an open editor, keeping its text in the cell.
    void CloseEditor();
    [[nodiscard]] QLineEdit* Editor() const;

    // Outlines the given table columns (1-based) from the top of the header
    // row to the bottom of value row `rows`; an empty list removes them.
    void SetOutline(std::vector<int> columns, int rows);
    [[nodiscard]] const std::vector<int>& OutlinedColumns() const { return outlineColumns_; }
    // The outline rectangles in the grid's own coordinates, before clipping.
    [[nodiscard]] std::vector<QRect> OutlineRects() const;
    // The part of the grid outlines may be painted on: the header row and the value area.
    [[nodiscard]] QRect OutlineClip() const;

    // Makes table column 1 the first visible non-fixed column.
    void ScrollToFirstColumn();

    // Typing never searches the cells: it edits the current one.
    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenEditor(bool caretAtEnd);
    // The grid always has a current cell; the first value cell when it has none.
    void EnsureCurrentCell();
    void UpdateOverlay();

    class Overlay;
    Overlay* overlay_ = nullptr;
    QPointer<QWidget> corner_;
    bool editingMode_ = false;
    std::vector<int> outlineColumns_;
    int outlineRows_ = 0;
};
