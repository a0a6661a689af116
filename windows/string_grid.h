// The grid of the training window: a view over the table of variables with a
// fixed header row and column, Delphi-like editing keys, and the red outline
// of the optimal columns painted as part of the grid.
#pragma once

#include <QPointer>
#include <QTableView>

#include <vector>

class QLineEdit;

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
    void CommitAndCloseEditor();
    [[nodiscard]] QLineEdit* Editor() const;

    // Outlines the given table columns (1-based) from the top of the header
    // row to the bottom of value row `rows`; an empty list removes them.
    void SetOutline(std::vector<int> columns, int rows);
    void ClearOutline() { SetOutline({}, 0); }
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
