// A computation that takes longer than a moment: a 200 x 200 table of
// uniform random values, opened from its file, at k = 5 (seconds) and k = 7
// (far longer), which the search finds hard. It runs beside the window,
// which shows its progress and keeps the controls that would change the table
// waiting; a cancelled one leaves everything as it was. The ILP window seeks
// the program's optimum the same way, when the training window has none for
// the table: on pmed40's 900 x 900 shortest paths at k = 10, and on the
// uniform values at k = 7.
#include "grid_commands.h"
#include "gui_helpers.h"
#include "ilp_report.h"
#include "ilp_window.h"
#include "number_text.h"
#include "reference_evaluation.h"
#include "worked_example.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <random>

namespace {

// pmed40's optimal radius at k = 10, as a radius search finds it with glpsol
// solving a set-cover program at each distinct distance (bench/gms_large_bench
// --pmed --k=10 --peers=glpk).
const QString kPmed40RadiusAtTen = QStringLiteral("; V = 25.");

// 200 x 200 values drawn uniformly from 1..10^6, strategies of 7 columns.
void UniformTable(gms::TVariableTable& table, gms::TModelState& state)
{
    gms::FormTable(table, state, "200", "200");
    std::mt19937 draw(2024);
    std::uniform_int_distribution<int> value(1, 1000000);
    for (int r = 1; r <= 200; ++r)
        for (int c = 1; c <= 200; ++c) table.SetCell(c, r, std::to_string(value(draw)));
    (void)gms::BuildStrategies(state, "200", "200", 7);
}

// The same values as a table file: a header row and column, «X\Y» in the corner.
QString WriteUniformTableFile(const QString& folder)
{
    gms::TVariableTable table;
    gms::TModelState state;
    UniformTable(table, state);
    const QString path = folder + QStringLiteral("/uniform200.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QByteArray text = "X\\Y";
    for (int c = 1; c <= 200; ++c) text += ";Y" + QByteArray::number(c);
    text += '\n';
    for (int r = 1; r <= 200; ++r) {
        text += "X" + QByteArray::number(r);
        for (int c = 1; c <= 200; ++c) text += ';' + QByteArray::fromStdString(table.Cell(c, r));
        text += '\n';
    }
    file.write(text);
    return path;
}

QString Text(const QWidget* window, const char* label) { return Control<QLabel>(window, label)->text(); }

// Still seeking the program's optimum (a window that is gone is not).
bool Preparing(const IlpWindow* window) { return window && window->Preparing(); }

} // namespace

class LongComputationTest : public QObject, TrainingWindowFixture {
    Q_OBJECT

    QPushButton* CancelButton() const
    {
        for (auto* button : window_->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Прервать расчёт")) return button;
        return nullptr;
    }

    // pmed40 opened, its strategies of 10 columns built.
    void OpenPmed40()
    {
        auto* open = window_->findChild<QAction*>(QStringLiteral("OpenTable"));
        QVERIFY(open);
        open->trigger();
        QCOMPARE(Edit("Edit2")->text(), QStringLiteral("900"));
        SetSpin(window_.get(), QStringLiteral("10"));
        Click(window_.get(), "Button4");
    }

    // The uniform table opened from its file, its strategies of k columns
    // built, and its computation started.
    void StartOnUniform(const char* k)
    {
        const QString path = WriteUniformTableFile(folder_.path());
        QVERIFY(!path.isEmpty());
        GridCommands::SetFileDialog([path](QWidget*, bool) { return path; });
        auto* open = window_->findChild<QAction*>(QStringLiteral("OpenTable"));
        QVERIFY(open);
        open->trigger();
        GridCommands::SetFileDialog([](QWidget*, bool) { return QStringLiteral(GMS_TEST_DATA_DIR "/pmed40.txt"); });
        QCOMPARE(Edit("Edit2")->text(), QStringLiteral("200"));
        SetSpin(window_.get(), QString::fromLatin1(k));
        Click(window_.get(), "Button4");
        Click(window_.get(), "Button2");
    }

    void StartOnPmed40()
    {
        OpenPmed40();
        Click(window_.get(), "Button2");
    }

    QTemporaryDir folder_;

    IlpWindow* OpenIlpWindow() const
    {
        Click(window_.get(), "IlpButton");
        return window_->findChild<IlpWindow*>();
    }

private slots:
    void initTestCase()
    {
        SetUpTestApplication();
        GridCommands::SetFileDialog([](QWidget*, bool) { return QStringLiteral(GMS_TEST_DATA_DIR "/pmed40.txt"); });
    }
    void init() { QVERIFY(OpenWindow()); }
    void cleanup() { window_.reset(); }

    void progressShowsAndTheControlsWait()
    {
        StartOnUniform("5");
        QVERIFY(window_->Searching());
        QPushButton* cancel = CancelButton();
        QVERIFY(cancel);
        QVERIFY(cancel->isVisible());
        for (const char* name : {"Button1", "Button8", "Button6", "Button4", "Button2", "StringGrid1", "Edit1", "Edit2"})
            QVERIFY2(!window_->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled(), name);
        bool sawBounds = false;
        for (auto* label : window_->findChildren<QLabel*>())
            sawBounds = sawBounds || label->text().startsWith(QStringLiteral("Идёт расчёт: результат "));
        QVERIFY(sawBounds);

        // Its answer, when it comes: the outlined columns reach the result written in the corner.
        QTRY_VERIFY_WITH_TIMEOUT(!window_->Searching(), 300000);
        QVERIFY(!cancel->isVisible());
        QVERIFY(Control<QPushButton>(window_.get(), "Button2")->isEnabled());
        const std::vector<int> outlined = Grid()->OutlinedColumns();
        QCOMPARE(static_cast<int>(outlined.size()), 5);
        const gms::ValueMatrix& numbers = state_.Values.Numbers();
        const long double value = gms::reference::StrategyValue(numbers, outlined.data(), 5);
        QCOMPARE(Cell(201, 201), QString::fromStdString(gms::FormatNumber(value, ",")));
        QVERIFY(List()->currentIndex().isValid() == (state_.Strategies.Number(outlined) < 30000));
    }

    void aCancelledComputationChangesNothing()
    {
        StartOnUniform("7");
        QVERIFY(window_->Searching());
        const int columns = window_->Table().ColumnCount();
        const QString corner = Cell(200, 200);
        QTest::mouseClick(CancelButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->Searching(), 60000);
        QCOMPARE(window_->Table().ColumnCount(), columns);
        QCOMPARE(Cell(200, 200), corner);
        QVERIFY(Grid()->OutlinedColumns().empty());
        QVERIFY(!List()->currentIndex().isValid());
        QVERIFY(state_.Values.Empty());
        QVERIFY(Control<QPushButton>(window_.get(), "Button2")->isEnabled());
        QVERIFY(Grid()->isEnabled());
    }

    // Before any computation the ILP window seeks the program's optimum on the
    // worker; the table, the list and the state stay as they were, and the
    // answer is the radius glpsol's radius search finds.
    void theIlpWindowSeeksTheOptimumBesideTheWindow()
    {
        OpenPmed40();
        QPointer<IlpWindow> ilp = OpenIlpWindow();
        QVERIFY(ilp);
        QVERIFY(ilp->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!Preparing(ilp), 300000);
        const QString head = Text(ilp, "IlpCaseText");
        QVERIFY2(head.contains(QStringLiteral("Таблица 900 × 900, k = 10.")) && head.contains(kPmed40RadiusAtTen),
                 qPrintable(head));
        QVERIFY(Control<QPushButton>(ilp, "IlpSolveButton")->isEnabled());
        QVERIFY(!Control<QPushButton>(ilp, "IlpCancelButton")->isEnabled());
        QVERIFY(state_.Values.Empty());
        QVERIFY(Grid()->OutlinedColumns().empty());
        QCOMPARE(window_->Table().ColumnCount(), 901);
    }

    // After the computation the window takes its answer: no search of its own.
    void theIlpWindowTakesTheComputedOptimum()
    {
        StartOnPmed40();
        QTRY_VERIFY_WITH_TIMEOUT(!window_->Searching(), 300000);
        QPointer<IlpWindow> ilp = OpenIlpWindow();
        QVERIFY(ilp);
        QVERIFY(!Preparing(ilp));
        const QString head = Text(ilp, "IlpCaseText");
        QVERIFY2(head.contains(kPmed40RadiusAtTen), qPrintable(head));
        QVERIFY(head.contains(QStringLiteral("B = ") + QString::fromStdString(gms::NumberText(
                                  state_.Strategies.Number(Grid()->OutlinedColumns())))));
    }

    // A long search for the optimum keeps the event loop running, shows its
    // progress, and when cancelled opens nothing.
    void aCancelledIlpPreparationOpensNothing()
    {
        gms::TVariableTable table;
        gms::TModelState state;
        UniformTable(table, state);
        int ticks = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, this, [&] { ++ticks; });
        clock.start(10);
        QPointer<IlpWindow> ilp = IlpWindow::Open(nullptr, table, state, ",");
        QVERIFY(ilp);
        QVERIFY(Preparing(ilp));
        QVERIFY(!Control<QPushButton>(ilp, "IlpSolveButton")->isEnabled());
        QVERIFY(Control<QPushButton>(ilp, "IlpCancelButton")->isEnabled());
        QTRY_VERIFY(Text(ilp, "IlpProgress").startsWith(QStringLiteral("Идёт расчёт: результат ")));
        const int seen = ticks;
        QTRY_VERIFY(ticks >= seen + 20);
        QVERIFY(Preparing(ilp));
        Click(ilp, "IlpCancelButton");
        QTRY_VERIFY_WITH_TIMEOUT(ilp.isNull(), 60000);
        for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<IlpWindow*>(top));
        QVERIFY(state.Values.Empty());
    }

    // A rebuild onto such a table, cancelled, keeps the model shown.
    void aCancelledIlpRebuildKeepsTheModel()
    {
        const gms::test_support::WorkedExample small(5, 2);
        QPointer<IlpWindow> ilp = IlpWindow::Open(nullptr, small.table, small.state, ",");
        QVERIFY(ilp);
        QVERIFY(!Preparing(ilp));
        const QString head = Text(ilp, "IlpCaseText");
        const QString model = Control<QPlainTextEdit>(ilp, "IlpModelText")->toPlainText();

        gms::TVariableTable table;
        gms::TModelState state;
        UniformTable(table, state);
        QSignalSpy ended(ilp.data(), &IlpWindow::PreparationFinished);
        ilp->Rebuild(table, state);
        QVERIFY(Preparing(ilp));
        QVERIFY(!Control<QPushButton>(ilp, "IlpRebuildButton")->isEnabled());
        Click(ilp, "IlpCancelButton");
        QVERIFY(ended.wait(60000));
        QVERIFY(!Preparing(ilp));
        QCOMPARE(Text(ilp, "IlpCaseText"), head);
        QCOMPARE(Control<QPlainTextEdit>(ilp, "IlpModelText")->toPlainText(), model);
        QCOMPARE(Text(ilp, "IlpProgress"), QString::fromStdString(gms::ilp::RebuildStoppedText()));
        QVERIFY(Control<QPushButton>(ilp, "IlpSolveButton")->isEnabled());
        delete ilp.data();
    }
};

QTEST_MAIN(LongComputationTest)
#include "test_long_computation.moc"
