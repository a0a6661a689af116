// "Модель ЦЛП": the integer linear program of the training window's table,
// shown, solved by GLPK on a worker thread beside the program's own optimum,
// and saved for glpsol.
#pragma once

#include "ilp_model.h"
#include "ilp_report.h"
#include "ilp_solver.h"
#include "model_state.h"
#include "variable_table.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class IlpWindow;
}

class QThread;

class IlpWindow : public QWidget {
    Q_OBJECT
public:
    // The save dialog: (parent, caption, suggested file name, filter) -> chosen
    // path, empty when cancelled. Tests replace it (dialog_seam.h).
    using SaveDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void SetSaveDialog(SaveDialog dialog);

    // Reads the table as the computation does and opens the window over it
    // (a window of its own, deleted when closed). When the table cannot be
    // read or there is no strategy, shows the error box and returns nullptr.
    static IlpWindow* Open(QWidget* parent, const gms::TVariableTable& table, const gms::TModelState& state,
                           const std::string& decimalSeparator);

    IlpWindow(gms::ilp::TIlpCase exact, std::string decimalSeparator, QWidget* parent = nullptr);
    ~IlpWindow() override;

    [[nodiscard]] bool Solving() const { return worker_ != nullptr; }

    // Whether the training window's table (or its strategy size) has changed
    // since the model was built: the window says so and offers to rebuild it.
    void ShowTableChanged(bool changed);
    [[nodiscard]] bool TableChangedShown() const;
    // The model of another table in place of the shown one (not while solving).
    void Rebuild(gms::ilp::TIlpCase exact);

    void SolveClick();
    void CancelClick();
    void ExportLpClick();
    void ExportMathProgClick();

signals:
    // The solve has ended (solved, cancelled or failed) and the result is shown.
    void SolveFinished();
    // "Перестроить модель по текущей таблице".
    void RebuildRequested();

private:
    struct Outcome {
        gms::ilp::TIlpSolution solution;
        gms::ilp::TLowestSearch lowest;
    };

    void ShowProgress(const gms::ilp::TIlpProgress& progress);
    void ShowLowestSearch(int column);
    void Finish();
    void Export(const QString& caption, const QString& suggested, const QString& filter, const std::string& text);
    void SetSolving(bool solving);
    // The texts of the model as built; no result yet.
    void ShowModel();

    std::unique_ptr<Ui::IlpWindow> ui_;
    gms::ilp::TIlpCase exact_;
    gms::ilp::TIlpModel model_;
    std::string separator_;
    QThread* worker_ = nullptr;
    std::atomic<bool> cancel_{false};
    Outcome outcome_; // written by the worker, read after it has finished
};
