#include "Unit2.h"

#include "ui_Unit2.h"

#include "error_box.h"
#include "evaluation.h"
#include "strategy_list_model.h"
#include "string_grid.h"

#include <QCloseEvent>
#include <QLocale>
#include <QScrollBar>

namespace {

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::ButtonText, color);
    pal.setColor(QPalette::Text, color);
    widget->setPalette(pal);
}

} // namespace

Tmodel::Tmodel(gms::TModelState& state, gms::RandomState& random, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::model>()), state_(state), random_(random)
{
    ui_->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/assets/app_icon.svg")));
    ui_->Bevel1->lower();

    const QColor maroon(128, 0, 0);
    SetTextColor(ui_->StaticText3, maroon);
    for (QWidget* text : {ui_->StaticText7, ui_->StaticText8, ui_->StaticText9, ui_->StaticText10,
                          ui_->StaticText11, ui_->StaticText12, ui_->StaticText13})
        SetTextColor(text, maroon);
    for (QWidget* black : {static_cast<QWidget*>(ui_->Button6), static_cast<QWidget*>(ui_->Label1),
                           static_cast<QWidget*>(ui_->Label2), static_cast<QWidget*>(ui_->Edit1),
                           static_cast<QWidget*>(ui_->Edit2), static_cast<QWidget*>(ui_->Button1),
                           static_cast<QWidget*>(ui_->Label4), static_cast<QWidget*>(ui_->SpinEdit1),
                           static_cast<QWidget*>(ui_->Button4)})
        SetTextColor(black, Qt::black);
    SetTextColor(ui_->Button2, QColor(0, 0, 255));

    tableModel_ = new VariableTableModel(table_, this);
    ui_->StringGrid1->setModel(tableModel_);

    listModel_ = new StrategyListModel(this);
    ui_->ListBox1->setModel(listModel_);
    ui_->ListBox1->setUniformItemSizes(true);
    ui_->ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_->ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui_->ListBox1->setStyleSheet(QStringLiteral("QListView::item { height: 13px; padding: 0px; margin: 0px; }"));

    ui_->SpinEdit1->SetRange(1, 10);
    ui_->SpinEdit1->SetValue(1);

    connect(ui_->Button1, &QPushButton::clicked, this, &Tmodel::Button1Click);
    connect(ui_->Button8, &QPushButton::clicked, this, &Tmodel::Button8Click);
    connect(ui_->Button6, &QPushButton::clicked, this, &Tmodel::Button6Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &Tmodel::Button4Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &Tmodel::Button2Click);

    ReadDecimalSeparator();
    setFocusProxy(nullptr);
    ui_->Button6->setFocus(Qt::OtherFocusReason);
}

Tmodel::~Tmodel()
{
    // The views go first: they may still talk to the models, which read the table.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    delete tableModel_;
    delete listModel_;
}

void Tmodel::ReadDecimalSeparator() { decimalSeparator_ = QLocale().decimalPoint().toStdString(); }

void Tmodel::Button1Click()
{
    const bool formed = RunModelOperation(this, [this] {
        gms::FormTable(table_, state_, ui_->Edit1->text().toStdString(), ui_->Edit2->text().toStdString());
    });
    if (!formed) return;
    tableModel_->Refresh();
    ui_->StringGrid1->SetOutline({}, 0);
    ui_->StringGrid1->SetEditingMode(true);
    ui_->StringGrid1->ScrollToFirstColumn();
}

void Tmodel::Button8Click()
{
    gms::FillTable(table_, random_);
    tableModel_->Refresh();
    ui_->StringGrid1->SetOutline({}, 0);
}

void Tmodel::Button6Click()
{
    gms::ClearTable(table_);
    tableModel_->Refresh();
    ui_->StringGrid1->SetOutline({}, 0);
    listModel_->Clear();
}

void Tmodel::Button4Click()
{
    const int k = ui_->SpinEdit1->CheckedValue();
    RunModelOperation(this, [&] {
        const gms::TStrategyList& strategies = gms::BuildStrategies(
            state_, ui_->Edit1->text().toStdString(), ui_->Edit2->text().toStdString(), k);
        listModel_->Show(strategies);
    });
}

void Tmodel::Button2Click()
{
    gms::TExampleResult result;
    // An open editor's text is the cell's text already; the evaluation reads it.
    if (!RunModelOperation(this, [&] { result = gms::EvaluateExample(table_, state_, decimalSeparator_); })) return;
    tableModel_->Refresh();
    MarkResult(result.B, result.Columns);
}

void Tmodel::MarkResult(std::uint64_t strategyNumber, const gms::TStrategy& columns)
{
    // The optimal strategy's line, when the list has it.
    QListView* list = ui_->ListBox1;
    const std::uint64_t line = strategyNumber - 1;
    if (line < static_cast<std::uint64_t>(listModel_->rowCount())) {
        const QModelIndex index = listModel_->index(static_cast<int>(line));
        list->setCurrentIndex(index);
        list->scrollTo(index, QAbstractItemView::EnsureVisible);
    } else {
        list->selectionModel()->clearSelection();
        list->selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
    }

    // The corner cell of the guaranteed result becomes the current cell and the whole selection.
    StringGrid* grid = ui_->StringGrid1;
    grid->CloseEditor();
    grid->SetEditingMode(false);
    const QModelIndex corner = tableModel_->index(state_.N, state_.M);
    grid->selectionModel()->setCurrentIndex(corner, QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(corner, QAbstractItemView::EnsureVisible);
    grid->ScrollToFirstColumn();
    grid->SetOutline(columns, state_.N);
    grid->repaint();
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
    QWidget::changeEvent(event);
}
