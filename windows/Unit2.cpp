#include "Unit2.h"

#include "ui_Unit2.h"

#include "accessibility.h"
#include "background_search.h"
#include "answer_map_window.h"
#include "control_keys.h"
#include "error_box.h"
#include "grid_commands.h"
#include "palette_contrast.h"
#include "evaluation.h"
#include "qt_text.h"
#include "solution_panel.h"
#include "strategy_input.h"
#include "ilp_window.h"
#include "model_error.h"
#include "strategy_list_model.h"
#include "string_grid.h"
#include "training_layout.h"
#include "variable_table_model.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

// The designed text colours; the other controls keep the palette's. On a dark
// palette each keeps its hue at a readable lightness.
void SetDesignedColours(Ui::model& ui, const QPalette& surroundings)
{
    const QColor maroon(128, 0, 0);
    const QColor blue(0, 0, 255);
    const QColor black(0, 0, 0);
    const std::pair<QWidget*, QColor> colours[] = {
        {ui.StaticText3, maroon},  {ui.StaticText7, maroon},  {ui.StaticText8, maroon}, {ui.StaticText9, maroon},
        {ui.StaticText10, maroon}, {ui.StaticText11, maroon}, {ui.StaticText12, maroon}, {ui.StaticText13, maroon},
        {ui.Button6, black},       {ui.Label1, black},        {ui.Label2, black},       {ui.Edit1, black},
        {ui.Edit2, black},         {ui.Button1, black},       {ui.Label4, black},       {ui.SpinEdit1, black},
        {ui.Button4, black},       {ui.Button2, blue},
    };
    for (const auto& [widget, colour] : colours) SetTextColour(widget, colour, surroundings);
}

// The list box shows whole lines only: its height is trimmed to a multiple of
// the line height, plus its frame.
void TrimToWholeLines(QListView* list)
{
    list->ensurePolished(); // the frame as the style draws it
    const int frame = 2 * list->frameWidth();
    const int lines = std::max((list->height() - frame) / StrategyListModel::LineHeight, 1);
    list->resize(list->width(), lines * StrategyListModel::LineHeight + frame);
}

// What a screen reader announces for the controls without a text of their own.
void NameControls(Ui::model& ui)
{
    NameByLabel(ui.Edit1, ui.Label1);
    NameByLabel(ui.Edit2, ui.Label2);
    NameByLabel(ui.SpinEdit1, ui.Label4);
    ui.StringGrid1->setAccessibleName(QStringLiteral("Таблица переменных"));
    ui.ListBox1->setAccessibleName(QStringLiteral("Список стратегий"));
}

} // namespace

Tmodel::Tmodel(gms::TModelState& state, gms::RandomState& random, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::model>()), state_(state), random_(random)
{
    ui_->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/assets/app_icon.svg")));
    ui_->Bevel1->lower();
    TrimToWholeLines(ui_->ListBox1);
    layout_ = new TrainingLayout(this);
    InstallControlTabKeys(this);
    SetDesignedColours(*ui_, palette());

    // The models are children of the window: the window's own children, the
    // views, are destroyed before them.
    tableModel_ = new VariableTableModel(this);
    ui_->StringGrid1->setModel(tableModel_);

    commands_ = new GridCommands(this, ui_->StringGrid1, tableModel_, ui_->Edit1, ui_->Edit2, state_);
    // The red outline stays until the next computation or a newly formed table.
    connect(commands_, &GridCommands::TableFormed, ui_->StringGrid1, &StringGrid::ClearOutline);
    connect(commands_, &GridCommands::CentresSuggested, this, [this](int k) { ui_->SpinEdit1->SetValue(k); });
    connect(commands_, &GridCommands::PointsOpened, this, [this](const std::vector<gms::Point>& points) {
        points_ = points;
        UpdateMap();
    });
    auto* mapAction = new QAction(QStringLiteral("Карта решения…"), this);
    mapAction->setObjectName(QStringLiteral("ShowAnswerMap"));
    mapAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    mapAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    mapAction->setShortcutVisibleInContextMenu(true);
    addAction(mapAction);
    commands_->ContextMenu()->addSeparator();
    commands_->ContextMenu()->addAction(mapAction);
    connect(mapAction, &QAction::triggered, this, &Tmodel::ShowAnswerMap);

    listModel_ = new StrategyListModel(this);
    ui_->ListBox1->setModel(listModel_);

    // The solution panel, beside the designed controls and after them in the tab order.
    panel_ = new SolutionPanel(this);
    panel_->ShowText(gms::SolutionHintText());
    panel_->ShowInspectionText(gms::InspectPromptText());
    // It stands in a column to the right of the designed controls, anchored to the window's right edge.
    layout_->SetSideColumn(panel_, 400);
    // The panel's solution holds while the table is the one it was computed on.
    connect(tableModel_, &VariableTableModel::TableChanged, this, &Tmodel::FollowTableChange);
    connect(tableModel_, &VariableTableModel::TableChanged, this, &Tmodel::UpdateIlpWindow);
    connect(ui_->ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this, &Tmodel::InspectListLine);
    connect(panel_, &SolutionPanel::InspectRequested, this, &Tmodel::InspectFieldText);
    connect(panel_, &SolutionPanel::ShowAnswerRequested, this, &Tmodel::ShowAnswer);

    // The progress of a long search, in step 4 over its explanation while it runs.
    progress_ = new QWidget(ui_->GroupBox4);
    progress_->setGeometry(ui_->StaticText7->x(), ui_->StaticText7->y(),
                           ui_->GroupBox4->width() - 2 * ui_->StaticText7->x(),
                           ui_->StaticText13->geometry().bottom() - ui_->StaticText7->y());
    auto* progressLayout = new QVBoxLayout(progress_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressText_ = new QLabel(progress_);
    progressText_->setWordWrap(true);
    progressText_->setAccessibleName(QStringLiteral("Ход расчёта"));
    auto* busy = new QProgressBar(progress_);
    busy->setRange(0, 0); // no end known: it only shows that the search runs
    busy->setTextVisible(false);
    busy->setAccessibleName(QStringLiteral("Расчёт идёт"));
    cancelButton_ = new QPushButton(QStringLiteral("Прервать расчёт"), progress_);
    cancelButton_->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(busy, 1);
    row->addWidget(cancelButton_);
    progressLayout->addWidget(progressText_);
    progressLayout->addLayout(row);
    progress_->hide();
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, &Tmodel::ShowSearchProgress);
    connect(cancelButton_, &QPushButton::clicked, this, &Tmodel::CancelSearch);

    ui_->SpinEdit1->SetRange(1, 10);
    ui_->SpinEdit1->SetValue(1);
    NameControls(*ui_);

    connect(ui_->Button1, &QPushButton::clicked, this, &Tmodel::Button1Click);
    connect(ui_->Button8, &QPushButton::clicked, this, &Tmodel::Button8Click);
    connect(ui_->Button6, &QPushButton::clicked, this, &Tmodel::Button6Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &Tmodel::Button4Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &Tmodel::Button2Click);
    connect(ui_->IlpButton, &QPushButton::clicked, this, &Tmodel::OpenIlpWindow);
    // Where the window is too narrow for the panel, a button in step 4 brings it into view.
    connect(ui_->PanelButton, &QPushButton::clicked, this, &Tmodel::ShowPanel);
    for (QScrollBar* bar : {layout_->horizontalScrollBar(), layout_->verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, &Tmodel::UpdatePanelButton);
        connect(bar, &QScrollBar::rangeChanged, this, &Tmodel::UpdatePanelButton);
    }
    UpdatePanelButton();

    ReadDecimalSeparator();
    setFocusProxy(nullptr);
    ui_->Button6->setFocus(Qt::OtherFocusReason);
}

// A search still running is cancelled and waited for before the window goes.
Tmodel::~Tmodel() = default;

const gms::TVariableTable& Tmodel::Table() const { return tableModel_->Table(); }

void Tmodel::ReadDecimalSeparator() { decimalSeparator_ = QLocale().decimalPoint().toStdString(); }

template <typename Operation>
auto Tmodel::RunOnTable(Operation&& operation)
{
    return RunModelOperation(this, [&] { return tableModel_->Apply(operation); });
}

void Tmodel::Button1Click()
{
    const std::string x = ui_->Edit1->text().toStdString();
    const std::string y = ui_->Edit2->text().toStdString();
    if (!commands_->AsOneStep([&] {
            return RunOnTable([&](gms::TVariableTable& table) { gms::FormTable(table, state_, x, y); });
        }))
        return;
    ui_->StringGrid1->ClearOutline();
    ui_->StringGrid1->SetEditingMode(true);
    ui_->StringGrid1->ScrollToFirstColumn();
}

void Tmodel::Button8Click()
{
    commands_->AsOneStep([&] { RunOnTable([&](gms::TVariableTable& table) { gms::FillTable(table, random_); }); });
}

void Tmodel::Button6Click()
{
    commands_->AsOneStep([&] { RunOnTable([](gms::TVariableTable& table) { gms::ClearTable(table); }); });
    listModel_->Clear();
}

void Tmodel::Button4Click()
{
    const int k = ui_->SpinEdit1->CheckedValue();
    const bool built = RunModelOperation(this, [&] {
        const gms::TStrategyList& strategies = gms::BuildStrategies(
            state_, ui_->Edit1->text().toStdString(), ui_->Edit2->text().toStdString(), k);
        listModel_->Show(strategies);
    });
    if (!built) return;
    // The numbers of the latest computation are gone with its strategies: it is out of date for good.
    computedTable_.reset();
    MarkSolutionStale(gms::StrategiesRebuiltText());
    UpdateIlpWindow();
}

// A search that ends within this time shows its answer at once; a longer one
// shows its progress and can be cancelled.
constexpr int kQuickSearchMilliseconds = 200;

void Tmodel::Button2Click()
{
    if (search_) return;
    // An open editor's text is the cell's text already; the evaluation reads it.
    std::optional<std::pair<int, int>> refused; // the cell whose text is no number
    auto numbers = RunModelOperation(this, [&] {
        try {
            return gms::PrepareExample(tableModel_->Table(), state_, decimalSeparator_);
        } catch (const gms::CellError& error) {
            refused.emplace(error.Column(), error.Row());
            throw;
        }
    });
    if (!numbers) {
        if (refused) ShowRefusedCell(refused->first, refused->second);
        return;
    }
    search_ = std::make_unique<BackgroundSearch>(std::move(*numbers), state_.Strategies);
    connect(search_.get(), &BackgroundSearch::Ended, this, &Tmodel::FinishSearch);
    search_->Start();
    if (search_->WaitFor(kQuickSearchMilliseconds)) {
        FinishSearch();
        return;
    }
    ShowSearching(true);
}

void Tmodel::CancelSearch()
{
    if (search_) search_->Cancel();
}

void Tmodel::ShowSearchProgress()
{
    if (search_) progressText_->setText(ToQString(gms::SearchProgressText(search_->Progress(), decimalSeparator_)));
}

void Tmodel::ShowSearching(bool searching)
{
    // While the search runs, nothing may change the table or the strategies.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->Button1, ui_->Button8, ui_->Button6, ui_->Button4, ui_->Button2, ui_->IlpButton, ui_->Edit1,
             ui_->Edit2, ui_->SpinEdit1, ui_->StringGrid1, ui_->ListBox1, panel_})
        control->setEnabled(!searching);
    for (QWidget* text : std::initializer_list<QWidget*>{ui_->StaticText7, ui_->StaticText8, ui_->StaticText9,
                                                         ui_->StaticText10, ui_->StaticText11, ui_->StaticText12,
                                                         ui_->StaticText13})
        text->setVisible(!searching);
    progress_->setVisible(searching);
    if (searching) {
        ShowSearchProgress();
        progressTimer_->start();
        cancelButton_->setFocus(Qt::OtherFocusReason);
    } else {
        progressTimer_->stop();
    }
}

void Tmodel::FinishSearch()
{
    if (!search_) return;
    const std::unique_ptr<BackgroundSearch> search = std::move(search_);
    search->WaitFor(-1);
    const bool wasSearching = progress_->isVisible();
    if (wasSearching) ShowSearching(false);
    if (search->Cancelled()) {
        panel_->ShowInspectionText(gms::SearchCancelledText());
        ui_->Button2->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto result = RunModelOperation(this, [&] {
        gms::TExampleResult found = search->TakeResult();
        // The result cells are the computation's own writes, not a change of
        // the student's: the previous solution goes before them, so that they
        // mark nothing out of date, and the new one comes after them.
        solution_.reset();
        tableModel_->Apply([&](gms::TVariableTable& table) {
            gms::ApplyExample(table, state_, search->TakeNumbers(), found, decimalSeparator_);
        });
        return found;
    });
    if (!result) return;
    ShowSolution(std::move(*result));
    MarkResult(*solution_);
    ShowInspected(solution_->Optimum); // the optimum as the computation found it
    if (wasSearching) ui_->Button2->setFocus(Qt::OtherFocusReason);
}

void Tmodel::ShowRefusedCell(int column, int row)
{
    StringGrid* grid = ui_->StringGrid1;
    const QModelIndex cell = tableModel_->index(row - 1, column - 1);
    if (!cell.isValid()) return;
    grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(cell, QAbstractItemView::EnsureVisible);
}

void Tmodel::MarkResult(const gms::TExampleResult& result)
{
    // The optimal strategy's line, when the list has it.
    QListView* list = ui_->ListBox1;
    const gms::StrategyNumber& number = result.Optimum.Number;
    if (number <= listModel_->rowCount()) {
        const QModelIndex index = listModel_->index(static_cast<int>(number.get_si()) - 1);
        list->setCurrentIndex(index);
        list->scrollTo(index, QAbstractItemView::EnsureVisible);
    } else {
        list->selectionModel()->clearSelection();
        list->selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
    }

    // The corner cell of the guaranteed result becomes the current cell and the whole selection.
    StringGrid* grid = ui_->StringGrid1;
    grid->CommitAndCloseEditor();
    grid->SetEditingMode(false);
    const QModelIndex corner = tableModel_->index(result.N, result.M);
    grid->selectionModel()->setCurrentIndex(corner, QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(corner, QAbstractItemView::EnsureVisible);
    grid->ScrollToFirstColumn();
    grid->SetOutline(result.Optimum.Columns, result.N);
    grid->repaint();
}

void Tmodel::ShowSolution(gms::TExampleResult result)
{
    solution_ = std::move(result);
    computedTable_ = Table();
    inspected_.reset();
    panel_->ShowSolution(
        gms::AnalyseSolution(*solution_, static_cast<std::uint64_t>(listModel_->rowCount()), decimalSeparator_));
    PictureStrategy(solution_->Optimum);
    MarkSolutionCurrent();
}

void Tmodel::FollowTableChange()
{
    if (!solution_) return;
    if (computedTable_ && gms::SameCells(Table(), *computedTable_))
        MarkSolutionCurrent();
    else
        MarkSolutionStale(computedTable_ ? gms::OutOfDateText() : gms::StrategiesRebuiltText());
}

void Tmodel::MarkSolutionCurrent()
{
    if (!solution_) return;
    solutionCurrent_ = true;
    panel_->ShowStale({});
    panel_->SetAnswerAvailable(true);
    ui_->StringGrid1->SetMarkedCells(solution_->M + 1, solution_->Optimum.DecidingRows);
    if (inspected_) InspectStrategy(*inspected_);
}

void Tmodel::MarkSolutionStale(const std::string& note)
{
    if (!solution_) return;
    solutionCurrent_ = false;
    panel_->ShowStale(note);
    panel_->SetAnswerAvailable(false);
    ui_->StringGrid1->ClearMarkedCells();
    ui_->StringGrid1->ClearSecondOutline();
}

void Tmodel::InspectStrategy(const gms::StrategyNumber& number)
{
    if (!solution_) return;
    try {
        ShowInspected(gms::InspectStrategy(state_, number));
    } catch (const gms::ModelError& error) {
        // Nothing to inspect on (the strategies were built again): the panel says why.
        panel_->ShowInspectionText(error.what());
        ui_->StringGrid1->ClearSecondOutline();
    }
}

void Tmodel::ShowInspected(const gms::EvaluatedStrategy& inspected)
{
    StringGrid* grid = ui_->StringGrid1;
    panel_->ShowInspection(gms::CompareWithOptimum(inspected, *solution_, decimalSeparator_));
    inspected_ = inspected.Number;
    PictureStrategy(inspected);
    // The optimum's own columns carry the red outline already; an
    // outdated solution marks nothing in the table.
    if (inspected.Number == solution_->Optimum.Number || !solutionCurrent_) grid->ClearSecondOutline();
    else grid->SetSecondOutline(inspected.Columns, static_cast<int>(inspected.RowValues.size()));
}

void Tmodel::ShowAnswerMap()
{
    if (!map_) {
        map_ = new AnswerMapWindow(this);
        map_->setAttribute(Qt::WA_DeleteOnClose);
    }
    UpdateMap();
    map_->show();
    map_->raise();
    map_->activateWindow();
}

void Tmodel::PictureStrategy(const gms::EvaluatedStrategy& strategy)
{
    pictured_ = strategy;
    UpdateMap();
}

void Tmodel::UpdateMap()
{
    if (!map_) return;
    std::optional<gms::AnswerGeometry> picture;
    if (pictured_) picture = gms::AnswerPicture(points_, Table(), state_.Values.Numbers(), *pictured_);
    map_->ShowPicture(picture, picture ? ToQString(gms::AnswerPictureText(*picture, decimalSeparator_))
                                       : QString());
}

void Tmodel::InspectListLine(const QModelIndex& line)
{
    if (line.isValid()) InspectStrategy(gms::StrategyNumber(line.row() + 1));
}

void Tmodel::InspectFieldText(const QString& text)
{
    const auto number = RunModelOperation(this, [&] {
        gms::StrategyNumber s = gms::ParseStrategyInput(text.toStdString(), state_.Strategies);
        (void)gms::InspectStrategy(state_, s); // no computation yet: the box says what to do
        return s;
    });
    if (!number) return;
    // A strategy the list shows is selected there too, which inspects it.
    QListView* list = ui_->ListBox1;
    if (*number <= listModel_->rowCount()) {
        const QModelIndex index = listModel_->index(static_cast<int>(number->get_si()) - 1);
        list->setCurrentIndex(index);
        list->scrollTo(index, QAbstractItemView::EnsureVisible);
    }
    InspectStrategy(*number);
}

void Tmodel::ShowAnswer()
{
    if (!solution_ || solution_->Optimum.Columns.empty() || !solutionCurrent_) return;
    StringGrid* grid = ui_->StringGrid1;
    const int n = solution_->N;
    const int m = solution_->M;
    const QModelIndex corner = tableModel_->index(n, m);
    const QModelIndex firstColumn = tableModel_->index(n, solution_->Optimum.Columns.front() - 1);
    if (!corner.isValid() || !firstColumn.isValid()) return;
    // From the first optimal column to the result column, when they fit side by side;
    // otherwise the result cell with as many optimal columns as fit to its left.
    const QHeaderView* header = grid->horizontalHeader();
    const int span = header->sectionPosition(m) + header->sectionSize(m)
                   - header->sectionPosition(firstColumn.column());
    if (span <= grid->viewport()->width()) grid->scrollTo(firstColumn, QAbstractItemView::EnsureVisible);
    grid->scrollTo(corner, QAbstractItemView::EnsureVisible);
}

void Tmodel::ShowPanel()
{
    layout_->ensureWidgetVisible(panel_, 0, 0);
    // The focus to the panel's first control that takes it.
    for (QWidget* w = panel_->nextInFocusChain(); w != panel_ && panel_->isAncestorOf(w); w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
}

void Tmodel::UpdatePanelButton()
{
    const QWidget* view = layout_->viewport();
    const QRect shown(panel_->mapTo(view, QPoint(0, 0)), panel_->size());
    ui_->PanelButton->setVisible(!view->rect().contains(shown));
}

void Tmodel::OpenIlpWindow()
{
    // One window per training window: pressing the button again brings it to the front.
    if (IlpWindow* open = ilp_.data()) {
        open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    // The latest computation's optimum spares the window its own search when it holds for the table.
    IlpWindow* opened = IlpWindow::Open(this, Table(), state_, decimalSeparator_, solution_ ? &*solution_ : nullptr);
    if (!opened) return;
    ilp_ = opened;
    connect(opened, &IlpWindow::RebuildRequested, this, &Tmodel::RebuildIlpModel);
    connect(opened, &IlpWindow::ModelShown, this, &Tmodel::UpdateIlpWindow);
}

void Tmodel::RebuildIlpModel()
{
    if (IlpWindow* ilp = ilp_.data()) ilp->Rebuild(Table(), state_, solution_ ? &*solution_ : nullptr);
}

void Tmodel::UpdateIlpWindow()
{
    if (IlpWindow* ilp = ilp_.data()) ilp->FollowTable(Table(), state_);
}

void Tmodel::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void Tmodel::FormClose()
{
    setAttribute(Qt::WA_DeleteOnClose);
    emit Closed();
}

void Tmodel::changeEvent(QEvent* event)
{
    // The system announces a change of the regional settings.
    if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
    // A new palette, light or dark: the designed colours follow it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        SetDesignedColours(*ui_, palette());
        // A style sheet fixes a control's colours when it is applied: apply the list's again.
        ui_->ListBox1->setStyleSheet(ui_->ListBox1->styleSheet());
    }
    QWidget::changeEvent(event);
}
