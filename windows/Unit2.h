// The training window: the four steps of the worked example on the window's
// table and the program-wide model state.
#pragma once

#include "answer_picture.h"
#include "auto_fill.h"
#include "evaluation.h"
#include "model_state.h"
#include "solution_texts.h"
#include "variable_table.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class model;
}

class BackgroundSearch;
class AnswerMapWindow;
class GridCommands;
class IlpWindow;
class QLabel;
class QPushButton;
class QTimer;
class SolutionPanel;
class StrategyListModel;
class TrainingLayout;
class VariableTableModel;

class Tmodel : public QWidget {
    Q_OBJECT
public:
    Tmodel(gms::TModelState& state, gms::RandomState& random, QWidget* parent = nullptr);
    ~Tmodel() override;

    [[nodiscard]] const gms::TVariableTable& Table() const;
    [[nodiscard]] const std::string& DecimalSeparator() const { return decimalSeparator_; }
    // The scrolled, growing arrangement of the controls (and its side column).
    [[nodiscard]] TrainingLayout* Layout() const { return layout_; }

    // "Расчитать пример"'s search is still running on its thread.
    [[nodiscard]] bool Searching() const noexcept { return search_ != nullptr; }

    // Event handlers of the buttons.
    void Button1Click(); // "Сформировать таблицу"
    void Button8Click(); // "Заполнить автоматически"
    void Button6Click(); // "Очистить всё"
    void Button4Click(); // "Расчитать Стратегии"
    void Button2Click(); // "Расчитать пример"

signals:
    // The window is being closed and destroyed.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormClose();
    void ReadDecimalSeparator();
    // Runs a model operation on the window's table inside the error-box
    // runner: its result, or nothing when the error box showed.
    template <typename Operation>
    auto RunOnTable(Operation&& operation);
    // The end of "Расчитать пример"'s search: its answer shown, or nothing
    // changed when it was cancelled.
    void FinishSearch();
    void CancelSearch();
    // The controls wait while a long search runs; its progress shows in step 4.
    void ShowSearching(bool searching);
    void ShowSearchProgress();
    // The cell the computation refused becomes the current cell, scrolled into view.
    void ShowRefusedCell(int column, int row);
    // Marks the optimum in the list and the grid.
    void MarkResult(const gms::TExampleResult& result);

    // The latest computation becomes the window's solution, explained in the
    // panel, its deciding rows marked in the grid.
    void ShowSolution(gms::TExampleResult result);
    // After any change of the table: the solution is current again when the
    // table is back to the one it was computed on (an undo), otherwise out of date.
    void FollowTableChange();
    // The panel's solution holds: no note, the deciding rows marked, the answer button on.
    void MarkSolutionCurrent();
    // The panel keeps its solution but says it is out of date; its marks leave the table.
    void MarkSolutionStale(const std::string& note);
    // A strategy of the latest computation beside the optimum, its columns outlined.
    void InspectStrategy(const gms::StrategyNumber& number);
    // A strategy on the solution's numbers shown beside the optimum.
    void ShowInspected(const gms::EvaluatedStrategy& inspected);
    void InspectListLine(const QModelIndex& line);
    void InspectFieldText(const QString& text);
    // Scrolls the grid to the result cell and the optimal columns.
    void ShowAnswer();
    // "Карта решения": opens (or raises) the map window of the pictured strategy.
    void ShowAnswerMap();
    // The map follows the strategy pictured: the optimum after a computation, then any inspected one.
    void PictureStrategy(const gms::EvaluatedStrategy& strategy);
    void UpdateMap();

    // The solution panel scrolled into view and focused ("Разбор →").
    void ShowPanel();
    // The button is shown while the panel is not wholly in view.
    void UpdatePanelButton();

    // "Модель ЦЛП…": the window of the table's integer program, one per training window.
    void OpenIlpWindow();
    // Its model built again from the table as it is now.
    void RebuildIlpModel();
    // It says whether the table is still the one its model was built from.
    void UpdateIlpWindow();

    std::unique_ptr<Ui::model> ui_;
    gms::TModelState& state_;
    gms::RandomState& random_;
    VariableTableModel* tableModel_ = nullptr; // owns the table
    StrategyListModel* listModel_ = nullptr;
    GridCommands* commands_ = nullptr; // copy, paste, files, undo
    TrainingLayout* layout_ = nullptr;
    std::string decimalSeparator_ = ",";
    SolutionPanel* panel_ = nullptr;
    std::optional<gms::TExampleResult> solution_;      // of the latest computation in this window
    std::vector<gms::Point> points_;                     // of the point set opened last, if the latest file was one
    std::optional<gms::EvaluatedStrategy> pictured_;     // the strategy the map shows
    QPointer<AnswerMapWindow> map_;
    // The table as the latest computation left it; none once the strategies are built again.
    std::optional<gms::TVariableTable> computedTable_;
    bool solutionCurrent_ = false;
    std::optional<gms::StrategyNumber> inspected_; // the strategy inspected last
    QPointer<IlpWindow> ilp_;
    QWidget* progress_ = nullptr; // a long search's progress line and cancel button
    QLabel* progressText_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    std::unique_ptr<BackgroundSearch> search_; // declared last: destroyed (cancelled, joined) first
};
