// "Модель ЦЛП": the integer linear program of the training window's table,
// shown, solved by GLPK on a worker thread beside the program's own optimum
// (itself sought on a worker thread when the training window has none for
// the table), and saved for glpsol.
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

class BackgroundSearch;
class QThread;
class QTimer;

class IlpWindow : public QWidget {
    Q_OBJECT
public:
    // The save dialog: (parent, caption, suggested file name, filter) -> chosen
    // path, empty when cancelled. Tests replace it (dialog_seam.h).
    using SaveDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void SetSaveDialog(SaveDialog dialog);

    // Reads the table as the computation does and opens the window over its
    // model (a window of its own, deleted when closed). The program's optimum
    // shown beside the model is `latest`, the training window's latest result,
    // when that was found on these numbers; otherwise the program seeks it on
    // a worker thread: a search that ends within a moment is shown at once, a
    // longer one shows its progress and can be cancelled, which closes the
    // window as if it had not been opened. When the table cannot be read or
    // there is no strategy, shows the error box and returns nullptr.
    static IlpWindow* Open(QWidget* parent, const gms::TVariableTable& table, const gms::TModelState& state,
                           const std::string& decimalSeparator, const gms::TExampleResult* latest = nullptr);

    ~IlpWindow() override;

    [[nodiscard]] bool Solving() const { return worker_ != nullptr; }
    // The program's optimum of the model being built is still sought.
    [[nodiscard]] bool Preparing() const { return preparation_ != nullptr; }

    // Whether the training window's table (or its strategies) is still the one
    // the model was built from: the window says when it is not and offers to
    // rebuild the model.
    void FollowTable(const gms::TVariableTable& table, const gms::TModelState& state);
    [[nodiscard]] bool TableChangedShown() const;
    // The model of the table as it is now in place of the shown one, its
    // optimum found as Open finds it; a table that cannot be read, or a
    // cancelled search, leaves the shown model (not while solving or preparing).
    void Rebuild(const gms::TVariableTable& table, const gms::TModelState& state,
                 const gms::TExampleResult* latest = nullptr);

    void SolveClick();
    void CancelClick();
    void ExportLpClick();
    void ExportMathProgClick();

signals:
    // The solve has ended (solved, cancelled or failed) and the result is shown.
    void SolveFinished();
    // "Перестроить модель по текущей таблице".
    void RebuildRequested();
    // A model has been built (opened or rebuilt) and shown with the program's optimum.
    void ModelShown();
    // The search for the program's optimum has ended, whether a model was shown or not.
    void PreparationFinished();

private:
    struct Outcome {
        gms::ilp::IlpSolution solution;
        gms::ilp::LowestSearch lowest;
    };
    // What a model was built from: the table and its strategies' size.
    struct Source {
        gms::TVariableTable Table;
        int M = 0;
        int K = 0;
    };
    struct Pending {
        gms::ilp::IlpCase Case;
        Source From;
    };

    // Over the case read from the table, its optimum not known yet.
    IlpWindow(gms::ilp::IlpCase read, Source from, std::string decimalSeparator, QWidget* parent);

    // The program's optimum of the shown case (or of the rebuilt one, which
    // replaces it once its optimum is known): taken from `latest` when that
    // holds for it, or else sought on the worker.
    void Prepare(std::optional<Pending> rebuilt, const gms::TModelState& state, const gms::TExampleResult* latest);
    void FinishPreparation();
    void ShowPreparationProgress();
    // The optimum found, beside the rebuilt model when there is one.
    void Install(std::optional<Pending> rebuilt, gms::TExampleResult optimum);
    void ShowProgress(const gms::ilp::SolverProgress& progress);
    void ShowLowestSearch(int column);
    void Finish();
    void Export(const QString& caption, const QString& suggested, const QString& filter, const std::string& text);
    // The controls while the solver or the program's search runs.
    void UpdateControls();
    // The texts of the model as built; no result yet.
    void ShowModel();
    // The table's size, k and the program's optimum (or that it is sought).
    void ShowHead();

    std::unique_ptr<Ui::IlpWindow> ui_;
    gms::ilp::IlpCase exact_;
    gms::ilp::IlpModel model_;
    Source source_;
    bool opened_ = false; // a model has been shown with its optimum (a cancel before closes the window)
    std::string separator_;
    QThread* worker_ = nullptr;
    std::atomic<bool> cancel_{false};
    Outcome outcome_; // written by the worker, read after it has finished
    std::optional<Pending> pending_; // a rebuilt case whose optimum is sought
    QTimer* preparationTimer_ = nullptr;
    std::unique_ptr<BackgroundSearch> preparation_; // declared last: cancelled and joined first
};
