// The commands of the training window's grid: copy and paste with
// spreadsheets, saving and opening a table file, and undo and redo of the
// table's changes; their keys and the grid's context menu.
#pragma once

#include "table_history.h"
#include "point_set.h"
#include "table_text.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QWidget;
class StringGrid;
class VariableTableModel;

namespace gms {
struct TModelState;
}

class GridCommands : public QObject {
    Q_OBJECT
public:
    // Asks for the name of a table file to save (save = true) or open; the
    // empty text when the student cancels. Tests replace it (dialog_seam.h).
    using FileDialog = std::function<QString(QWidget* parent, bool save)>;
    static void SetFileDialog(FileDialog dialog);
    // Asks for the digits after the decimal mark of the distances of a point
    // set being opened; no value when the student cancels. Tests replace it (dialog_seam.h).
    using DecimalsDialog = std::function<std::optional<int>(QWidget* parent)>;
    static void SetDecimalsDialog(DecimalsDialog dialog);

    // The commands act on the grid's table; undoing forming or opening also
    // restores the x and y fields and N and M of the model state.
    GridCommands(QWidget* window, StringGrid* grid, VariableTableModel* table, QLineEdit* xField,
                 QLineEdit* yField, gms::TModelState& state);

    // Runs a command of the window that changes the table (forming, automatic
    // fill, clearing) as one undo step and answers what it answers.
    template <typename Command>
    decltype(auto) AsOneStep(Command&& command)
    {
        const StepRecorder recorder(*this);
        return std::forward<Command>(command)();
    }

    void Copy();
    void Paste();
    void SaveTable();
    // Opens a table, a road network or a point set (see problem_file.h).
    void OpenTable();
    void Undo();
    void Redo();

    [[nodiscard]] const gms::TableHistory& History() const { return history_; }
    [[nodiscard]] QMenu* ContextMenu() const { return menu_; }

signals:
    // A table file was opened, or a step of forming or opening undone or
    // redone: the table is a newly formed one.
    void TableFormed();
    // An opened file asks for this number of centres (1..10).
    void CentresSuggested(int k);
    // A file was opened: the places of a point set, none for other files.
    void PointsOpened(const std::vector<gms::Point>& points);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the table and frame before a command and records the step after it.
    class StepRecorder {
    public:
        explicit StepRecorder(GridCommands& commands);
        ~StepRecorder();
        StepRecorder(const StepRecorder&) = delete;
        StepRecorder& operator=(const StepRecorder&) = delete;

    private:
        GridCommands& commands_;
        gms::TableSnapshot before_;
    };

    QAction* AddAction(const QString& text, const char* name, QList<QKeySequence> keys, void (GridCommands::*slot)(),
                       QWidget* owner);
    // The frame of the table as it is: the field texts that formed it (not
    // what has been typed into the fields since), N and M.
    [[nodiscard]] gms::TableFrame Frame() const;
    // After a command: a changed N or M means the fields formed a new table.
    [[nodiscard]] gms::TableFrame FrameAfter(const gms::TableFrame& before);
    void SetFrame(const gms::TableFrame& frame);
    // The typed changes of one cell become one step when the edit is finished.
    void NoteCellEdit(int column, int row, const std::string& before);
    void FinishCellEdit();
    void UpdateActions();
    void Step(bool (gms::TableHistory::*step)(gms::TVariableTable&, gms::TableFrame&));
    // Whether a key in the open cell editor is the grid's command rather than the editor's.
    [[nodiscard]] bool GridTakesEditorKey(const QKeyEvent& key) const;
    // The clipboard's text as a block of cells.
    [[nodiscard]] static gms::ClipboardContent ClipboardBlock();
    // Runs a change of the whole grid with the cell editor closed, and
    // opens the editor again afterwards in editing mode.
    template <typename Change>
    void WithEditorClosed(Change&& change);

    QWidget* window_;
    StringGrid* grid_;
    VariableTableModel* table_;
    QLineEdit* xField_;
    QLineEdit* yField_;
    gms::TModelState& state_;
    gms::TableHistory history_;

    struct PendingEdit {
        int Column;
        int Row;
        std::string Before;
    };
    std::optional<PendingEdit> pendingEdit_;
    std::string formedX_;
    std::string formedY_;

    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* save_ = nullptr;
    QAction* open_ = nullptr;
    QMenu* menu_ = nullptr;
};
