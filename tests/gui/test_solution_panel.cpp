// The solution panel of the training window: the solution explained, any
// strategy inspected through the list or the field, the answer brought into
// view, the deciding rows marked and the note after the table changes.
#include "gui_helpers.h"
#include "training_layout.h"
#include "solution_analysis.h"
#include "variable_table_model.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListView>
#include <QTableWidget>
#include <QTest>

class SolutionPanelTest : public QObject, TrainingWindowFixture {
    Q_OBJECT

private:
    QGroupBox* Panel() const { return Control<QGroupBox>(window_.get(), "SolutionPanel"); }
    QString Label(const char* name) const { return Control<QLabel>(Panel(), name)->text(); }
    bool StaleShown() const { return Control<QLabel>(Panel(), "StaleLabel")->isVisible(); }
    QTableWidget* RowValues() const { return Control<QTableWidget>(Panel(), "RowValuesTable"); }

    // Pixels of the grid's picture in the colour, in grid coordinates.
    QList<QPoint> PixelsOf(QRgb colour) const
    {
        const QImage image = Grid()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QList<QPoint> found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour) found.append(QPoint(x, y));
        return found;
    }

    void Inspect(const QString& text)
    {
        Control<QLineEdit>(Panel(), "InspectEdit")->setText(text);
        Click(Panel(), "InspectButton");
    }

    // The value cell (table column, table row) lies wholly in the grid's visible area.
    bool CellVisible(int column, int row) const
    {
        const QRect cell = Grid()->visualRect(Grid()->model()->index(row - 1, column - 1));
        return !cell.isEmpty() && Grid()->viewport()->rect().contains(cell);
    }

private slots:
    void initTestCase() { SetUpTestApplication(); }
    void init()
    {
        QVERIFY(OpenWindow());
        window_->resize(1400, 700);
        QApplication::processEvents();
    }
    void cleanup() { window_.reset(); }

    void standsBesideTheDesignedAreaAndSaysWhatToDo()
    {
        QCOMPARE(Panel()->title(), QStringLiteral("Разбор решения"));
        QVERIFY(Panel()->isVisible());
        const QRect place = Panel()->geometry();
        QVERIFY2(place.left() >= 895, qPrintable(QString::number(place.left())));
        QCOMPARE(place.right(), Panel()->parentWidget()->width() - TrainingLayout::SideColumnGap - 1);
        QVERIFY(place.width() >= 380);
        QCOMPARE(place.height(), Panel()->parentWidget()->height() - 15);
        QCOMPARE(Label("SolutionText"), QString::fromStdString(gms::SolutionHintText()));
        QVERIFY(!Control<QPushButton>(Panel(), "ShowAnswerButton")->isEnabled());
        QVERIFY(!StaleShown());

        window_->resize(1920, 1000);
        QApplication::processEvents();
        QCOMPARE(Panel()->geometry().right(), 1920 - TrainingLayout::SideColumnGap - 1);
    }

    void explainsTheWorkedExample()
    {
        RunWorkedExample(window_.get());
        QCOMPARE(Label("SolutionText"),
                 QStringLiteral("Оптимальная стратегия № 6 — столбцы Y2, Y4.\n"
                                "Гарантированный результат: 9 — наибольшее по строкам из наименьших значений в "
                                "выбранных столбцах.\n"
                                "Результат определяет строка X3: F(X3,y) = 9.\n"
                                "Стратегий с результатом 9: 1 из 10 — других с таким результатом нет."));
        QVERIFY(Control<QPushButton>(Panel(), "ShowAnswerButton")->isEnabled());
        // The optimum is inspected at once: its row values, the deciding one marked.
        QVERIFY(Label("InspectionText").endsWith(QStringLiteral("Это оптимальная стратегия.")));
        QCOMPARE(RowValues()->rowCount(), 5);
        QCOMPARE(RowValues()->item(2, 2)->text(), QStringLiteral("9 \u25C4"));
        QVERIFY(RowValues()->item(2, 2)->font().bold());
        QCOMPARE(RowValues()->item(0, 2)->text(), QStringLiteral("7"));
        // The deciding row's result cell in "F(X,y)" is marked in the grid, no other.
        for (int row = 1; row <= 5; ++row)
            QCOMPARE(Grid()->IsMarked(Grid()->model()->index(row - 1, 5)), row == 3);
        QVERIFY(!Grid()->IsMarked(Grid()->model()->index(2, 4)));
    }

    void countsAndListsTies()
    {
        SetSizes(window_.get(), QStringLiteral("5"), QStringLiteral("5"));
        RunSteps(window_.get(), 3);
        QCOMPARE(Label("SolutionText"),
                 QStringLiteral("Оптимальная стратегия № 2 — столбцы Y1, Y2, Y4.\n"
                                "Гарантированный результат: 7 — наибольшее по строкам из наименьших значений в "
                                "выбранных столбцах.\n"
                                "Результат определяет строка X5: F(X5,y) = 7.\n"
                                "Стратегий с результатом 7: 4 из 10. Из равных выбрана стратегия с наименьшим "
                                "номером.\n"
                                "Номера: 2, 3, 7, 8."));
        // The full list on demand, in a list that scrolls and whose text can be copied.
        auto* tiesButton = Control<QPushButton>(Panel(), "TiesButton");
        auto* ties = Control<QPlainTextEdit>(Panel(), "TiesList");
        QVERIFY(tiesButton->isVisible());
        QVERIFY(!ties->isVisible());
        Click(Panel(), "TiesButton");
        QVERIFY(ties->isVisible());
        QCOMPARE(ties->toPlainText(), QStringLiteral("№ 2 — Y1, Y2, Y4 (выбрана)\n№ 3 — Y1, Y2, Y5\n"
                                                     "№ 7 — Y2, Y3, Y4\n№ 8 — Y2, Y3, Y5\n"));
        QVERIFY(ties->isReadOnly());
        ties->selectAll();
        ties->copy();
        QCOMPARE(QApplication::clipboard()->text(), ties->toPlainText());
        QVERIFY(!ties->accessibleName().isEmpty());
        Click(Panel(), "TiesButton");
        QVERIFY(!ties->isVisible());

        // One optimum: nothing to list.
        SetSpin(window_.get(), QStringLiteral("2"));
        Click(window_.get(), "Button4");
        Click(window_.get(), "Button2");
        QVERIFY(!tiesButton->isVisible());
        QVERIFY(!ties->isVisible());
    }

    // When the strategy list has no line for the optimum, the panel says why.
    void saysWhenTheListHasNoLineForTheOptimum()
    {
        RunWorkedExample(window_.get());
        Click(window_.get(), "Button6"); // empties the list; the strategies stay
        Click(window_.get(), "Button8");
        Click(window_.get(), "Button2");
        QVERIFY(!List()->currentIndex().isValid());
        QVERIFY2(Label("SolutionText").endsWith(QStringLiteral(": список стратегий пуст, строка не выделена.")),
                 qPrintable(Label("SolutionText")));
    }

    void inspectsTheStrategyOfTheListLine()
    {
        RunWorkedExample(window_.get());
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key_End);
        QCOMPARE(List()->currentIndex().row(), 9);
        QCOMPARE(Label("InspectionText"),
                 QStringLiteral("Стратегия № 10 — столбцы Y4, Y5.\n"
                                "Гарантированный результат: 21 (у оптимальной № 6: 9).\n"
                                "Результат определяет строка X2: F(X2,y) = 21.\n"
                                "Результат больше оптимального: эта стратегия хуже."));
        QCOMPARE(RowValues()->horizontalHeaderItem(1)->text(), QStringLiteral("№ 10"));
        QCOMPARE(RowValues()->horizontalHeaderItem(2)->text(), QStringLiteral("№ 6 (оптимум)"));
        QCOMPARE(RowValues()->item(1, 1)->text(), QStringLiteral("21 \u25C4"));
        QCOMPARE(Grid()->SecondOutlinedColumns(), (std::vector<int>{4, 5}));
        QCOMPARE(Grid()->OutlinedColumns(), (std::vector<int>{2, 4}));

        // With the mouse: line 0, strategy 1.
        const QRect first = List()->visualRect(List()->model()->index(0, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(Label("InspectionText").startsWith(QStringLiteral("Стратегия № 1 — столбцы Y1, Y2.\n")));
        QCOMPARE(Grid()->SecondOutlinedColumns(), (std::vector<int>{1, 2}));
    }

    void drawsTheSecondOutlineBesideTheFirst()
    {
        RunWorkedExample(window_.get());
        QVERIFY(PixelsOf(qRgb(0, 0, 255)).isEmpty());
        List()->setCurrentIndex(List()->model()->index(9, 0)); // strategy 10: Y4, Y5
        QApplication::processEvents();
        const QList<QPoint> blue = PixelsOf(qRgb(0, 0, 255));
        const QList<QPoint> red = PixelsOf(qRgb(255, 0, 0));
        QVERIFY(!red.isEmpty());
        QVERIFY(!blue.isEmpty());
        // Blue only within columns Y4 and Y5; some in each, and Y4 keeps its red outline too.
        const QHeaderView* header = Grid()->horizontalHeader();
        const int offset = Grid()->viewport()->geometry().left();
        auto columnOf = [&](int x) { return header->logicalIndexAt(x - offset) + 1; };
        QSet<int> blueColumns;
        for (const QPoint& p : blue) blueColumns.insert(columnOf(p.x()));
        QCOMPARE(blueColumns, (QSet<int>{4, 5}));
        QSet<int> redColumns;
        for (const QPoint& p : red) redColumns.insert(columnOf(p.x()));
        QVERIFY(redColumns.contains(2) && redColumns.contains(4));
        // Dashed: the left edge of Y5's blue outline has gaps.
        int x = window_->width();
        for (const QPoint& p : blue)
            if (columnOf(p.x()) == 5) x = std::min(x, p.x());
        int onEdge = 0;
        int top = window_->height();
        int bottom = 0;
        for (const QPoint& p : blue) {
            if (p.x() != x) continue;
            ++onEdge;
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        QVERIFY(bottom - top > 100); // from the header row down past row X5
        QVERIFY2(onEdge < (bottom - top + 1) * 9 / 10, qPrintable(QString("%1 of %2").arg(onEdge).arg(bottom - top + 1)));
    }

    void inspectsANumberBeyondTheList()
    {
        SetSizes(window_.get(), QStringLiteral("20"), QStringLiteral("20"));
        RunSteps(window_.get(), 10);
        QCOMPARE(state_.Strategies.Count(), std::uint64_t{184756});
        Inspect(QStringLiteral("123456"));
        const gms::TStrategy columns = state_.Strategies.Strategy(123456);
        QVERIFY2(Label("InspectionText").startsWith(QStringLiteral("Стратегия № 123\u00A0456 — столбцы ")
                                                    + QString::fromStdString(gms::ColumnNames(columns)) + ".\n"),
                 qPrintable(Label("InspectionText")));
        QCOMPARE(Grid()->SecondOutlinedColumns(), columns);
        QCOMPARE(RowValues()->rowCount(), 20);
        QCOMPARE(RowValues()->horizontalHeaderItem(1)->text(), QStringLiteral("№ 123\u00A0456"));

        // Its columns name it as well; a wrong text is refused in the error box.
        Inspect(QString::fromStdString(gms::ColumnNames(state_.Strategies.Strategy(184756))));
        QVERIFY(Label("InspectionText").startsWith(QStringLiteral("Стратегия № 184\u00A0756 — ")));
        const SeenBox box = WithErrorBox([&] { Inspect(QStringLiteral("184757")); });
        QVERIFY(box.shown);
        QCOMPARE(box.text, QStringLiteral("Стратегии № 184757 нет: номера стратегий от 1 до 184756."));
        QVERIFY(Label("InspectionText").startsWith(QStringLiteral("Стратегия № 184\u00A0756 — ")));
    }

    void inspectingBeforeAComputationSaysWhatToDo()
    {
        const SeenBox box = WithErrorBox([&] { Inspect(QStringLiteral("1")); });
        QVERIFY(box.shown);
        QCOMPARE(box.text, QStringLiteral("Стратегии ещё не рассчитаны: задайте число стратегий и нажмите «Расчитать Стратегии»."));
        Click(window_.get(), "Button1");
        Click(window_.get(), "Button8");
        Click(window_.get(), "Button4");
        const SeenBox second = WithErrorBox([&] { Inspect(QStringLiteral("2")); });
        QCOMPARE(second.text, QStringLiteral("Нет результатов расчёта: нажмите «Расчитать пример»."));
        QCOMPARE(Label("InspectionText"), QString::fromStdString(gms::InspectPromptText()));
    }

    void goesOutOfDateWhenTheTableChanges()
    {
        RunWorkedExample(window_.get());
        QVERIFY(!StaleShown());
        const QString solution = Label("SolutionText");

        // An edit of one cell, as typed.
        QVERIFY(Grid()->model()->setData(Grid()->model()->index(0, 0), QStringLiteral("5"), Qt::EditRole));
        QVERIFY(StaleShown());
        QCOMPARE(Label("StaleLabel"), QString::fromStdString(gms::OutOfDateText()));
        QCOMPARE(Label("SolutionText"), solution);

        Click(window_.get(), "Button2");
        QVERIFY(!StaleShown());

        struct Step {
            const char* button;
            std::string note;
        };
        for (const Step& step : {Step{"Button8", gms::OutOfDateText()}, Step{"Button6", gms::OutOfDateText()},
                                 Step{"Button1", gms::OutOfDateText()}, Step{"Button4", gms::StrategiesRebuiltText()}}) {
            RunWorkedExample(window_.get());
            QVERIFY(!StaleShown());
            Click(window_.get(), step.button);
            QVERIFY2(StaleShown(), step.button);
            QCOMPARE(Label("StaleLabel"), QString::fromStdString(step.note));
        }
    }

    // One rule: the red outline stays until the next computation or a newly
    // formed table; the panel's marks in the table (the deciding rows, the
    // inspected strategy's columns) and its answer button follow its
    // out-of-date note, which goes again when an undo brings the computed table back.
    void theMarksFollowTheSolutionBothWays()
    {
        RunWorkedExample(window_.get());
        const std::vector<int> outlined = Grid()->OutlinedColumns();
        const QModelIndex deciding = Grid()->model()->index(2, 5); // X3's result
        QPushButton* answer = Control<QPushButton>(Panel(), "ShowAnswerButton");
        List()->setCurrentIndex(List()->model()->index(9, 0)); // Y4 Y5 inspected
        const std::vector<int> inspected{4, 5};
        auto current = [&] {
            return !StaleShown() && answer->isEnabled() && Grid()->IsMarked(deciding)
                && Grid()->SecondOutlinedColumns() == inspected && Grid()->OutlinedColumns() == outlined;
        };
        auto outOfDate = [&] {
            return StaleShown() && !answer->isEnabled() && !Grid()->IsMarked(deciding)
                && Grid()->SecondOutlinedColumns().empty() && Grid()->OutlinedColumns() == outlined;
        };
        QVERIFY(current());

        // A cell typed over, then the typing undone (Ctrl+Z) and done again (Ctrl+Y).
        Grid()->setFocus(Qt::TabFocusReason);
        Grid()->setCurrentIndex(Grid()->model()->index(0, 0));
        QTest::keyClicks(Grid(), QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Cell(1, 1), QStringLiteral("5"));
        QVERIFY(outOfDate());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Cell(1, 1), QStringLiteral("0"));
        QVERIFY(current());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(outOfDate());

        // The same cell typed back to its computed text: current again without an undo.
        Grid()->setCurrentIndex(Grid()->model()->index(0, 0));
        QTest::keyClicks(Grid(), QStringLiteral("0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(current());

        // The automatic fill and its undo.
        Click(window_.get(), "Button8");
        QVERIFY(outOfDate());
        QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(current());

        // Strategies built again: out of date for good, whatever the table does.
        Click(window_.get(), "Button4");
        QVERIFY(outOfDate());
        QCOMPARE(Label("StaleLabel"), QString::fromStdString(gms::StrategiesRebuiltText()));
        QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Label("StaleLabel"), QString::fromStdString(gms::StrategiesRebuiltText()));
        QVERIFY(!answer->isEnabled());

        // A computation marks afresh; a newly formed table takes the outline away, and so does the undo of forming,
        // even where it brings the computed table back (the panel's solution holds again).
        Click(window_.get(), "Button2");
        QVERIFY(!StaleShown());
        QVERIFY(!Grid()->OutlinedColumns().empty());
        Click(window_.get(), "Button1");
        QVERIFY(Grid()->OutlinedColumns().empty());
        QVERIFY(StaleShown());
        Click(window_.get(), "Button2"); // computed on the "-" cells of the new table
        QVERIFY(!Grid()->OutlinedColumns().empty());
        SetSizes(window_.get(), QStringLiteral("4"), QStringLiteral("4"));
        Click(window_.get(), "Button1");
        QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier); // back to the 5 x 5 table, computed
        QCOMPARE(window_->Table().ColumnCount(), 7);
        QVERIFY(Grid()->OutlinedColumns().empty());
        QVERIFY(!StaleShown());
    }

    // At the designed size the panel lies beyond the window's right edge: a
    // button in step 4 brings it into view; where it is in view, the button goes.
    void aButtonInStepFourReachesThePanel()
    {
        window_->resize(TrainingLayout::DesignedSize);
        QApplication::processEvents();
        QVERIFY(window_->isActiveWindow() || ActivateWindow());
        auto* layout = window_->Layout();
        const auto panelInView = [&] {
            const QRect shown(Panel()->mapTo(layout->viewport(), QPoint(0, 0)), Panel()->size());
            return layout->viewport()->rect().contains(shown);
        };
        auto* button = Control<QPushButton>(window_.get(), "PanelButton");
        QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("GroupBox4"));
        QCOMPARE(button->geometry(), QRect(344, 24, 81, 25));
        RunWorkedExample(window_.get());
        QVERIFY(!panelInView());
        QVERIFY(button->isVisible());
        Click(window_.get(), "PanelButton");
        QVERIFY(panelInView());
        QVERIFY(Panel()->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ShowAnswerButton"));
        QVERIFY(!button->isVisible());

        window_->resize(1400, 700);
        QApplication::processEvents();
        QVERIFY(panelInView());
        QVERIFY(!button->isVisible());
    }

    void bringsTheAnswerIntoView_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("fitting"); // optimal columns that fit beside the result column
        // The first fill of a 12 x 12 table: the optimum is Y9 with one column, Y1, Y4, Y8, Y12 with four.
        QTest::newRow("one column") << 1 << 1;
        QTest::newRow("four columns") << 4 << 2;
    }

    void bringsTheAnswerIntoView()
    {
        QFETCH(int, k);
        QFETCH(int, fitting);
        SetSizes(window_.get(), QStringLiteral("12"), QStringLiteral("12"));
        RunSteps(window_.get(), k);
        QVERIFY(!CellVisible(13, 13)); // the result cell lies beyond the grid's view
        Click(Panel(), "ShowAnswerButton");
        QVERIFY(CellVisible(13, 13));
        // The optimal columns are in view as far as they fit beside the result column.
        const QHeaderView* header = Grid()->horizontalHeader();
        int fit = 0;
        for (int column : Grid()->OutlinedColumns()) {
            const int span = header->sectionPosition(12) + header->sectionSize(12) - header->sectionPosition(column - 1);
            if (span > Grid()->viewport()->width()) continue;
            ++fit;
            QVERIFY2(CellVisible(column, 12), qPrintable(QString::number(column)));
        }
        QCOMPARE(fit, fitting);
    }
};

QTEST_MAIN(SolutionPanelTest)
#include "test_solution_panel.moc"
