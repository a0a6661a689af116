#include "ilp_window.h"

#include "ui_ilp_window.h"

#include "dialog_folder.h"
#include "dialog_seam.h"
#include "error_box.h"
#include "ilp_report.h"
#include "number_text.h"
#include "qt_text.h"
#include "window_placement.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QThread>

namespace {

DialogSeam<IlpWindow::SaveDialog>& CurrentSaveDialog()
{
    static DialogSeam<IlpWindow::SaveDialog> dialog([](QWidget* parent, const QString& caption, const QString& suggested,
                                             const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, QDir(DialogFolder()).filePath(suggested), filter);
    });
    return dialog;
}

// Each feasibility solve of the lowest-numbered search stops after this long.
constexpr int LowestSearchLimitMs = 10000;

} // namespace

void IlpWindow::SetSaveDialog(SaveDialog dialog) { CurrentSaveDialog().Replace(std::move(dialog)); }

IlpWindow* IlpWindow::Open(QWidget* parent, const gms::TVariableTable& table, const gms::TModelState& state,
                           const std::string& decimalSeparator)
{
    gms::ilp::TIlpCase exact;
    if (!RunModelOperation(parent, [&] { exact = gms::ilp::PrepareIlpCase(table, state, decimalSeparator); }))
        return nullptr;
    auto* window = new IlpWindow(std::move(exact), decimalSeparator, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    PlaceCentredOn(window, parent);
    window->show();
    return window;
}

IlpWindow::IlpWindow(gms::ilp::TIlpCase exact, std::string decimalSeparator, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::IlpWindow>()), exact_(std::move(exact)),
      model_(exact_.Numbers, exact_.K), separator_(std::move(decimalSeparator))
{
    ui_->setupUi(this);
    ShowModel();

    connect(ui_->IlpSolveButton, &QPushButton::clicked, this, &IlpWindow::SolveClick);
    connect(ui_->IlpCancelButton, &QPushButton::clicked, this, &IlpWindow::CancelClick);
    connect(ui_->IlpExportLpButton, &QPushButton::clicked, this, &IlpWindow::ExportLpClick);
    connect(ui_->IlpExportMathProgButton, &QPushButton::clicked, this, &IlpWindow::ExportMathProgClick);
    connect(ui_->IlpRebuildButton, &QPushButton::clicked, this, &IlpWindow::RebuildRequested);
}

void IlpWindow::ShowModel()
{
    ui_->IlpCaseText->setText(
        ToQString("Таблица " + std::to_string(model_.N()) + " × " + std::to_string(model_.M()) + ", k = "
             + std::to_string(model_.K()) + ". " + gms::ilp::ExactText(exact_, separator_)));
    const gms::ilp::TTextDetail detail = gms::ilp::DetailFor(model_);
    ui_->IlpModelText->setPlainText(ToQString(gms::ilp::ModelText(model_, separator_, detail)));
    ui_->IlpProgress->setText(QStringLiteral("Нажмите «Решить (GLPK)», чтобы решить модель."));
    ui_->IlpResult->clear();
}

void IlpWindow::ShowTableChanged(bool changed) { ui_->IlpStaleBar->setVisible(changed); }

bool IlpWindow::TableChangedShown() const { return !ui_->IlpStaleBar->isHidden(); }

void IlpWindow::Rebuild(gms::ilp::TIlpCase exact)
{
    if (worker_) return; // the worker reads the model
    model_ = gms::ilp::TIlpModel(exact.Numbers, exact.K);
    exact_ = std::move(exact);
    ShowModel();
    ShowTableChanged(false);
}

IlpWindow::~IlpWindow()
{
    if (worker_) {
        cancel_ = true;
        worker_->wait();
        delete worker_;
    }
}

void IlpWindow::SetSolving(bool solving)
{
    ui_->IlpSolveButton->setEnabled(!solving);
    ui_->IlpCancelButton->setEnabled(solving);
    ui_->IlpRebuildButton->setEnabled(!solving);
}

void IlpWindow::SolveClick()
{
    if (worker_) return;
    cancel_ = false;
    outcome_ = {};
    ui_->IlpResult->clear();
    ui_->IlpProgress->setText(QStringLiteral("Решение…"));
    SetSolving(true);

    // The worker owns nothing of the window but the model (unchanged while it
    // runs), the cancel flag and the outcome; what it shows goes through
    // queued calls, which die with the window.
    worker_ = QThread::create([this] {
        gms::ilp::TSolveOptions options;
        options.Cancel = &cancel_;
        options.Progress = [this](const gms::ilp::TIlpProgress& progress) {
            QMetaObject::invokeMethod(this, [this, progress] { ShowProgress(progress); }, Qt::QueuedConnection);
        };
        Outcome outcome;
        outcome.solution = gms::ilp::Solve(model_, options);
        // Another optimal strategy than the program's: the program itself finds
        // the lowest-numbered one, column by column.
        if (gms::ilp::SameValueOtherStrategy(outcome.solution, exact_)) {
            outcome.lowest.Tried = true;
            outcome.lowest.Found = gms::ilp::LowestNumberedOptimum(
                model_, outcome.solution.F, &cancel_, LowestSearchLimitMs, [this](int column) {
                    QMetaObject::invokeMethod(this, [this, column] { ShowLowestSearch(column); }, Qt::QueuedConnection);
                });
        }
        outcome_ = std::move(outcome);
    });
    connect(worker_, &QThread::finished, this, &IlpWindow::Finish, Qt::QueuedConnection);
    worker_->start();
}

void IlpWindow::CancelClick()
{
    cancel_ = true;
    ui_->IlpCancelButton->setEnabled(false);
    ui_->IlpProgress->setText(QStringLiteral("Отмена…"));
}

void IlpWindow::ShowProgress(const gms::ilp::TIlpProgress& progress)
{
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
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    SetSolving(false);
    const auto& solution = outcome_.solution;
    ui_->IlpProgress->setText(ToQString(solution.Status == gms::ilp::TIlpStatus::Optimal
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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowErrorBox(this, ("Не удалось записать файл «" + path + "»: " + file.errorString()).toStdString());
        return;
    }
    ui_->IlpProgress->setText(QStringLiteral("Модель сохранена в файл «%1».").arg(path));
}
