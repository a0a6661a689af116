// The training window: the four steps of the worked example on the window's
// table and the program-wide model state.
#pragma once

#include "answer_picture.h"
#include "auto_fill.h"
#include "evaluation.h"
#include "model_state.h"
#include "solution_analysis.h"
#include "variable_table.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class model;
}

class AnswerMapWindow;
class GridCommands;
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
    // Marks the optimum in the list and the grid.
    void MarkResult(const gms::TExampleResult& result);

    // The latest computation explained in the panel, its deciding rows marked in the grid.
    void ShowSolution(const gms::TExampleResult& result);
    // The panel keeps its solution but says it is out of date.
    void MarkSolutionStale(const std::string& note);
    // A strategy of the latest computation beside the optimum, its columns outlined.
    void InspectStrategy(std::uint64_t number);
    void InspectListLine(const QModelIndex& line);
    void InspectFieldText(const QString& text);
    // Scrolls the grid to the result cell and the optimal columns.
    void ShowAnswer();
    // "Карта решения": opens (or raises) the map window of the pictured strategy.
    void ShowAnswerMap();
    // The map follows the strategy pictured: the optimum after a computation, then any inspected one.
    void PictureStrategy(const gms::TStrategyInspection& strategy);
    void UpdateMap();

    std::unique_ptr<Ui::model> ui_;
    gms::TModelState& state_;
    gms::RandomState& random_;
    VariableTableModel* tableModel_ = nullptr; // owns the table
    StrategyListModel* listModel_ = nullptr;
    GridCommands* commands_ = nullptr; // copy, paste, files, undo
    TrainingLayout* layout_ = nullptr;
    std::string decimalSeparator_ = ",";
    SolutionPanel* panel_ = nullptr;
    std::optional<gms::TExampleResult> result_;     // of the latest computation in this window
    std::optional<gms::TSolutionAnalysis> analysis_;
    std::vector<gms::TPoint> points_;                    // of the point set opened last, if the latest file was one
    std::optional<gms::TStrategyInspection> pictured_;   // the strategy the map shows
    QPointer<AnswerMapWindow> map_;
};
