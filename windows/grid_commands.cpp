/*
 * Gives a table grid its copy, paste, undo, redo, save and open commands, as actions with
 * shortcuts and a context menu. Commands that change the table run through WithEditorClosed, which
 * first commits the open cell editor. Typed edits gather in pendingEdit_ and enter the history
 * when the edit ends, while StepRecorder records a larger change by comparing the state before and
 * after it. Each recorded state pairs the table with a frame: the field texts it was formed with
 * and the sizes N and M. An event filter decides which keys the cell editor gives up to the
 * commands.
 */
#include "grid_commands.h"

#include "dialog_seam.h"
#include "error_box.h"
#include "model_state.h"
#include "problem_file.h"
#include "qt_text.h"
#include "string_grid.h"
#include "table_file.h"
#include "table_text.h"
#include "variable_table_model.h"
#include "dialog_folder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <filesystem>

namespace {

QString DefaultFileDialog(QWidget* parent, bool save)
{
    QFileDialog dialog(parent, save ? QStringLiteral("Сохранить таблицу") : QStringLiteral("Открыть таблицу"));
    if (save)
        dialog.setNameFilters({QStringLiteral("Таблицы CSV (*.csv)"), QStringLiteral("Все файлы (*)")});
    else
        dialog.setNameFilters({QStringLiteral("Таблицы, сети и точки (*.csv *.txt)"),
                               QStringLiteral("Таблицы, списки рёбер и точки CSV (*.csv)"),
                               QStringLiteral("Графы OR-Library (*.txt)"), QStringLiteral("Все файлы (*)")});
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without a suffix gets this one: costs becomes costs.csv.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(DialogFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// Cancelling gives nullopt, which stays distinct from 0, a valid number of decimals. The field
// starts at 2.
std::optional<int> DefaultDecimalsDialog(QWidget* parent)
{
    bool ok = false;
    const int decimals = QInputDialog::getInt(
        parent, QStringLiteral("Открыть точки"),
        QStringLiteral("Расстояния между точками округлить до знаков после запятой:"), 2, 0,
        gms::MaxDistanceDecimals, 1, &ok);
    if (!ok) return std::nullopt;
    return decimals;
}

// A static inside a function is built at the first call, so a replacement can be set at any time
// without depending on the order in which files initialise their globals.
DialogSeam<GridCommands::DecimalsDialog>& CurrentDecimalsDialog()
{
    static DialogSeam<GridCommands::DecimalsDialog> dialog(DefaultDecimalsDialog);
    return dialog;
}

DialogSeam<GridCommands::FileDialog>& CurrentFileDialog()
{
    static DialogSeam<GridCommands::FileDialog> dialog(DefaultFileDialog);
    return dialog;
}

// Windows paths are wide strings; elsewhere encodeName gives the bytes the file system expects, so
// names with Cyrillic letters reach the right file.
std::filesystem::path ToPath(const QString& name)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

// Only for messages: UTF-8 text with the platform's separators. Files are opened through ToPath.
std::string ShownName(const QString& name) { return QDir::toNativeSeparators(name).toStdString(); }

// Compares with every shortcut of the action, as copy, paste and redo have two each.
bool Matches(const QAction* action, const QKeyEvent& key)
{
    const QKeySequence pressed(key.keyCombination());
    const QList<QKeySequence> keys = action->shortcuts();
    return std::any_of(keys.begin(), keys.end(), [&](const QKeySequence& k) { return k == pressed; });
}

} // namespace

void GridCommands::SetFileDialog(FileDialog dialog) { CurrentFileDialog().Replace(std::move(dialog)); }

void GridCommands::SetDecimalsDialog(DecimalsDialog dialog) { CurrentDecimalsDialog().Replace(std::move(dialog)); }

// The constructor notes the state before a change and the destructor records the state after it,
// so the step is recorded on every way out of the scope. A pending typed edit is finished first;
// otherwise it would merge into this step and could not be undone alone.
GridCommands::StepRecorder::StepRecorder(GridCommands& commands) : commands_(commands)
{
    commands_.FinishCellEdit();
    before_ = {commands_.table_->Table(), commands_.Frame()};
}

GridCommands::StepRecorder::~StepRecorder()
{
    // An exception leaving a destructor would end the program, so running out of memory is handled
    // here.
    try {
        commands_.history_.Record(before_, {commands_.table_->Table(), commands_.FrameAfter(before_.Frame)});
    } catch (const std::bad_alloc&) {
        commands_.history_.Clear(); // no memory for the step: nothing can be undone rather than something wrong
    }
    commands_.UpdateActions();
}

GridCommands::GridCommands(QWidget* window, StringGrid* grid, VariableTableModel* table, QLineEdit* xField,
                           QLineEdit* yField, gms::TModelState& state)
    : QObject(window), window_(window), grid_(grid), table_(table), xField_(xField), yField_(yField), state_(state),
      formedX_(xField->text().toStdString()), formedY_(yField->text().toStdString())
{
    // Wraps each combination in its own QKeySequence: they are alternatives, not strokes pressed
    // one after another.
    const auto keys = [](std::initializer_list<QKeyCombination> list) {
        QList<QKeySequence> sequences;
        for (const QKeyCombination key : list) sequences.append(QKeySequence(key));
        return sequences;
    };
    // Copy and paste belong to the grid (its cell editor included); the other
    // commands work wherever the focus is in the window.
    copy_ = AddAction(QStringLiteral("Копировать"), "CopyCells",
                      keys({Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}), &GridCommands::Copy, grid);
    paste_ = AddAction(QStringLiteral("Вставить"), "PasteCells",
                       keys({Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}), &GridCommands::Paste, grid);
    undo_ = AddAction(QStringLiteral("Отменить"), "UndoTable", keys({Qt::CTRL | Qt::Key_Z}), &GridCommands::Undo,
                      window);
    redo_ = AddAction(QStringLiteral("Повторить"), "RedoTable",
                      keys({Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}), &GridCommands::Redo, window);
    save_ = AddAction(QStringLiteral("Сохранить таблицу…"), "SaveTable", keys({Qt::CTRL | Qt::Key_S}),
                      &GridCommands::SaveTable, window);
    open_ = AddAction(QStringLiteral("Открыть таблицу…"), "OpenTable", keys({Qt::CTRL | Qt::Key_O}),
                      &GridCommands::OpenTable, window);

    menu_ = new QMenu(grid);
    menu_->setObjectName(QStringLiteral("GridMenu"));
    menu_->addActions({copy_, paste_});
    menu_->addSeparator();
    menu_->addActions({undo_, redo_});
    menu_->addSeparator();
    menu_->addActions({save_, open_});
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // Records the typed edit first, so the menu opens with undo and redo in their current
        // state.
        FinishCellEdit();
        // For a scroll area the requested position is relative to the viewport, not to the grid's
        // frame.
        menu_->popup(grid_->viewport()->mapToGlobal(position));
    });

    // Typed changes: one step per finished edit of a cell.
    connect(table, &VariableTableModel::CellEdited, this, &GridCommands::NoteCellEdit);
    // An edit may end by closing the editor or by moving to another cell. Both signals may arrive
    // for one edit; the second finds nothing pending.
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, &GridCommands::FinishCellEdit);
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &GridCommands::FinishCellEdit);
    // The cell editor gets its keys through the grid's viewport.
    grid->viewport()->installEventFilter(this);
    UpdateActions();
}

// One action serves both the shortcut and the menu entry. The owner sets where the keys work: with
// the grid as owner, only in the grid and its children; with the window, everywhere inside it.
QAction* GridCommands::AddAction(const QString& text, const char* name, QList<QKeySequence> keys,
                                 void (GridCommands::*slot)(), QWidget* owner)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Qt may otherwise leave shortcuts out of context menus, depending on the platform.
    action->setShortcutVisibleInContextMenu(true);
    owner->addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// Uses the texts from the last forming, not what the fields hold now, which the user may have
// changed since without forming.
gms::TableFrame GridCommands::Frame() const { return {formedX_, formedY_, state_.N, state_.M}; }

// Takes over the field texts only when N or M changed. If the table was formed with 3 and the user
// types 5 without forming, a paste that keeps the sizes still records 3. A step that forms a table
// must therefore fill the fields before it ends.
gms::TableFrame GridCommands::FrameAfter(const gms::TableFrame& before)
{
    if (state_.N != before.N || state_.M != before.M) {
        formedX_ = xField_->text().toStdString();
        formedY_ = yField_->text().toStdString();
    }
    return Frame();
}

// Sets the remembered texts, the visible fields and the sizes together. The table must already
// have the shape that the frame describes, as it does after a history step.
void GridCommands::SetFrame(const gms::TableFrame& frame)
{
    formedX_ = frame.XText;
    formedY_ = frame.YText;
    xField_->setText(ToQString(frame.XText));
    yField_->setText(ToQString(frame.YText));
    state_.N = frame.N;
    state_.M = frame.M;
}

// Repeated changes of one cell merge into one step, because only the first change stores the old
// text: 12 changed to 1 and then to 15 is recorded as 12 to 15. A change in another cell closes
// the previous edit first.
void GridCommands::NoteCellEdit(int column, int row, const std::string& before)
{
    if (pendingEdit_ && (pendingEdit_->Column != column || pendingEdit_->Row != row)) FinishCellEdit();
    if (!pendingEdit_) pendingEdit_ = PendingEdit{column, row, before};
    UpdateActions();
}

// The new text is read from the table at this moment, so this must run before anything else
// changes the cell. The pending edit is cleared before recording, which makes a repeated call
// harmless.
void GridCommands::FinishCellEdit()
{
    if (!pendingEdit_) return;
    const PendingEdit edit = std::move(*pendingEdit_);
    pendingEdit_.reset();
    history_.RecordCell(edit.Column, edit.Row, edit.Before, table_->Table().Cell(edit.Column, edit.Row));
    UpdateActions();
}

// A pending edit counts as undoable although the history doesn't hold it yet: Undo finishes it
// before stepping back.
void GridCommands::UpdateActions()
{
    undo_->setEnabled(history_.CanUndo() || pendingEdit_.has_value());
    redo_->setEnabled(history_.CanRedo());
}

// The order matters: committing writes the editor's text into the table, finishing records it as
// its own step, and only then does the change run. An editor left open could later write its old
// text over the changed cell.
template <typename Change>
void GridCommands::WithEditorClosed(Change&& change)
{
    grid_->CommitAndCloseEditor();
    FinishCellEdit();
    change();
    // The editor opens again when the grid has the focus.
    if (grid_->EditingMode()) grid_->SetEditingMode(true);
}

// Copies the rectangle around the selection, or the current cell when nothing is selected.
// Selecting only model cells (0, 0) and (2, 1) would copy all six cells of the 3 by 2 rectangle.
void GridCommands::Copy()
{
    FinishCellEdit();
    const QModelIndexList selected = grid_->selectionModel()->selectedIndexes();
    const QModelIndex current = grid_->currentIndex();
    if (selected.isEmpty() && !current.isValid()) return;
    int top = current.row();
    int bottom = top;
    int left = current.column();
    int right = left;
    if (!selected.isEmpty()) {
        top = bottom = selected.front().row();
        left = right = selected.front().column();
        for (const QModelIndex& index : selected) {
            top = std::min(top, index.row());
            bottom = std::max(bottom, index.row());
            left = std::min(left, index.column());
            right = std::max(right, index.column());
        }
    }
    // Model (row, column) is table cell (column + 1, row + 1). A selection of
    // the whole value area copies the whole table, headers included.
    const bool all = top == 0 && left == 0 && bottom == table_->rowCount() - 1
                  && right == table_->columnCount() - 1 && static_cast<int>(selected.size()) == (bottom + 1) * (right + 1);
    // Arguments are left, top, right and bottom in table coordinates. Model row 1, columns 0 to 2,
    // becomes 1, 2, 3, 2; a fully selected area of 3 rows and 4 columns becomes 0, 0, 4, 3. The
    // selection count in the condition rules out a selection that merely touches opposite corners.
    const gms::TextBlock block =
        gms::CopyBlock(table_->Table(), all ? 0 : left + 1, all ? 0 : top + 1, right + 1, bottom + 1);
    // Offers the block as plain text and as HTML, so the receiving program picks the form it
    // understands. The clipboard takes ownership of the object.
    auto* mime = new QMimeData;
    mime->setText(ToQString(gms::ClipboardText(block)));
    mime->setHtml(ToQString(gms::ClipboardHtml(block)));
    QGuiApplication::clipboard()->setMimeData(mime);
}

gms::ClipboardContent GridCommands::ClipboardBlock()
{
    return gms::ParseClipboardText(QGuiApplication::clipboard()->text().toStdString());
}

// The current cell receives the block's top left cell. Nothing happens for an empty block or
// without a current cell.
void GridCommands::Paste()
{
    const gms::ClipboardContent block = ClipboardBlock();
    const QModelIndex current = grid_->currentIndex();
    if (block.Cells.empty() || !current.isValid()) return;
    // Table row 0 and column 0 hold the headers, so model cell (0, 0) is table cell (1, 1).
    const int column = current.column() + 1;
    const int row = current.row() + 1;
    bool pasted = false;
    WithEditorClosed([&] {
        pasted = AsOneStep([&] {
            return RunModelOperation(window_, [&] {
                table_->Apply([&](gms::TVariableTable& table) { gms::PasteBlock(table, column, row, block.Cells); });
            });
        });
    });
    // False after the error box has shown; the selection then stays as it was.
    if (!pasted) return;
    // The pasted cells become the selection, the current cell stays.
    const QModelIndex last = table_->index(current.row() + block.Rows() - 1, current.column() + block.Columns() - 1);
    // The corner is computed after the paste, against the model as it is now. A block of 2 rows
    // and 3 columns pasted at row 1, column 2 selects rows 1 to 2 and columns 2 to 4.
    grid_->selectionModel()->select(QItemSelection(current, last), QItemSelectionModel::ClearAndSelect);
}

void GridCommands::SaveTable()
{
    FinishCellEdit();
    const QString name = CurrentFileDialog()(window_, true);
    if (name.isEmpty()) return;
    RememberChosenFile(name);
    RunModelOperation(window_, [&] {
        try {
            gms::WriteTableFile(ToPath(name), table_->Table());
        } catch (const gms::TableFileError& error) {
            // RunModelOperation catches ModelError and bad_alloc, so the file error is turned into
            // a ModelError, which also lets the message name the file.
            throw gms::ModelError(gms::SaveFailureMessage(ShownName(name), error));
        }
    });
}

// Reads the file, detects its kind, asks for decimals if needed and parses it, all before touching
// the table: a cancelled dialog or an unreadable file leaves the table and history of steps as
// they were, apart from the finished cell edit.
void GridCommands::OpenTable()
{
    FinishCellEdit();
    const QString name = CurrentFileDialog()(window_, false);
    if (name.isEmpty()) return;
    RememberChosenFile(name);
    // Wraps both reading and parsing, so their failures give the same kind of message with the
    // file's name. The result is empty once the error box has shown.
    const auto opening = [&](auto&& read) {
        return RunModelOperation(window_, [&] {
            try {
                return read();
            } catch (const gms::TableFileError& error) {
                throw gms::ModelError(gms::OpenFailureMessage(ShownName(name), error));
            }
        });
    };
    const auto text = opening([&] { return gms::ReadTextFile(ToPath(name)); });
    if (!text) return;
    const gms::ProblemKind kind = gms::DetectProblemKind(*text);
    gms::ProblemOptions options;
    options.DecimalSeparator = QLocale().decimalPoint().toStdString();
    // Only points need rounding, as their distances are computed; the other kinds open without a
    // question.
    if (kind == gms::ProblemKind::Points) {
        const std::optional<int> decimals = CurrentDecimalsDialog()(window_);
        if (!decimals) return;
        options.Decimals = *decimals;
    }
    const auto problem = opening([&] { return gms::ProblemFromText(*text, kind, options); });
    if (!problem) return;
    // Refers into problem, which must live until the last use below.
    const gms::TableFileContent& content = problem->Table;
    bool opened = false;
    WithEditorClosed([&] {
        AsOneStep([&] {
            opened = RunModelOperation(window_, [&] {
                table_->Apply([&](gms::TVariableTable& table) { gms::OpenTable(table, state_, content); });
            });
            xField_->setText(QString::number(content.X()));
            yField_->setText(QString::number(content.Y()));
        });
    });
    if (!opened) return;
    // Sent whatever the kind of file, and only after the change is complete, so receivers find the
    // new table in place.
    emit PointsOpened(problem->Points);
    // Only a number from 1 to 10 is passed on: 5 is suggested, 12 is dropped without a message.
    if (problem->Centres && *problem->Centres >= 1 && *problem->Centres <= 10) emit CentresSuggested(*problem->Centres);
    // As after forming: the grid in editing mode, from column 1.
    grid_->SetEditingMode(true);
    grid_->ScrollToFirstColumn();
    emit TableFormed();
}

void GridCommands::Undo() { Step(&gms::TableHistory::Undo); }

void GridCommands::Redo() { Step(&gms::TableHistory::Redo); }

// Undo and redo differ only in the history method passed here. WithEditorClosed first records a
// pending edit, so undo right after typing takes back that typing.
void GridCommands::Step(bool (gms::TableHistory::*step)(gms::TVariableTable&, gms::TableFrame&))
{
    bool formed = false;
    WithEditorClosed([&] {
        const gms::TableFrame was = Frame();
        gms::TableFrame frame = was;
        // The history changes the table and frame in place; false means there was no step to take,
        // and the fields stay untouched.
        if (!table_->Apply([&](gms::TVariableTable& table) { return (history_.*step)(table, frame); })) return;
        // The fields change only with a step of forming or opening.
        formed = frame != was;
        if (formed) SetFrame(frame);
    });
    UpdateActions();
    // Sent last, when the table, fields, sizes and action states agree again.
    if (formed) emit TableFormed();
}

// True sends the key to the grid's command, false leaves it to the cell editor. With nothing to
// undo or redo, the editor's own undo and redo get the key.
bool GridCommands::GridTakesEditorKey(const QKeyEvent& key) const
{
    if (Matches(undo_, key)) return undo_->isEnabled();
    if (Matches(redo_, key)) return redo_->isEnabled();
    // A block goes to the cells; a single value is typed into the editor.
    if (Matches(paste_, key)) {
        const gms::ClipboardContent block = ClipboardBlock();
        // A copied block of 2 by 3 cells goes to Paste; a lone value is left for the KeyPress
        // branch of eventFilter.
        return !block.SingleValue && !block.Cells.empty();
    }
    // Several cells are copied as cells; in one cell the editor copies its selected text.
    if (Matches(copy_, key)) return grid_->selectionModel()->selectedIndexes().size() > 1;
    return false;
}

// Works in two stages: on the viewport it catches each new cell editor and installs itself there,
// then on the editor it sorts the keys. Qt sends ShortcutOverride before a key press, and an
// editor that accepts it keeps the key from the shortcuts.
bool GridCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Only the event types asked for here: the filter also sees the events
    // of the grid's teardown, when the grid is half destroyed.
    switch (event->type()) {
    case QEvent::ChildPolished:
        // A new cell editor in the grid's viewport, once fully built.
        if (auto* editor = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child()))
            editor->installEventFilter(this);
        // The event is only observed, so it goes on to its receiver.
        return false;
    case QEvent::ShortcutOverride:
        if (qobject_cast<QLineEdit*>(watched) && GridTakesEditorKey(*static_cast<QKeyEvent*>(event))) {
            // Not overridden: the window's shortcut runs the grid's command.
            event->ignore();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        // A single value is typed into the editor, without the line break a
        // spreadsheet puts after it.
        if (auto* editor = qobject_cast<QLineEdit*>(watched);
            editor && Matches(paste_, *static_cast<QKeyEvent*>(event))) {
            // Reached when GridTakesEditorKey left the paste key to the editor. Returning true
            // after the insert stops the editor from pasting the same text again.
            const gms::ClipboardContent block = ClipboardBlock();
            if (block.SingleValue) {
                editor->insert(ToQString(block.Cells[0][0]));
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}
