// The training window: the four steps of the worked example on the window's
// table and the program-wide model state.
#pragma once

#include "auto_fill.h"
#include "evaluation.h"
#include "model_state.h"
#include "variable_table.h"

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class model;
}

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

    std::unique_ptr<Ui::model> ui_;
    gms::TModelState& state_;
    gms::RandomState& random_;
    VariableTableModel* tableModel_ = nullptr; // owns the table
    StrategyListModel* listModel_ = nullptr;
    TrainingLayout* layout_ = nullptr;
    std::string decimalSeparator_ = ",";
};
