// The training window: the four steps of the worked example on the window's
// table and the program-wide model state.
#pragma once

#include "auto_fill.h"
#include "model_state.h"
#include "variable_table.h"

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class model;
}

class StrategyListModel;
class VariableTableModel;

class Tmodel : public QWidget {
    Q_OBJECT
public:
    Tmodel(gms::TModelState& state, gms::RandomState& random, QWidget* parent = nullptr);
    ~Tmodel() override;

    [[nodiscard]] const gms::TVariableTable& Table() const { return table_; }
    [[nodiscard]] const std::string& DecimalSeparator() const { return decimalSeparator_; }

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
    void MarkResult(std::uint64_t strategyNumber, const gms::TStrategy& columns);

    std::unique_ptr<Ui::model> ui_;
    gms::TModelState& state_;
    gms::RandomState& random_;
    gms::TVariableTable table_;
    VariableTableModel* tableModel_ = nullptr;
    StrategyListModel* listModel_ = nullptr;
    std::string decimalSeparator_ = ",";
};
