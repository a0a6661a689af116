// The window of the integer program driven through its controls.
#include "Unit2.h"
#include "auto_fill.h"
#include "dialog_folder.h"
#include "grid_commands.h"
#include "error_box.h"
#include "ilp_model.h"
#include "ilp_window.h"
#include "model_state.h"
#include "strategies.h"
#include "variable_table.h"

#include "gui_helpers.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <random>

// Fills a table and its strategies, opens an IlpWindow on them, and drives that window by object
// name, checking its labels, its exported files and the error box. Table and state are members
// because WorkedExample() or LargeTable() sets them up for the tests that call IlpWindow::Open
// directly; tests that go through a training window use a local state instead. A solve runs on a
// worker, so its end is awaited through SolveFinished. File dialogs are replaced by hooks that
// return a path, and cleanup() removes the save hook and leftover windows, so one test does not
// reach into the next.
class IlpWindowTest : public QObject {
    Q_OBJECT

private:
    gms::TVariableTable table_;
    gms::TModelState state_;

    // The worked example: the first automatic fill of a 5 x 5 table, strategies of size k.
    void WorkedExample(int k)
    {
        // Both are reset first, so nothing from an earlier test or data row remains. The generator
        // is a new one too, which repeats the same fill on each call; the tests rely on its
        // numbers, such as the first row 0, 16, 2, 7, 17.
        table_ = {};
        state_ = {};
        gms::RandomState random;
        gms::FormTable(table_, state_, "5", "5");
        gms::FillTable(table_, random);
        (void)gms::BuildStrategies(state_, "5", "5", k);
    }

    // 35 x 35 distinct numbers: a long branch and bound.
    void LargeTable(int k)
    {
        table_ = {};
        state_ = {};
        gms::FormTable(table_, state_, "35", "35");
        // A fixed seed and a plain remainder give the same cells from 0 to 99999 on each platform:
        // the output of mt19937 is set by the C++ standard, while that of the library's
        // distributions is not. SetCell takes the column before the row, both counted from 1.
        std::mt19937 rng(1225);
        for (int r = 1; r <= 35; ++r)
            for (int c = 1; c <= 35; ++c) table_.SetCell(c, r, std::to_string(rng() % 100000));
        (void)gms::BuildStrategies(state_, "35", "35", k);
    }

    static QString Text(const IlpWindow* window, const char* label)
    {
        return Control<QLabel>(window, label)->text();
    }

    // Checks the buttons before, during and after one solve. A failed check returns from this
    // helper alone, so the calling test still runs its next line.
    static void SolveAndWait(IlpWindow* window)
    {
        // The spy has to exist before the click, as it records only what is emitted after its
        // creation. The checks that follow the click run without returning to the event loop, so
        // Solving() must already hold when the click handler ends.
        QSignalSpy finished(window, &IlpWindow::SolveFinished);
        Click(window, "IlpSolveButton");
        QVERIFY(window->Solving());
        QVERIFY(!Control<QPushButton>(window, "IlpSolveButton")->isEnabled());
        QVERIFY(Control<QPushButton>(window, "IlpCancelButton")->isEnabled());
        // Waiting runs the event loop, through which the worker's result reaches the window; the
        // limit is two minutes.
        QVERIFY(finished.wait(120000));
        QVERIFY(!window->Solving());
        QVERIFY(Control<QPushButton>(window, "IlpSolveButton")->isEnabled());
        QVERIFY(!Control<QPushButton>(window, "IlpCancelButton")->isEnabled());
    }

private slots:
    void initTestCase()
    {
        SetUpTestApplication();
    }

    // Runs after each test function and each data row, also after a failed one. The save hooks set
    // by the tests capture locals by reference, so they must not outlive the test; the replacement
    // answers with an empty path, which counts as a cancelled dialog.
    void cleanup()
    {
        IlpWindow::SetSaveDialog([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
        // Catches windows that nobody owns, for example when a check fails before a window held
        // only by a QPointer has been closed.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<IlpWindow*>(top)) delete top;
    }

    // File dialogs open in the documents folder, then in the folder of the file chosen last,
    // whichever dialog chose it (tables and models alike).
    void fileDialogsStartInTheDocumentsFolderAndRememberTheLast()
    {
        // The starting folder can be seen only before a file has been chosen in this process. Qt
        // Test runs the slots in the order of their declaration, so this test has to stay ahead of
        // the export test.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(DialogFolder(), QFileInfo(documents).isDir() ? documents : QDir::homePath());

        QTemporaryDir models;
        WorkedExample(2);
        // Opened without a parent, the window belongs to the test. Tests that hold it in a
        // unique_ptr never close it, because closing deletes it and the pointer would then delete
        // it a second time.
        const std::unique_ptr<IlpWindow> window(IlpWindow::Open(nullptr, table_, state_, ","));
        IlpWindow::SetSaveDialog([&](QWidget*, const QString&, const QString&, const QString&) {
            return QDir(models.path()).filePath(QStringLiteral("m.lp"));
        });
        Click(window.get(), "IlpExportLpButton");
        QCOMPARE(DialogFolder(), models.path());

        // A second folder, so that the last comparison cannot pass on the path left by the export
        // above.
        QTemporaryDir tables;
        gms::TModelState state;
        gms::RandomState random;
        Tmodel training(state, random);
        GridCommands::SetFileDialog([&](QWidget*, bool) { return QDir(tables.path()).filePath(QStringLiteral("t.csv")); });
        Control<QAction>(&training, "SaveTable")->trigger();
        // Emptied by hand: the lambda refers to the local folder, and cleanup() resets only the
        // hook of IlpWindow.
        GridCommands::SetFileDialog({});
        QVERIFY(QFileInfo::exists(QDir(tables.path()).filePath(QStringLiteral("t.csv"))));
        QCOMPARE(DialogFolder(), tables.path());
    }

    void modelTextOfTheWorkedExample()
    {
        WorkedExample(2);
        const std::unique_ptr<IlpWindow> window(IlpWindow::Open(nullptr, table_, state_, ","));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Модель ЦЛП"));
        const QString model = Control<QPlainTextEdit>(window.get(), "IlpModelText")->toPlainText();
        // The coefficients are the first table row in column order: 16 at x[1,2] is the cell X1
        // Y2, which a later test edits. The sum below it fixes the number of chosen columns at k =
        // 2.
        QVERIFY2(model.contains(QStringLiteral("z ≥ 0·x[1,1] + 16·x[1,2] + 2·x[1,3] + 7·x[1,4] + 17·x[1,5]")),
                 qPrintable(model));
        QVERIFY(model.contains(QStringLiteral("y[1] + y[2] + y[3] + y[4] + y[5] = 2")));
        QVERIFY(!model.contains(QStringLiteral("…")));
        const QString head = Text(window.get(), "IlpCaseText");
        QVERIFY2(head.contains(QStringLiteral("Таблица 5 × 5, k = 2")), qPrintable(head));
        // Strategies are numbered in lexicographic order: {1,2} to {1,5} are 1 to 4, {2,3} is 5,
        // so {2,4} is B = 6.
        QVERIFY2(head.contains(QStringLiteral("B = 6, стратегия {2, 4}; V = 9")), qPrintable(head));
    }

    // Two cases: at k = 2 solver and program agree, at k = 3 they reach the same value with
    // different columns. In lexicographic order {1,2,3} is 1 and {1,2,4} is 2; the six strategies
    // with column 1 come first, so {2,3,4} is 7.
    void solveShowsTheSolverBesideTheProgram_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("explained");
        // The two arg() calls fill %1 with the common value 7 and %2 with the strategy of the
        // lowest number, as the text must read in the tie case.
        const QString lowest = QStringLiteral("Стратегия с наименьшим номером через ЦЛП (z ≤ %1, столбцы пробуются по "
                                              "порядку: y[j] = 1, если модель остаётся совместной): %2.");
        QTest::newRow("same strategy")
            << 2
            << QStringList{QStringLiteral("Решатель GLPK: F = 9, стратегия № 6 {2, 4}"),
                           QStringLiteral("Программа (точный поиск): B = 6, стратегия {2, 4}; V = 9."),
                           QStringLiteral("F = V, и стратегия та же.")}
            << false;
        // Strategies 2, 3, 7 and 8 all reach 7; GLPK returns number 7.
        QTest::newRow("tie, other strategy")
            << 3
            << QStringList{QStringLiteral("Решатель GLPK: F = 7, стратегия № 7 {2, 3, 4}"),
                           QStringLiteral("F = V, но стратегии разные: решатель выбрал № 7 {2, 3, 4}, программа — "
                                          "№ 2 {1, 2, 4}. Обе стратегии оптимальны."),
                           QStringLiteral("Среди стратегий с равным результатом программа берёт стратегию с наименьшим "
                                          "номером (первую в списке шага 3)"),
                           lowest.arg(7).arg(QStringLiteral("№ 2 {1, 2, 4}"))}
            << true;
    }

    void solveShowsTheSolverBesideTheProgram()
    {
        QFETCH(int, k);
        QFETCH(QStringList, expected);
        QFETCH(bool, explained);
        WorkedExample(k);
        const std::unique_ptr<IlpWindow> window(IlpWindow::Open(nullptr, table_, state_, ","));
        QVERIFY(window);
        SolveAndWait(window.get());
        const QString result = Text(window.get(), "IlpResult");
        for (const QString& part : expected) QVERIFY2(result.contains(part), qPrintable(result));
        // The node count and the time depend on the solver and the machine, so only their captions
        // are checked.
        QVERIFY2(result.contains(QStringLiteral("узлов ветвей и границ")), qPrintable(result));
        QVERIFY(result.contains(QStringLiteral("время ")));
        // Compared with the flag rather than just required: the explanation of differing
        // strategies must also be absent when both sides chose the same one.
        QCOMPARE(result.contains(QStringLiteral("стратегии разные")), explained);
        QCOMPARE(result.contains(QStringLiteral("наименьшим номером через ЦЛП")), explained);
        QVERIFY(Text(window.get(), "IlpProgress").startsWith(QStringLiteral("Решено")));
    }

    void cancelStopsALongSolve()
    {
        LargeTable(6);
        const std::unique_ptr<IlpWindow> window(IlpWindow::Open(nullptr, table_, state_, ","));
        QVERIFY(window);
        // 35 x 35: a summary, the full model goes to the files.
        const QString model = Control<QPlainTextEdit>(window.get(), "IlpModelText")->toPlainText();
        QVERIFY(model.contains(QStringLiteral("полная модель — в экспорте")));
        // The full model could not fit: it has 35 · 35 = 1225 products, and even at 8 characters
        // each, as in 0·x[1,1], they would take 9800.
        QVERIFY(model.size() < 8000);

        QSignalSpy finished(window.get(), &IlpWindow::SolveFinished);
        Click(window.get(), "IlpSolveButton");
        // Progress reaches the window while the worker searches.
        QTRY_VERIFY_WITH_TIMEOUT(Text(window.get(), "IlpProgress").startsWith(QStringLiteral("Ветви и границы")), 60000);
        // Clicked only once progress has been shown, so the cancel meets a search that is under
        // way. A cancelled solve must emit SolveFinished as well, and the result still gives the
        // program's own answer, which does not depend on the solver.
        Click(window.get(), "IlpCancelButton");
        QVERIFY(finished.wait(60000));
        const QString result = Text(window.get(), "IlpResult");
        QVERIFY2(result.startsWith(QStringLiteral("Решение прервано")), qPrintable(result));
        QVERIFY(result.contains(QStringLiteral("Программа (точный поиск)")));
    }

    void closingWhileSolvingStopsTheWorker()
    {
        LargeTable(6);
        // A QPointer, since the window deletes itself on closing and the test has to observe that.
        QPointer<IlpWindow> window = IlpWindow::Open(nullptr, table_, state_, ",");
        QVERIFY(window);
        Click(window, "IlpSolveButton");
        // Leaves the worker time to start, so that closing meets a running solve.
        QTest::qWait(50);
        window->close(); // deleted on close: cancels and waits for the worker
        // Deletion on close is deferred to the event loop, which this check keeps running until
        // the pointer turns null.
        QTRY_VERIFY(window.isNull());
    }

    void exportWritesBothFormatsThroughTheDialog()
    {
        WorkedExample(2);
        const std::unique_ptr<IlpWindow> window(IlpWindow::Open(nullptr, table_, state_, ","));
        QVERIFY(window);
        QTemporaryDir dir;
        QStringList captions, suggested;
        // Captured by reference, so one hook serves all the clicks: the test changes the answer
        // before each of them.
        QString answer;
        IlpWindow::SetSaveDialog([&](QWidget*, const QString& caption, const QString& name, const QString&) {
            captions << caption;
            suggested << name;
            return answer;
        });

        answer = dir.filePath(QStringLiteral("f.lp"));
        Click(window.get(), "IlpExportLpButton");
        answer = dir.filePath(QStringLiteral("f.mod"));
        Click(window.get(), "IlpExportMathProgButton");
        QCOMPARE(suggested, (QStringList{QStringLiteral("model.lp"), QStringLiteral("model.mod")}));
        QVERIFY(captions.at(0).contains(QStringLiteral("CPLEX LP")));
        QVERIFY(captions.at(1).contains(QStringLiteral("GNU MathProg")));

        // The expected text comes from a model built here from the same table, with 2 repeating
        // the k of WorkedExample(2). The files are opened without text mode, so line ends count in
        // the comparison too.
        const gms::ilp::IlpModel model(gms::ilp::PrepareIlpCase(table_, state_, ",").Numbers, 2);
        QFile lp(dir.filePath(QStringLiteral("f.lp")));
        QVERIFY(lp.open(QIODevice::ReadOnly));
        QCOMPARE(lp.readAll().toStdString(), gms::ilp::LpText(model));
        QFile mod(dir.filePath(QStringLiteral("f.mod")));
        QVERIFY(mod.open(QIODevice::ReadOnly));
        QCOMPARE(mod.readAll().toStdString(), gms::ilp::MathProgText(model));
        QVERIFY(Text(window.get(), "IlpProgress").contains(QStringLiteral("f.mod")));

        // A cancelled dialog writes nothing; a path that cannot be written gets the error box.
        answer.clear();
        // The empty answer stands for a cancelled dialog, so the folder must still hold just f.lp
        // and f.mod. The next path lies in a folder that does not exist, which makes the write
        // fail.
        Click(window.get(), "IlpExportLpButton");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        answer = dir.filePath(QStringLiteral("no/such/folder/f.lp"));
        const SeenBox box = WithErrorBox([&] { Click(window.get(), "IlpExportLpButton"); });
        QVERIFY(box.shown);
        QVERIFY2(box.text.startsWith(QStringLiteral("Не удалось записать файл")), qPrintable(box.text));
    }

    void trainingWindowOpensTheModelOfItsTable()
    {
        // State and generator are declared before the training window and are therefore destroyed
        // after it.
        gms::TModelState state;
        gms::RandomState random;
        Tmodel training(state, random);
        training.show();
        auto* button = Control<QPushButton>(&training, "IlpButton");
        QCOMPARE(button->text(), QStringLiteral("Модель ЦЛП…"));
        QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("GroupBox4"));
        QCOMPARE(button->geometry(), QRect(184, 24, 153, 25));

        RunWorkedExample(&training);
        Click(&training, "IlpButton");
        // The ILP window is a child of the training window in ownership, yet a window of its own
        // on the screen. This is why findChild() can tell whether one is open.
        QVERIFY(training.findChild<IlpWindow*>());
        const QPointer<IlpWindow> ilp = Control<IlpWindow>(&training, "IlpWindow");
        QVERIFY(ilp->isVisible());
        QVERIFY(ilp->isWindow());
        QVERIFY2(Text(ilp, "IlpCaseText").contains(QStringLiteral("k = 2. Программа (точный поиск): B = 6")),
                 qPrintable(Text(ilp, "IlpCaseText")));
        ilp->close();
        // The old window must really be gone here, or the last check of this test would find it
        // and fail.
        QTRY_VERIFY(ilp.isNull());

        // A cell that is no number: the computation's message, and nothing opens.
        QAbstractItemModel* cells = Control<QAbstractItemView>(&training, "StringGrid1")->model();
        // Model indexes are row first and count from 0, so this is the cell X4 Y3.
        QVERIFY(cells->setData(cells->index(3, 2), QStringLiteral("abc"), Qt::EditRole));
        const SeenBox box = WithErrorBox([&] { Click(&training, "IlpButton"); });
        QVERIFY(box.shown);
        QCOMPARE(box.text, QStringLiteral("'abc' is not a valid floating point value."));
        QVERIFY(!training.findChild<IlpWindow*>());
    }

    // One window per training window; it says when the table has changed and
    // builds the model again from the table as it is now.
    void oneWindowThatSaysWhenTheTableChanged()
    {
        gms::TModelState state;
        gms::RandomState random;
        Tmodel training(state, random);
        training.show();
        RunWorkedExample(&training);
        Click(&training, "IlpButton");
        Click(&training, "IlpButton");
        QCOMPARE(training.findChildren<IlpWindow*>().size(), 1);
        // One raw pointer serves the whole test because a rebuild changes the model inside the
        // same window and does not replace the window.
        IlpWindow* ilp = Control<IlpWindow>(&training, "IlpWindow");
        auto changedShown = [&] { return ilp->TableChangedShown(); };
        QVERIFY(!changedShown());
        auto modelText = [&] { return Control<QPlainTextEdit>(ilp, "IlpModelText")->toPlainText(); };
        const QString before = modelText();

        // An edit, its undo, the edit done again.
        StringGrid* grid = Control<StringGrid>(&training, "StringGrid1");
        // The ILP window was opened last and may be the active one. The grid gets keyboard focus
        // only in an active window, so this is awaited before the typing.
        training.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&training));
        grid->setFocus(Qt::MouseFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, 1)); // X1 Y2: 16
        QTest::keyClicks(grid, QStringLiteral("1"));
        QVERIFY(grid->Editor());
        QTest::keyClick(grid->Editor(), Qt::Key_Return);
        QVERIFY(changedShown());
        QCOMPARE(Text(ilp, "IlpStaleText"),
                 QStringLiteral("Таблица изменилась после построения модели: модель и её решение относятся к "
                                "прежней таблице."));
        // Undo brings back the table the model was built from, and the notice must disappear: it
        // depends on whether the two differ, not on an edit having been made. Redo makes them
        // differ again.
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!changedShown());
        QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(changedShown());

        // Rebuilt: the model of the table as it is now, computed by the program afresh.
        auto* rebuild = Control<QPushButton>(ilp, "IlpRebuildButton");
        QCOMPARE(rebuild->text(), QStringLiteral("Перестроить модель по текущей таблице"));
        Click(ilp, "IlpRebuildButton");
        QVERIFY(!changedShown());
        QCOMPARE(training.findChildren<IlpWindow*>().size(), 1);
        QVERIFY(modelText() != before);
        QVERIFY2(Text(ilp, "IlpCaseText").contains(QStringLiteral("k = 2.")), qPrintable(Text(ilp, "IlpCaseText")));
        // Undone, the table is the first one again, and so is the model once rebuilt.
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        // The notice now refers to the rebuilt model. The undone table equals the very first one,
        // but differs from the edited table that was used last.
        QVERIFY(changedShown());
        Click(ilp, "IlpRebuildButton");
        QCOMPARE(modelText(), before);

        // Strategies of another size: the model's k no longer holds.
        SetSpin(&training, QStringLiteral("3"));
        Click(&training, "Button4");
        QVERIFY(changedShown());
        Click(ilp, "IlpRebuildButton");
        QVERIFY2(Text(ilp, "IlpCaseText").contains(QStringLiteral("k = 3.")), qPrintable(Text(ilp, "IlpCaseText")));

        // A table the model cannot be built from: the message, and the window keeps its model.
        QVERIFY(grid->model()->setData(grid->model()->index(2, 2), QStringLiteral("abc"), Qt::EditRole));
        const SeenBox box = WithErrorBox([&] { Click(ilp, "IlpRebuildButton"); });
        QCOMPARE(box.text, QStringLiteral("'abc' is not a valid floating point value."));
        // A failed rebuild must leave both the k = 3 model and the notice in place, since the
        // window still shows something other than the current table.
        QVERIFY(changedShown());
        QVERIFY2(Text(ilp, "IlpCaseText").contains(QStringLiteral("k = 3.")), qPrintable(Text(ilp, "IlpCaseText")));
    }

    void tableOrStrategiesUnfitOpenNothing_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("message");
        // The tests pass "," as the separator, so 1.5 with a point is no number. In the last row
        // the cell is valid and the strategies are at fault: 6 columns cannot be chosen out of 5.
        QTest::newRow("not a number") << QStringLiteral("1.5") << 2
                                      << QStringLiteral("'1.5' is not a valid floating point value.");
        QTest::newRow("empty cell") << QString() << 2 << QStringLiteral("'' is not a valid floating point value.");
        QTest::newRow("k > M") << QStringLiteral("3") << 6
                               << QStringLiteral("Нет ни одной стратегии: число стратегий 6 больше числа столбцов y = 5.");
    }

    void tableOrStrategiesUnfitOpenNothing()
    {
        QFETCH(QString, cell);
        QFETCH(int, k);
        QFETCH(QString, message);
        WorkedExample(k);
        // Written after WorkedExample(), which would otherwise overwrite the cell with its own
        // fill. Column 2 and row 3 make it X3 Y2.
        table_.SetCell(2, 3, cell.toStdString());
        IlpWindow* opened = nullptr;
        const SeenBox box = WithErrorBox([&] { opened = IlpWindow::Open(nullptr, table_, state_, ","); });
        QVERIFY(opened == nullptr);
        QVERIFY(box.shown);
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, QStringLiteral("Model"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        // topLevelWidgets() lists hidden windows too, so this also finds a window that was created
        // but never shown.
        for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<IlpWindow*>(top));
    }
};

// Supplies main() with a QApplication and runs the private slots. The .moc file is included after
// it because a Q_OBJECT class defined in a source file needs its generated code in the same
// translation unit.
QTEST_MAIN(IlpWindowTest)
#include "test_ilp_window.moc"
