// A computation that takes longer than a moment: pmed40's 900 x 900 table of
// shortest paths at k = 10. It runs beside the window, which shows its
// progress and keeps the controls that would change the table waiting; a
// cancelled one leaves everything as it was.
#include "grid_commands.h"
#include "gui_helpers.h"
#include "number_text.h"
#include "reference_evaluation.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

class LongComputationTest : public QObject, TrainingWindowFixture {
    Q_OBJECT

    QPushButton* CancelButton() const
    {
        for (auto* button : window_->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Прервать расчёт")) return button;
        return nullptr;
    }

    void StartOnPmed40()
    {
        auto* open = window_->findChild<QAction*>(QStringLiteral("OpenTable"));
        QVERIFY(open);
        open->trigger();
        QCOMPARE(Edit("Edit2")->text(), QStringLiteral("900"));
        SetSpin(window_.get(), QStringLiteral("10"));
        Click(window_.get(), "Button4");
        Click(window_.get(), "Button2");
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
        StartOnPmed40();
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
        QCOMPARE(static_cast<int>(outlined.size()), 10);
        const gms::ValueMatrix& numbers = state_.Values.Numbers();
        const long double value = gms::reference::StrategyValue(numbers, outlined.data(), 10);
        QCOMPARE(Cell(901, 901), QString::fromStdString(gms::FormatNumber(value, ",")));
        QVERIFY(List()->currentIndex().isValid() == (state_.Strategies.Number(outlined) < 30000));
    }

    void aCancelledComputationChangesNothing()
    {
        StartOnPmed40();
        QVERIFY(window_->Searching());
        const int columns = window_->Table().ColumnCount();
        const QString corner = Cell(900, 900);
        QTest::mouseClick(CancelButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->Searching(), 60000);
        QCOMPARE(window_->Table().ColumnCount(), columns);
        QCOMPARE(Cell(900, 900), corner);
        QVERIFY(Grid()->OutlinedColumns().empty());
        QVERIFY(!List()->currentIndex().isValid());
        QVERIFY(state_.Values.Empty());
        QVERIFY(Control<QPushButton>(window_.get(), "Button2")->isEnabled());
        QVERIFY(Grid()->isEnabled());
    }
};

QTEST_MAIN(LongComputationTest)
#include "test_long_computation.moc"
