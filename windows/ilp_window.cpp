/*
 * Runs two background jobs for one table: a preparation that seeks the program's own optimum, and
 * a GLPK solve of the model built from the same numbers. Open reads the table and calls Prepare,
 * which reaches Install at once, after a short wait, or later through FinishPreparation. Rebuild
 * takes the same path with a pending case that replaces the shown one only once its optimum is
 * known. SolveClick starts the worker, which fills outcome_ and posts its progress; Finish joins
 * it and shows the result. The two jobs exclude each other, because the worker reads model_ and
 * exact_, which Install replaces.
 */
#include "ilp_window.h"

#include "ui_ilp_window.h"

#include "background_search.h"
#include "dialog_folder.h"
#include "dialog_seam.h"
#include "error_box.h"
#include "ilp_report.h"
#include "number_text.h"
#include "qt_text.h"
#include "solution_texts.h"
#include "window_placement.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

namespace {

// The seam is built at the first call and lives on, so SetSaveDialog and Export work on the same
// one.
DialogSeam<IlpWindow::SaveDialog>& CurrentSaveDialog()
{
    static DialogSeam<IlpWindow::SaveDialog> dialog([](QWidget* parent, const QString& caption, const QString& suggested,
                                             const QString& filter) {
        // The folder is asked for at each call, not once when the seam is built, so the dialog
        // follows a folder that changes while the program runs.
        return QFileDialog::getSaveFileName(parent, caption, QDir(DialogFolder()).filePath(suggested), filter);
    });
    return dialog;
}

// A tool window of the program, as a non-modal dialog is: the window manager
// keeps it above the main window (it is transient for it) and iconifies it
// with it; it can still be maximised for a long model text.
constexpr Qt::WindowFlags kToolWindowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                           | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The program's search for the optimum shows its answer at once when it ends
// within this time; a longer one shows its progress and can be cancelled.
constexpr int kQuickSearchMilliseconds = 200;

// Each feasibility solve of the lowest-numbered search stops after this long.
constexpr int LowestSearchLimitMs = 10000;

} // namespace

void IlpWindow::SetSaveDialog(SaveDialog dialog) { CurrentSaveDialog().Replace(std::move(dialog)); }

IlpWindow* IlpWindow::Open(QWidget* parent, const gms::TVariableTable& table, const gms::TModelState& state,
                           const std::string& decimalSeparator, const gms::TExampleResult* latest)
{
    gms::ilp::IlpCase read;
    if (!RunModelOperation(parent, [&] { read = gms::ilp::ReadIlpCase(table, state, decimalSeparator); }))
        return nullptr;
    auto* window = new IlpWindow(std::move(read), Source{table, state.Strategies.M(), state.Strategies.K()},
                                 decimalSeparator, parent);
    // Set before Prepare, since closing is how FinishPreparation gets rid of a window whose search
    // was cancelled.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Prepare(std::nullopt, state, latest);
    // Prepare leaves one of three states: opened_ is set (the optimum is known), preparation_ is
    // held (a long search goes on behind the shown window), or neither. In the last case the
    // window was never visible, so FinishPreparation did not close it and it has to be deleted
    // here.
    if (!window->opened_ && !window->preparation_) { // the search failed: the error box has shown
        delete window;
        return nullptr;
    }
    PlaceCentredOn(window, parent);
    window->show();
    return window;
}

// model_ is built from exact_, because `read` has already been moved from. This relies on exact_
// being declared before model_ in the class.
IlpWindow::IlpWindow(gms::ilp::IlpCase read, Source from, std::string decimalSeparator, QWidget* parent)
    : QWidget(parent, kToolWindowFlags), ui_(std::make_unique<Ui::IlpWindow>()), exact_(std::move(read)),
      model_(exact_.Numbers, exact_.K), source_(std::move(from)), separator_(std::move(decimalSeparator))
{
    ui_->setupUi(this);
    ShowModel();
    ShowHead();
    preparationTimer_ = new QTimer(this);
    preparationTimer_->setInterval(100);
    connect(preparationTimer_, &QTimer::timeout, this, &IlpWindow::ShowPreparationProgress);

    connect(ui_->IlpSolveButton, &QPushButton::clicked, this, &IlpWindow::SolveClick);
    connect(ui_->IlpCancelButton, &QPushButton::clicked, this, &IlpWindow::CancelClick);
    connect(ui_->IlpExportLpButton, &QPushButton::clicked, this, &IlpWindow::ExportLpClick);
    connect(ui_->IlpExportMathProgButton, &QPushButton::clicked, this, &IlpWindow::ExportMathProgClick);
    connect(ui_->IlpRebuildButton, &QPushButton::clicked, this, &IlpWindow::RebuildRequested);
}

void IlpWindow::Prepare(std::optional<Pending> rebuilt, const gms::TModelState& state,
                        const gms::TExampleResult* latest)
{
    // Refers into `rebuilt` or to the shown case, so it must not be used after `rebuilt` moves
    // into pending_ below.
    const gms::ilp::IlpCase& read = rebuilt ? rebuilt->Case : exact_;
    if (latest && gms::ilp::IsOptimumOf(*latest, read, state)) {
        Install(std::move(rebuilt), *latest);
        return;
    }
    preparation_ = std::make_unique<BackgroundSearch>(read.Numbers, state.Strategies, nullptr,
                                                      BackgroundSearch::Extent::OptimumOnly);
    pending_ = std::move(rebuilt);
    connect(preparation_.get(), &BackgroundSearch::Ended, this, &IlpWindow::FinishPreparation);
    preparation_->Start();
    UpdateControls();
    // Blocks the window's thread for at most the quick limit. A search of 150 ms is installed here
    // without any progress text; one of 3 s makes the wait give up after 200 ms, and the Ended
    // signal finishes it later.
    if (preparation_->WaitFor(kQuickSearchMilliseconds)) {
        FinishPreparation();
        return;
    }
    ShowPreparationProgress();
    preparationTimer_->start();
}

void IlpWindow::ShowPreparationProgress()
{
    if (!preparation_) return;
    ui_->IlpProgress->setText(ToQString(gms::SearchProgressText(preparation_->Progress(), separator_)));
}

void IlpWindow::FinishPreparation()
{
    // Both Prepare and the Ended signal lead here; the first call takes the search away and a
    // later one finds nothing to do.
    if (!preparation_) return;
    // Moving it out empties preparation_ at once, so UpdateControls and the listeners of the
    // signals below already see the preparation as over.
    const std::unique_ptr<BackgroundSearch> search = std::move(preparation_);
    search->WaitFor(-1);
    preparationTimer_->stop();
    std::optional<Pending> rebuilt = std::move(pending_);
    pending_.reset();
    std::optional<gms::TExampleResult> found;
    // A cancelled search is not asked for its result, so `found` stays empty and no error box
    // appears. For a window not opened yet the box belongs to the parent, as this window is about
    // to go.
    if (!search->Cancelled())
        found = RunModelOperation(opened_ ? this : parentWidget(), [&] { return search->TakeResult(); });
    if (found) {
        Install(std::move(rebuilt), std::move(*found));
    } else if (opened_) {
        // The model shown stays, and so does what it was built from.
        UpdateControls();
        ui_->IlpProgress->setText(ToQString(gms::ilp::RebuildStoppedText()));
    } else if (isVisible()) {
        // Closing only schedules the deletion (deleteLater), so the object still exists for the
        // signal emitted below.
        close(); // not opened: as if the button had not been pressed
    }
    emit PreparationFinished();
}

void IlpWindow::Install(std::optional<Pending> rebuilt, gms::TExampleResult optimum)
{
    if (rebuilt) {
        // Must come before the case is moved into exact_, which would leave its numbers empty for
        // the model.
        model_ = gms::ilp::IlpModel(rebuilt->Case.Numbers, rebuilt->Case.K);
        exact_ = std::move(rebuilt->Case);
        source_ = std::move(rebuilt->From);
        ShowModel();
    }
    // Set after exact_ may have been replaced, or the rebuilt case would overwrite the optimum.
    // opened_ in turn precedes ShowHead, which chooses its text by it.
    exact_.Exact = std::move(optimum);
    opened_ = true;
    ShowHead();
    ui_->IlpStaleBar->setVisible(false);
    UpdateControls();
    // When Open gets the optimum at once or within the quick wait, this is emitted before the
    // caller has the pointer, so its connections cannot receive it.
    emit ModelShown();
}

// During a rebuild opened_ stays true and exact_ is untouched, so the head goes on describing the
// old model until Install.
void IlpWindow::ShowHead()
{
    ui_->IlpCaseText->setText(
        ToQString("Таблица " + std::to_string(model_.N()) + " × " + std::to_string(model_.M()) + ", k = "
                  + std::to_string(model_.K()) + ". "
                  + (opened_ ? gms::ilp::ExactText(exact_, separator_) : gms::ilp::ExactSoughtText())));
}

void IlpWindow::ShowModel()
{
    const gms::ilp::TextDetail detail = gms::ilp::DetailFor(model_);
    ui_->IlpModelText->setPlainText(ToQString(gms::ilp::ModelText(model_, separator_, detail)));
    ui_->IlpProgress->setText(QStringLiteral("Нажмите «Решить (GLPK)», чтобы решить модель."));
    ui_->IlpResult->clear();
}

// The sizes are compared first, so the cells are looked at only when M and K agree. While a
// rebuild is pending, source_ is still that of the shown model.
void IlpWindow::FollowTable(const gms::TVariableTable& table, const gms::TModelState& state)
{
    const bool same = source_.M == state.Strategies.M() && source_.K == state.Strategies.K()
                   && gms::SameCells(table, source_.Table);
    ui_->IlpStaleBar->setVisible(!same);
}

// isVisible() would also be false while the window itself is not shown; isHidden() tells only
// whether the bar was hidden.
bool IlpWindow::TableChangedShown() const { return !ui_->IlpStaleBar->isHidden(); }

void IlpWindow::Rebuild(const gms::TVariableTable& table, const gms::TModelState& state,
                        const gms::TExampleResult* latest)
{
    if (worker_ || preparation_) return; // the worker reads the model
    Pending rebuilt;
    if (!RunModelOperation(this, [&] { rebuilt.Case = gms::ilp::ReadIlpCase(table, state, separator_); })) return;
    rebuilt.From = Source{table, state.Strategies.M(), state.Strategies.K()};
    Prepare(std::move(rebuilt), state, latest);
}

IlpWindow::~IlpWindow()
{
    // The thread uses model_, exact_, cancel_ and outcome_, so it has to be joined before the
    // members are destroyed.
    if (worker_) {
        cancel_ = true;
        worker_->wait();
        delete worker_;
    }
}

// Derives everything from the two job pointers, so it has to be called after either changes. It
// also undoes the disabling of the cancel button by CancelClick.
void IlpWindow::UpdateControls()
{
    const bool solving = worker_ != nullptr;
    const bool preparing = preparation_ != nullptr;
    ui_->IlpSolveButton->setEnabled(!solving && !preparing);
    ui_->IlpCancelButton->setEnabled(solving || preparing);
    ui_->IlpRebuildButton->setEnabled(!solving && !preparing);
}

void IlpWindow::SolveClick()
{
    if (worker_ || preparation_) return;
    // Reset before the thread starts: a flag left from an earlier cancel would stop the new solve.
    cancel_ = false;
    outcome_ = {};
    ui_->IlpResult->clear();
    ui_->IlpProgress->setText(QStringLiteral("Решение…"));

    // The worker owns nothing of the window but the model (unchanged while it
    // runs), the cancel flag and the outcome; what it shows goes through
    // queued calls, which die with the window.
    worker_ = QThread::create([this] {
        gms::ilp::IlpSolveOptions options;
        options.Cancel = &cancel_;
        options.Progress = [this](const gms::ilp::SolverProgress& progress) {
            // Progress is captured by value, because the reference may be gone by the time the
            // queued call runs.
            QMetaObject::invokeMethod(this, [this, progress] { ShowProgress(progress); }, Qt::QueuedConnection);
        };
        Outcome outcome;
        outcome.solution = gms::ilp::Solve(model_, options);
        // Another optimal strategy than the program's: the program itself finds
        // the lowest-numbered one, column by column.
        if (gms::ilp::SameValueOtherStrategy(outcome.solution, exact_)) {
            outcome.lowest.Tried = true;
            // Shares the cancel flag with the solve above, so one press of the cancel button
            // covers both stages.
            outcome.lowest.Found = gms::ilp::LowestNumberedOptimum(
                model_, outcome.solution.F, &cancel_, LowestSearchLimitMs, [this](int column) {
                    QMetaObject::invokeMethod(this, [this, column] { ShowLowestSearch(column); }, Qt::QueuedConnection);
                });
        }
        outcome_ = std::move(outcome);
    });
    // finished is emitted in the worker's thread, so the queued connection brings Finish to the
    // window's thread, where widgets may be touched. Connecting before start() keeps a very short
    // solve from ending unnoticed.
    connect(worker_, &QThread::finished, this, &IlpWindow::Finish, Qt::QueuedConnection);
    worker_->start();
    UpdateControls();
}

void IlpWindow::CancelClick()
{
    // This only asks the running job to stop; the controls come back when FinishPreparation or
    // Finish runs.
    if (preparation_) preparation_->Cancel();
    else cancel_ = true;
    ui_->IlpCancelButton->setEnabled(false);
    ui_->IlpProgress->setText(QStringLiteral("Отмена…"));
}

void IlpWindow::ShowProgress(const gms::ilp::SolverProgress& progress)
{
    // Calls queued before a cancel or the end can still arrive; dropping them keeps the cancelling
    // or final text in place.
    if (!worker_ || cancel_) return;
    ui_->IlpProgress->setText(ToQString(gms::ilp::ProgressText(progress, separator_)));
}

void IlpWindow::ShowLowestSearch(int column)
{
    if (!worker_ || cancel_) return;
    ui_->IlpProgress->setText(QStringLiteral("Оптимум найден; поиск стратегии с наименьшим номером через ЦЛП "
                                             "(z ≤ F, столбцы по порядку): столбец %1 из %2…")
                                  .arg(column)
                                  .arg(model_.M()));
}

void IlpWindow::Finish()
{
    if (!worker_) return;
    // The thread may still be winding down when finished arrives, and destroying a running QThread
    // aborts the program.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    UpdateControls();
    const auto& solution = outcome_.solution;
    ui_->IlpProgress->setText(ToQString(solution.Status == gms::ilp::IlpStatus::Optimal
                                       ? "Решено: узлов " + std::to_string(solution.Nodes) + "."
                                       : std::string("Решение остановлено.")));
    ui_->IlpResult->setText(ToQString(gms::ilp::ResultText(solution, exact_, outcome_.lowest, separator_)));
    emit SolveFinished();
}

void IlpWindow::ExportLpClick()
{
    Export(QStringLiteral("Сохранить модель в формате CPLEX LP"), QStringLiteral("model.lp"),
           QStringLiteral("CPLEX LP (*.lp);;Все файлы (*)"), gms::ilp::LpText(model_));
}

void IlpWindow::ExportMathProgClick()
{
    Export(QStringLiteral("Сохранить модель в формате GNU MathProg"), QStringLiteral("model.mod"),
           QStringLiteral("GNU MathProg (*.mod);;Все файлы (*)"), gms::ilp::MathProgText(model_));
}

void IlpWindow::Export(const QString& caption, const QString& suggested, const QString& filter, const std::string& text)
{
    const QString path = CurrentSaveDialog()(this, caption, suggested, filter);
    if (path.isEmpty()) return;
    RememberChosenFile(path);
    QSaveFile file(path);
    const QByteArray bytes = QByteArray::fromStdString(text);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // at any of the three steps leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowErrorBox(this, ("Не удалось записать файл «" + path + "»: " + file.errorString()).toStdString());
        return;
    }
    ui_->IlpProgress->setText(QStringLiteral("Модель сохранена в файл «%1».").arg(path));
}
