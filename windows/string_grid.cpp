#include "string_grid.h"

#include "variable_table_model.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include <algorithm>

namespace {

const QColor kFixedColor(160, 160, 164);
const QColor kOutlineColor(255, 0, 0);
constexpr int kOutlineWidth = 2;
const QColor kSecondOutlineColor(0, 0, 255);
// The bar of a marked cell: dark enough on white, bright enough on a dark base.
const QColor kMarkColor(230, 120, 0);
constexpr int kMarkWidth = 4;
// The frame of the current cell while the grid has the focus, inside the cell.
constexpr int kFocusFrameWidth = 2;

// ---------------------------------------------------------------- fixed cells

// Paints a fixed cell: grey face, raised edge, text 2 pixels in from the top left.
void PaintFixedCell(QPainter& painter, const QRect& rect, const QString& text, const QFont& font)
{
    painter.save();
    // The cell without its grid line (right and bottom pixel).
    const QRect face(rect.x(), rect.y(), rect.width() - StringGrid::GridLineWidth,
                     rect.height() - StringGrid::GridLineWidth);
    painter.fillRect(rect, Qt::black);
    painter.fillRect(face, kFixedColor);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(face.topLeft(), face.topRight());
    painter.drawLine(face.topLeft(), face.bottomLeft());
    painter.setPen(QColor(105, 105, 105));
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());
    painter.setClipRect(face);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(face.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

// The fixed header row or column: grey cells with a raised edge.
class FixedHeader : public QHeaderView {
public:
    explicit FixedHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

FixedHeader::FixedHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(1);
    // Beyond the last cell the grid shows its white background, as the value area does.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Button, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

void FixedHeader::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), Qt::white);
    }
    QHeaderView::paintEvent(event);
}

void FixedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const QString text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                                 : QString();
    PaintFixedCell(*painter, rect, text, font());
}

// ---------------------------------------------------------------- cells

// What a screen reader calls a value cell: its row and column by their
// headers' texts (by their numbers where a header is empty).
QString CellName(const QModelIndex& index)
{
    const QAbstractItemModel* model = index.model();
    QString row = model->headerData(index.row(), Qt::Vertical).toString();
    QString column = model->headerData(index.column(), Qt::Horizontal).toString();
    if (row.isEmpty()) row = QString::number(index.row() + 1);
    if (column.isEmpty()) column = QString::number(index.column() + 1);
    return QStringLiteral("Строка %1, столбец %2").arg(row, column);
}

// The value cells: single-line text 2 pixels in from the top left, selection
// colours except on the focused current cell, a frameless line editor that
// writes every change at once.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool current = view && view->currentIndex() == index;
    const bool focused = view && view->hasFocus();
    const bool selected = option.state.testFlag(QStyle::State_Selected);

    painter->save();
    QColor background = option.palette.color(QPalette::Base);
    QColor foreground = option.palette.color(QPalette::Text);
    if (selected && !(current && focused)) {
        background = option.palette.color(QPalette::Active, QPalette::Highlight);
        foreground = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    painter->fillRect(option.rect, background);
    painter->setClipRect(option.rect);
    painter->setPen(foreground);
    QFont font = option.font;
    int textLeft = 2;
    const auto* grid = qobject_cast<const StringGrid*>(option.widget);
    if (grid && grid->IsMarked(index)) {
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), kMarkWidth, option.rect.height() - 1), kMarkColor);
        font.setBold(true);
        textLeft = kMarkWidth + 3;
    }
    painter->setFont(font);
    painter->drawText(option.rect.adjusted(textLeft, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    if (current && focused) {
        // The focus frame is the grid's own: the style draws one only after a
        // key has moved the focus, and a click or a computation would leave
        // the current cell unmarked.
        const QRect cell = option.rect;
        QPen frame(option.palette.color(QPalette::Active, QPalette::Highlight), kFocusFrameWidth);
        frame.setJoinStyle(Qt::MiterJoin);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        const double half = kFocusFrameWidth / 2.0;
        painter->drawRect(QRectF(cell).adjusted(half, half, -half, -half));
    }
    painter->restore();
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(option.font);
    // The text where the cell draws it, 2 pixels in from the top left (the
    // line edit keeps 2 pixels at the sides and 1 above of its own), so that
    // it does not move when typing begins.
    editor->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    editor->setTextMargins(0, 1, 0, 0);
    // Named before the view focuses it, so that the focus event announces the cell.
    editor->setAccessibleName(CellName(index));
    // Every change typed is at once the cell's text.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] { emit const_cast<CellDelegate*>(this)->commitData(editor); });
    return editor;
}

// Return and Enter in an open editor commit and close it at once. The base
// class queues that for Return (so that an editor may fix up its input
// first, which a line edit without a validator never needs); a Tab or another
// Return that arrives before the queued call has closed the editor already,
// and the queued commit then reaches the view for an editor it no longer has.
bool CellDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& /*index*/) const
{
    editor->setGeometry(option.rect.adjusted(0, 0, -1, -1));
}

} // namespace

// ---------------------------------------------------------------- outline overlay

class StringGrid::Overlay : public QWidget {
public:
    explicit Overlay(StringGrid* grid) : QWidget(grid), grid_(grid)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const std::vector<QRect> rects = grid_->OutlineRects();
        const std::vector<QRect> second = grid_->SecondOutlineRects();
        if (rects.empty() && second.empty()) return;
        QPainter painter(this);
        painter.setClipRect(grid_->OutlineClip());
        painter.setBrush(Qt::NoBrush);
        QPen pen(kOutlineColor, kOutlineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        const double half = kOutlineWidth / 2.0;
        for (const QRect& r : rects) painter.drawRect(QRectF(r).adjusted(half, half, -half, -half));
        // Over the first: on a column in both, red shows between the blue dashes.
        QPen dashed(kSecondOutlineColor, kOutlineWidth);
        dashed.setDashPattern({3, 3}); // in pen widths: dashes and gaps of 6 pixels
        dashed.setJoinStyle(Qt::MiterJoin);
        painter.setPen(dashed);
        for (const QRect& r : second) painter.drawRect(QRectF(r).adjusted(half, half, -half, -half));
    }

private:
    StringGrid* grid_;
};

// ---------------------------------------------------------------- grid

StringGrid::StringGrid(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));
    horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth + GridLineWidth);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight + GridLineWidth);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(DefaultRowHeight + GridLineWidth);
    verticalHeader()->setFixedWidth(DefaultColumnWidth + GridLineWidth);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setCornerButtonEnabled(false);

    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    // The open editor in the value cells' white and black too: the grid's
    // style sheet, not its palette, decides a line edit's colours inside it.
    setStyleSheet(QStringLiteral("QTableView { gridline-color: #c0c0c0; }"
                                 "QTableView QLineEdit { background-color: #ffffff; color: #000000; }"));

    // The corner cell shows the table's corner text.
    if (auto* corner = findChild<QAbstractButton*>()) {
        corner_ = corner;
        corner->installEventFilter(this);
    }

    overlay_ = new Overlay(this);
    overlay_->raise();
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &StringGrid::UpdateOverlay);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &StringGrid::UpdateOverlay);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &StringGrid::UpdateOverlay);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &StringGrid::UpdateOverlay);
}

void StringGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    // The column of index 2 is designed 47 pixels wide; later columns take the default.
    if (model && model->columnCount() > 1) setColumnWidth(1, 47 + GridLineWidth);
    if (model) {
        connect(model, &QAbstractItemModel::headerDataChanged, this, &StringGrid::UpdateCorner);
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::columnsInserted,
                            &QAbstractItemModel::rowsRemoved, &QAbstractItemModel::columnsRemoved})
            connect(model, signal, this, &StringGrid::EnsureCurrentCell, Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::modelReset, this, &StringGrid::EnsureCurrentCell, Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::layoutChanged, this, &StringGrid::UpdateOverlay);
        connect(model, &QAbstractItemModel::rowsInserted, this, &StringGrid::UpdateOverlay);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &StringGrid::UpdateOverlay);
        connect(model, &QAbstractItemModel::columnsInserted, this, &StringGrid::UpdateOverlay);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &StringGrid::UpdateOverlay);
    }
    UpdateCorner();
    EnsureCurrentCell();
}

void StringGrid::UpdateCorner()
{
    // Accessibility tools list the corner among the grid's cells without a
    // text of its own; the grid's description and the corner's name carry it.
    const auto* table = qobject_cast<VariableTableModel*>(model());
    const QString text = table ? table->CornerText() : QString();
    setAccessibleDescription(text.isEmpty() ? QString() : QStringLiteral("Угловая ячейка: ") + text);
    if (!corner_) return;
    corner_->setAccessibleName(text);
    corner_->update();
}

void StringGrid::EnsureCurrentCell()
{
    if (!model() || currentIndex().isValid() || model()->rowCount() == 0 || model()->columnCount() == 0) return;
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
}

void StringGrid::keyboardSearch(const QString& /*search*/) {}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == corner_ && event->type() == QEvent::Paint) {
        QPainter painter(corner_);
        const auto* table = qobject_cast<VariableTableModel*>(model());
        PaintFixedCell(painter, corner_->rect(), table ? table->CornerText() : QString(), font());
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::SetEditingMode(bool on)
{
    editingMode_ = on;
    if (on && hasFocus() && state() != EditingState && currentIndex().isValid()) OpenEditor(false);
}

QLineEdit* StringGrid::Editor() const
{
    if (state() != EditingState) return nullptr;
    return qobject_cast<QLineEdit*>(indexWidget(currentIndex()) ? indexWidget(currentIndex())
                                                                : viewport()->findChild<QLineEdit*>());
}

void StringGrid::CommitAndCloseEditor()
{
    if (state() != EditingState) return;
    if (QLineEdit* editor = Editor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::OpenEditor(bool caretAtEnd)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid()) return;
    if (!edit(index, QAbstractItemView::AllEditTriggers, nullptr)) return;
    if (QLineEdit* editor = Editor()) {
        if (caretAtEnd) {
            editor->deselect();
            editor->end(false);
        } else {
            editor->selectAll();
        }
    }
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    if (state() != EditingState) {
        if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
            OpenEditor(true);
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            OpenEditor(false);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (editingMode_ && state() != EditingState
        && (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ActiveWindowFocusReason || reason == Qt::ShortcutFocusReason))
        OpenEditor(false);
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (editingMode_ && hasFocus() && state() != EditingState && current.isValid()) OpenEditor(false);
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action != MoveNext && action != MovePrevious) return QTableView::moveCursor(action, modifiers);
    // Tab and Shift+Tab run over the value cells row by row and wrap around.
    const QAbstractItemModel* m = model();
    if (!m || m->rowCount() == 0 || m->columnCount() == 0) return {};
    const int rows = m->rowCount();
    const int columns = m->columnCount();
    const QModelIndex current = currentIndex();
    int position = current.isValid() ? current.row() * columns + current.column() : -1;
    const int total = rows * columns;
    position = action == MoveNext ? (position + 1) % total : (position - 1 + total) % total;
    return m->index(position / columns, position % columns);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Shift+Tab in an open editor: in editing mode, moving to the
    // next cell opens it already, so the view must not open it a second time.
    if (editingMode_
        && (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        const QModelIndex next =
            moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (next.isValid()) selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    overlay_->setGeometry(rect());
    overlay_->raise();
}

void StringGrid::SetOutline(std::vector<int> columns, int rows)
{
    outlineColumns_ = std::move(columns);
    outlineRows_ = rows;
    UpdateOverlay();
}

std::vector<QRect> StringGrid::OutlineRects() const { return ColumnRects(outlineColumns_, outlineRows_); }

void StringGrid::SetSecondOutline(std::vector<int> columns, int rows)
{
    secondColumns_ = std::move(columns);
    secondRows_ = rows;
    UpdateOverlay();
}

std::vector<QRect> StringGrid::SecondOutlineRects() const { return ColumnRects(secondColumns_, secondRows_); }

void StringGrid::SetMarkedCells(int column, std::vector<int> rows)
{
    markedColumn_ = column;
    markedRows_ = std::move(rows);
    viewport()->update();
}

bool StringGrid::IsMarked(const QModelIndex& index) const
{
    return index.isValid() && index.column() + 1 == markedColumn_
        && std::find(markedRows_.begin(), markedRows_.end(), index.row() + 1) != markedRows_.end();
}

std::vector<QRect> StringGrid::ColumnRects(const std::vector<int>& columns, int rows) const
{
    std::vector<QRect> rects;
    const QAbstractItemModel* m = model();
    if (!m || columns.empty()) return rects;
    const QRect header = horizontalHeader()->geometry();
    const QPoint origin = viewport()->geometry().topLeft();
    const int lastRow = std::min(rows, m->rowCount()) - 1;
    int bottom = header.bottom() + 1;
    if (lastRow >= 0) bottom = std::max(bottom, origin.y() + rowViewportPosition(lastRow) + rowHeight(lastRow));
    for (int column : columns) {
        const int section = column - 1;
        if (section < 0 || section >= m->columnCount()) continue;
        const int x = origin.x() + columnViewportPosition(section);
        rects.emplace_back(x, header.top(), columnWidth(section), bottom - header.top());
    }
    return rects;
}

QRect StringGrid::OutlineClip() const
{
    const QRect header = horizontalHeader()->geometry();
    const QRect area = viewport()->geometry();
    return QRect(QPoint(area.left(), header.top()), area.bottomRight());
}

void StringGrid::ScrollToFirstColumn() { horizontalScrollBar()->setValue(horizontalScrollBar()->minimum()); }

void StringGrid::UpdateOverlay()
{
    if (overlay_) overlay_->update();
}
