// The training window and gms-solve give the same first optimal strategy for
// the sample road network: opened with the open command and computed with
// the window's buttons, and run as the command.
#include "grid_commands.h"
#include "gui_helpers.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>

// Solves one road table in two ways for k from 1 to 4 and compares the answers. Each data row gets
// a new window, which is driven through its own controls, and the strategy selected in its list is
// turned into names read from the table. The command then runs on the same CSV file, and its
// number and names must match, as must the texts of the solution panel and the integer program's
// window.
class SolverAgreesTest : public QObject, TrainingWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetUpTestApplication();
        // The replacement returns the path at once, so triggering the open action never waits for
        // somebody to pick a file.
        GridCommands::SetFileDialog([](QWidget*, bool) { return QStringLiteral(GMS_EXAMPLES_DIR "/roads.csv"); });
    }
    void init() { QVERIFY(OpenWindow()); }
    void cleanup() { window_.reset(); }

    void sameStrategyAsTheWindow_data()
    {
        QTest::addColumn<int>("k");
        for (int k = 1; k <= 4; ++k) QTest::addRow("k = %d", k) << k;
    }

    void sameStrategyAsTheWindow()
    {
        QFETCH(int, k);
        auto* open = window_->findChild<QAction*>(QStringLiteral("OpenTable"));
        QVERIFY(open);
        open->trigger();
        QCOMPARE(Edit("Edit2")->text(), QStringLiteral("20"));
        SetSpin(window_.get(), QString::number(k));
        Click(window_.get(), "Button4");
        Click(window_.get(), "Button2");
        QVERIFY(List()->currentIndex().isValid());
        // List rows count from 0 and printed strategies from 1, so row 5 is strategy 6.
        const int number = List()->currentIndex().row() + 1;
        QStringList names;
        // The item's text holds column numbers separated by spaces; row 0 of each such column
        // holds its name.
        for (const QString& column : List()->currentIndex().data().toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            names << Cell(column.toInt(), 0);

        QProcess solve;
        solve.start(QStringLiteral(GMS_SOLVE_PROGRAM),
                    {QStringLiteral(GMS_EXAMPLES_DIR "/roads.csv"), QStringLiteral("-k"), QString::number(k)});
        QVERIFY(solve.waitForFinished(30000));
        QCOMPARE(solve.exitCode(), 0);
        const QString out = QString::fromUtf8(solve.readAllStandardOutput());
        // Capture 1 is the strategy's number and capture 2 the rest of that line, the names joined
        // by a comma and a space.
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("Оптимальная стратегия № (\\d+): ([^\\n]*)\\n")).match(out);
        QVERIFY2(line.hasMatch(), qPrintable(out));
        QCOMPARE(line.captured(1).toInt(), number);
        QCOMPARE(line.captured(2), names.join(QStringLiteral(", ")));

        // The solution panel and the integer program's window call the columns by the towns' names.
        auto* panelText = window_->findChild<QLabel*>(QStringLiteral("SolutionText"));
        QVERIFY(panelText);
        // The panel uses the singular word for one column, so k = 1 expects a different text.
        QVERIFY2(panelText->text().contains(QStringLiteral("№ %1 — %2 %3.").arg(number).arg(k == 1 ? "столбец" : "столбцы",
                                                                                    names.join(QStringLiteral(", ")))),
                 qPrintable(panelText->text()));
        Click(window_.get(), "IlpButton");
        auto* ilpCase = window_->findChild<QLabel*>(QStringLiteral("IlpCaseText"));
        QVERIFY(ilpCase);
        QVERIFY2(ilpCase->text().contains(QStringLiteral(" (%1); V = ").arg(names.join(QStringLiteral(", ")))),
                 qPrintable(ilpCase->text()));
        // The label leads to the window it stands in, which is closed before the next k.
        ilpCase->window()->close();
    }
};

QTEST_MAIN(SolverAgreesTest)
#include "test_solver_agrees.moc"
