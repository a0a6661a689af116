/*
 * Puts ready-made texts into the form's widgets and passes the user's requests on as signals. A
 * request to inspect leaves as InspectRequested with the typed text; its result is shown through
 * ShowInspection, which fills and shows the row table, or ShowInspectionText, which empties and
 * hides it. Nothing is stored outside the widgets.
 */
#include "solution_panel.h"

#include "ui_solution_panel.h"

#include "qt_text.h"

#include <QHeaderView>

namespace {

// The item is created without a parent: the table that receives it through setItem owns and
// deletes it.
QTableWidgetItem* RowValueItem(const std::string& text, bool deciding)
{
    auto* item = new QTableWidgetItem(ToQString(text));
    if (deciding) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

SolutionPanel::SolutionPanel(QWidget* parent) : QGroupBox(parent), ui_(std::make_unique<Ui::SolutionPanel>())
{
    ui_->setupUi(this);
    // The note stands out by its bar and bold text, on light and dark palettes alike.
    ui_->StaleLabel->setStyleSheet(QStringLiteral("QLabel { border-left: 4px solid rgb(230, 120, 0); padding-left: 6px; }"));
    ui_->RowValuesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call for all columns, which would overwrite this mode: column 0 fits its
    // contents and the others share the remaining width.
    ui_->RowValuesTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ui_->RowValuesTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    connect(ui_->InspectButton, &QPushButton::clicked, this, [this] { emit InspectRequested(InspectInput()); });
    connect(ui_->InspectEdit, &QLineEdit::returnPressed, this, [this] { emit InspectRequested(InspectInput()); });
    connect(ui_->ShowAnswerButton, &QPushButton::clicked, this, &SolutionPanel::ShowAnswerRequested);
    connect(ui_->TiesButton, &QPushButton::toggled, ui_->TiesList, &QWidget::setVisible);
}

// Defined here, where Ui::SolutionPanel is complete: unique_ptr needs the full type to delete it,
// and the header only declares it.
SolutionPanel::~SolutionPanel() = default;

void SolutionPanel::ShowText(const std::string& text) { ui_->SolutionText->setText(ToQString(text)); }

void SolutionPanel::ShowStale(const std::string& note)
{
    ui_->StaleLabel->setText(ToQString(note));
    ui_->StaleLabel->setVisible(!note.empty());
}

void SolutionPanel::ShowTies(const std::string& list)
{
    ui_->TiesList->setPlainText(ToQString(list));
    ui_->TiesButton->setVisible(!list.empty());
    ui_->TiesButton->setChecked(false);
    // setChecked emits toggled only on a change, so with the button already unchecked only this
    // line hides the list.
    ui_->TiesList->setVisible(false);
}

void SolutionPanel::SetAnswerAvailable(bool available) { ui_->ShowAnswerButton->setEnabled(available); }

// Leaves the stale note and the answer button as they are; the caller sets those through ShowStale
// and SetAnswerAvailable.
void SolutionPanel::ShowSolution(const gms::SolutionView& solution)
{
    ShowText(solution.Text);
    ShowTies(solution.Ties);
}

void SolutionPanel::ShowInspection(const gms::InspectionView& inspection)
{
    const std::vector<gms::RowComparison>& rows = inspection.Rows;
    ui_->InspectionText->setText(ToQString(inspection.Text));
    QTableWidget* table = ui_->RowValuesTable;
    // Deletes the old items but keeps the header items; the row count then follows the new rows,
    // down to 0 for none.
    table->clearContents();
    table->setRowCount(static_cast<int>(rows.size()));
    QStringList titles;
    for (const std::string& title : inspection.Header) titles << ToQString(title);
    table->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const gms::RowComparison& row = rows[static_cast<std::size_t>(r)];
        table->setItem(r, 0, RowValueItem(row.Row, false));
        table->setItem(r, 1, RowValueItem(row.Inspected, row.DecidesInspected));
        table->setItem(r, 2, RowValueItem(row.Optimum, row.DecidesOptimum));
    }
    table->setVisible(true);
    ui_->RowValuesNote->setText(ToQString(inspection.Note));
    ui_->RowValuesNote->setVisible(true);
}

void SolutionPanel::ShowInspectionText(const std::string& text)
{
    ui_->InspectionText->setText(ToQString(text));
    ui_->RowValuesTable->setVisible(false);
    ui_->RowValuesTable->setRowCount(0);
    ui_->RowValuesNote->setVisible(false);
}

QString SolutionPanel::InspectInput() const { return ui_->InspectEdit->text(); }
