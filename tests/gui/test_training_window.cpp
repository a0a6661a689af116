// The training window driven through its controls.
#include "gui_helpers.h"
#include "variable_table_model.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Drives the training window through its named controls and checks what a user would see: cell
// texts, list lines, focus, selection and grabbed pixels. Qt Test runs the private slots as tests,
// with init opening a new window before a test and cleanup destroying it afterwards; slots ending
// in _data supply the rows for the test of the same name. Most tests follow the window's own
// order: set the sizes, Button1 forms the table, Button8 fills it, Button4 lists the strategies,
// Button2 computes. The outline tests compare red pixels with positions worked out from the column
// widths.
class TrainingWindowTest : public QObject, TrainingWindowFixture {
    Q_OBJECT

private:
    // Red pixels of the grid's picture, in grid coordinates.
    QList<QPoint> RedPixels() const
    {
        // RGB32 makes every pixel opaque, so a plain comparison with qRgb works. The points are
        // image pixels, which equal grid coordinates at a device pixel ratio of 1.
        const QImage image = Grid()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QList<QPoint> red;
        // The fixed scan order, row by row from the left, lets two results be compared as whole
        // lists.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0)) red.append(QPoint(x, y));
        return red;
    }

    // How a cell looks: the colour at its left edge (inside the grid line) and inside, away from its text.
    struct CellLook {
        QRgb edge;
        QRgb inside;
    };
    CellLook LookOf(const QModelIndex& index) const
    {
        // The viewport is grabbed, not the whole grid, because visualRect gives viewport
        // coordinates.
        const QImage image = Grid()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = image.devicePixelRatio();
        const QRect cell = Grid()->visualRect(index);
        // Widget coordinates are scaled to image pixels: at a ratio of 1.5, x = 10 reads image
        // column 15.
        auto at = [&](int x, int y) { return image.pixel(int(x * ratio), int(y * ratio)); };
        return {at(cell.left(), cell.center().y()), at(cell.right() - 4, cell.bottom() - 4)};
    }
    // Asks for the Active group by name, so the expected colour does not depend on whether the
    // window is active just then.
    QRgb Highlight() const { return Grid()->palette().color(QPalette::Active, QPalette::Highlight).rgb(); }
    QRgb White() const { return qRgb(255, 255, 255); }

private slots:
    void initTestCase() { SetUpTestApplication(); }
    // When this check fails, Qt Test skips the test function, so tests need not check window_
    // themselves.
    void init() { QVERIFY(OpenWindow()); }
    // Also runs after closingEmitsClosed, which has released the pointer; reset on an empty
    // pointer does nothing.
    void cleanup() { window_.reset(); }

    void startsEmptyWithTheDesignedFields()
    {
        QCOMPARE(window_->windowTitle(), QStringLiteral("ГМС методом ЦЛП"));
        // The model leaves out the fixed column and row, so 5 here is 6 in Table(). Model index
        // (r, c) is table cell (c + 1, r + 1).
        QCOMPARE(Grid()->model()->columnCount(), 5);
        QCOMPARE(Grid()->model()->rowCount(), 5);
        QCOMPARE(Control<QLineEdit>(window_.get(), "Edit1")->text(), QStringLiteral("5"));
        QCOMPARE(Control<QLineEdit>(window_.get(), "Edit2")->text(), QStringLiteral("5"));
        QCOMPARE(Spin()->text(), QStringLiteral("1"));
        QCOMPARE(List()->model()->rowCount(), 0);
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(window_.get(), "Button6"));
        QCOMPARE(Grid()->columnWidth(1), 48); // 47 pixels and the grid line
        QCOMPARE(Grid()->columnWidth(0), 51);
        QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(0, 0)); // the grid always has a current cell
    }

    void workedExampleMarksStrategyTwoFour()
    {
        RunWorkedExample(window_.get());
        // Two of five columns give 10 strategies. They run 1 2, 1 3, 1 4, 1 5, 2 3, 2 4, so the
        // marked one is the sixth, row 5.
        QCOMPARE(List()->model()->rowCount(), 10);
        QCOMPARE(List()->currentIndex().row(), 5);
        QVERIFY(List()->selectionModel()->isSelected(List()->currentIndex()));
        QCOMPARE(List()->currentIndex().data().toString(), QStringLiteral(" 2  4 "));

        // The computation adds one result column and one result row to the 6 x 6 table, fixed
        // cells included.
        QCOMPARE(window_->Table().ColumnCount(), 7);
        QCOMPARE(window_->Table().RowCount(), 7);
        QCOMPARE(Grid()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("F(X,y)"));
        QCOMPARE(Grid()->model()->headerData(5, Qt::Vertical).toString(), QStringLiteral("F(X,E(x))"));
        // Model index (5, 5) is table cell (6, 6), where the result column and row meet. Its 9 is
        // the largest of the five values checked below.
        QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(5, 5));
        QCOMPARE(Grid()->currentIndex().data().toString(), QStringLiteral("9"));
        QCOMPARE(Grid()->selectionModel()->selectedIndexes().size(), 1);
        // Cell takes the column first, then the row, both counted with the fixed ones as 0; hence
        // r - 1 for the zero-based list.
        for (int r = 1; r <= 5; ++r) QCOMPARE(Cell(6, r), QStringList({"7", "0", "9", "0", "7"})[r - 1]);
    }

    // Wherever the current cell goes, it shows: in the selection colours while
    // another control has the focus, with a focus frame on white while the grid has it.
    void theCurrentCellShowsAfterAComputation()
    {
        // A widget has the keyboard focus only in an active window, so without this the focus
        // checks below could not hold.
        QVERIFY(ActivateWindow());
        RunWorkedExample(window_.get());
        QVERIFY(!Grid()->hasFocus());
        const QModelIndex corner = Grid()->model()->index(5, 5);
        QCOMPARE(LookOf(corner).edge, Highlight());
        QCOMPARE(LookOf(corner).inside, Highlight());

        // A click on a value cell: the grid has the focus, the cell its frame.
        const QModelIndex clicked = Grid()->model()->index(1, 2);
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->visualRect(clicked).center());
        QVERIFY(Grid()->hasFocus());
        QCOMPARE(Grid()->currentIndex(), clicked);
        QCOMPARE(LookOf(clicked).edge, Highlight());
        QCOMPARE(LookOf(clicked).inside, White());
        QCOMPARE(LookOf(corner).edge, White()); // the earlier current cell is plain again

        // An arrow key moves the frame.
        QTest::keyClick(Grid(), Qt::Key_Down);
        const QModelIndex below = Grid()->model()->index(2, 2);
        QCOMPARE(Grid()->currentIndex(), below);
        QCOMPARE(LookOf(below).edge, Highlight());
        QCOMPARE(LookOf(clicked).edge, White());

        // The focus elsewhere: the selection colours again.
        Control<QWidget>(window_.get(), "Button2")->setFocus(Qt::TabFocusReason);
        // The focus was set without a click, so Button2 computed nothing and the current cell is
        // still the one the arrow key reached.
        QCOMPARE(LookOf(below).inside, Highlight());
    }

    void outlinesFrameColumnsTwoAndFourDownToRowFive()
    {
        RunWorkedExample(window_.get());
        // Fixed column 51 pixels, then columns of 51, 48, 51, 51 pixels; the header row and rows of 25.
        const int f = Grid()->frameWidth();
        // Column 2 starts after the fixed column and column 1, at f + 102. The height of 150
        // covers the header and rows 1 to 5 and leaves out the result row.
        const QRect y2(f + 51 + 51, f, 48, 25 * 6);
        // The 150 is the width of columns 1 to 3: 51 + 48 + 51.
        const QRect y4(f + 51 + 150, f, 51, 25 * 6);
        const QList<QPoint> red = RedPixels();
        QVERIFY(!red.isEmpty());
        // This check allows no red outside the two boxes, and the next loop requires it at their
        // corners. Either alone would let a missing or a stray outline pass.
        for (const QPoint& p : red) QVERIFY2(y2.contains(p) || y4.contains(p), qPrintable(QStringLiteral("red at %1,%2").arg(p.x()).arg(p.y())));
        for (const QRect& box : {y2, y4})
            for (const QPoint& corner : {box.topLeft(), box.bottomRight(), box.topRight(), box.bottomLeft()})
                QVERIFY2(red.contains(corner), qPrintable(QStringLiteral("no red at %1,%2").arg(corner.x()).arg(corner.y())));

        // Hiding and showing makes the window paint anew; the same pixels must come back, so the
        // outlines are not a one-time drawing.
        window_->hide();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCOMPARE(RedPixels(), red);

        Click(window_.get(), "Button8"); // filling again keeps them: they go with a newly formed table
        QCOMPARE(RedPixels(), red);
        Click(window_.get(), "Button1");
        QVERIFY(RedPixels().isEmpty());
    }

    void outlinesFollowScrolling()
    {
        // 8 x 8 with the optimum in column 3: one strategy column, zeros there.
        SetSizes(window_.get(), QStringLiteral("8"), QStringLiteral("8"));
        Click(window_.get(), "Button1");
        // Model column 2 is table column 3. It gets a zero in all eight rows while the other cells
        // keep the dash of a newly formed table, so the best single column is known beforehand.
        for (int r = 0; r < 8; ++r) Grid()->model()->setData(Grid()->model()->index(r, 2), QStringLiteral("0"));
        Click(window_.get(), "Button4");
        Click(window_.get(), "Button2");
        QCOMPARE(Grid()->OutlinedColumns(), std::vector<int>{3});
        QCOMPARE(Grid()->horizontalScrollBar()->value(), 0);
        // Column 3 starts after the fixed column and columns of 51 and 48 pixels.
        const int f = Grid()->frameWidth();
        const QList<QPoint> before = RedPixels();
        QVERIFY(!before.isEmpty());
        for (const QPoint& corner : {QPoint(f + 150, f), QPoint(f + 200, f)})
            QVERIFY2(before.contains(corner), qPrintable(QStringLiteral("no red at %1,%2").arg(corner.x()).arg(corner.y())));
        // Column 3 is 51 pixels wide, so its last pixel is at 150 + 50 = 200.
        for (const QPoint& p : before) QVERIFY(p.x() >= f + 150 && p.x() <= f + 200);

        // Scrolled one column to the right, the outline moves left by column 1's 51 pixels.
        Grid()->horizontalScrollBar()->setValue(1);
        QApplication::processEvents();
        const QList<QPoint> after = RedPixels();
        QVERIFY(!after.isEmpty());
        for (const QPoint& corner : {QPoint(f + 99, f), QPoint(f + 149, f)})
            QVERIFY2(after.contains(corner), qPrintable(QStringLiteral("no red at %1,%2").arg(corner.x()).arg(corner.y())));
        // Both limits are the earlier ones less 51: 150 becomes 99 and 200 becomes 149.
        for (const QPoint& p : after) QVERIFY(p.x() >= f + 99 && p.x() <= f + 149);
    }

    void conversionFailureShowsTheErrorBoxAndKeepsTheWindow()
    {
        Click(window_.get(), "Button1");
        Click(window_.get(), "Button8");
        Click(window_.get(), "Button4");
        // Model index (2, 1) is column 2, row 3. The text goes in after the fill, which would
        // otherwise overwrite it.
        Grid()->model()->setData(Grid()->model()->index(2, 1), QStringLiteral("abc"));
        const SeenBox box = WithErrorBox([&] { Click(window_.get(), "Button2"); });
        QVERIFY(box.shown);
        QCOMPARE(box.title, QStringLiteral("Model"));
        QCOMPARE(box.text, QStringLiteral("'abc' is not a valid floating point value."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.modality, Qt::ApplicationModal);
        // Still 6 columns: the refused computation has added no result column. The list keeps its
        // 5 lines, one for each single column, with none marked and no outline drawn.
        QCOMPARE(window_->Table().ColumnCount(), 6);
        QCOMPARE(List()->model()->rowCount(), 5);
        QVERIFY(!List()->currentIndex().isValid());
        QVERIFY(RedPixels().isEmpty());
    }

    // The cell the computation refuses becomes the current cell and is scrolled into view.
    void theRefusedCellBecomesCurrentAndVisible_data()
    {
        // Column and row are table numbers counted from 1; the test subtracts 1 to get the model
        // index.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("beyond the view") << 18 << 17;
        QTest::newRow("the first cell, the view scrolled away") << 1 << 1;
    }

    void theRefusedCellBecomesCurrentAndVisible()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        SetSizes(window_.get(), QStringLiteral("20"), QStringLiteral("20"));
        Click(window_.get(), "Button1");
        Click(window_.get(), "Button8");
        SetSpin(window_.get(), QStringLiteral("2"));
        Click(window_.get(), "Button4");
        // Starts from the far corner, so the row with cell 1, 1 passes only if the computation
        // itself scrolls back.
        Grid()->scrollTo(Grid()->model()->index(19, 19));
        // A later cell is no number either: the first one read is named.
        Grid()->model()->setData(Grid()->model()->index(19, 19), QStringLiteral("z"));
        // The decimal separator here is a comma, so "1.5" with a point is refused. The cell comes
        // before 20, 20 whether the table is read by rows or by columns.
        Grid()->model()->setData(Grid()->model()->index(row - 1, column - 1), QStringLiteral("1.5"));
        const SeenBox box = WithErrorBox([&] { Click(window_.get(), "Button2"); });
        QCOMPARE(box.text, QStringLiteral("'1.5' is not a valid floating point value."));
        const QModelIndex refused = Grid()->model()->index(row - 1, column - 1);
        QCOMPARE(Grid()->currentIndex(), refused);
        QCOMPARE(Grid()->selectionModel()->selectedIndexes(), QModelIndexList{refused});
        // The cell's whole rectangle must lie in the viewport; a partly visible cell fails.
        QVERIFY(Grid()->viewport()->rect().contains(Grid()->visualRect(refused)));
    }

    void integerFailuresNameTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("columns");
        QTest::newRow("letters in x") << "abc" << "5" << "'abc' is not a valid integer value." << 6;
        // The blank must neither be trimmed nor dropped from the message. The valid 3 in x must
        // not take effect on its own either.
        QTest::newRow("trailing blank in y") << "3" << "4 " << "'4 ' is not a valid integer value." << 6;
        QTest::newRow("empty x") << "" << "5" << "'' is not a valid integer value." << 6;
    }

    void integerFailuresNameTheTextAsTyped()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, message);
        QFETCH(int, columns);
        Control<QLineEdit>(window_.get(), "Edit1")->setText(x);
        Control<QLineEdit>(window_.get(), "Edit2")->setText(y);
        const SeenBox box = WithErrorBox([&] { Click(window_.get(), "Button1"); });
        QCOMPARE(box.text, message);
        // The table keeps its opening 6 columns, since a refused size must leave it unformed.
        QCOMPARE(window_->Table().ColumnCount(), columns);
    }

    void clearThenEvaluateSelectsNoLine()
    {
        RunWorkedExample(window_.get());
        Click(window_.get(), "Button6");
        QCOMPARE(List()->model()->rowCount(), 0);
        // Clearing empties the list and the value cells but keeps the heading of the result
        // column.
        QCOMPARE(Cell(6, 0), QStringLiteral("F(X,y)"));
        QCOMPARE(Cell(2, 2), QString());
        Click(window_.get(), "Button8");
        const SeenBox box = WithErrorBox([&] { Click(window_.get(), "Button2"); });
        // With the cells filled again the computation succeeds and draws its outlines. The list is
        // still empty, so there is no line to mark.
        QVERIFY(!box.shown);
        QVERIFY(!List()->currentIndex().isValid());
        QVERIFY(List()->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(!RedPixels().isEmpty());
    }

    void typingReplacesTheCellTextAtOnce()
    {
        Click(window_.get(), "Button1");
        Grid()->setFocus(Qt::TabFocusReason);
        QVERIFY(Grid()->Editor()); // editing mode: the current cell is open
        QTest::keyClicks(Grid()->Editor(), QStringLiteral("12"));
        QCOMPARE(Cell(1, 1), QStringLiteral("12")); // the dash is replaced, each key lands at once
        QTest::keyClick(Grid()->Editor(), Qt::Key_Return); // Enter closes the editor
        // Qt destroys a closed cell editor through the event loop, so the check has to wait for
        // it.
        QTRY_VERIFY(!Grid()->Editor());
        QCOMPARE(Cell(1, 1), QStringLiteral("12"));
        QTest::keyClick(Grid(), Qt::Key_F2); // F2: caret at the end
        QVERIFY(Grid()->Editor());
        QCOMPARE(Grid()->Editor()->selectedText(), QString());
        // Position 2 is behind the "12", with nothing selected, so the next key appends and gives
        // "125".
        QCOMPARE(Grid()->Editor()->cursorPosition(), 2);
        QTest::keyClicks(Grid()->Editor(), QStringLiteral("5"));
        QCOMPARE(Cell(1, 1), QStringLiteral("125"));
        QTest::keyClick(Grid()->Editor(), Qt::Key_Return);
        QTRY_VERIFY(!Grid()->Editor());
        QTest::keyClick(Grid(), Qt::Key_Return); // Enter opens it again, whole text selected
        QVERIFY(Grid()->Editor());
        QCOMPARE(Grid()->Editor()->selectedText(), QStringLiteral("125"));
    }

    void tabWrapsOverTheValueCellsAndStaysInTheGrid()
    {
        Click(window_.get(), "Button1");
        Grid()->setFocus(Qt::OtherFocusReason);
        // With editing mode off no editor is open, and the Tab keys go to the grid itself.
        Grid()->SetEditingMode(false);
        Grid()->setCurrentIndex(Grid()->model()->index(4, 4));
        QTest::keyClick(Grid(), Qt::Key_Tab);
        QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(0, 0));
        QVERIFY(Grid()->hasFocus());
        QTest::keyClick(Grid(), Qt::Key_Tab);
        QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(0, 1));
        // Qt delivers Shift+Tab as Key_Backtab. From (0, 1) the first press reaches (0, 0) and the
        // second wraps to the last cell, (4, 4).
        QTest::keyClick(Grid(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(Grid(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(4, 4));
        Grid()->setCurrentIndex(Grid()->model()->index(0, 4));
        QTest::keyClick(Grid(), Qt::Key_Tab);
        QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(1, 0));
        QVERIFY(Grid()->hasFocus());
    }

    void tabInTheOpenEditorOpensTheNextCellOnce()
    {
        Click(window_.get(), "Button1");
        Grid()->setFocus(Qt::TabFocusReason);
        QVERIFY(Grid()->Editor());
        // Opening the next cell a second time makes Qt warn.
        QTest::failOnWarning("edit: editing failed");
        QTest::keyClick(Grid()->Editor(), Qt::Key_Tab);
        QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(0, 1));
        QVERIFY(Grid()->Editor());
        QCOMPARE(Grid()->Editor()->selectedText(), QStringLiteral("-"));
        QTest::keyClick(Grid()->Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(Grid()->Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(4, 4));
        QVERIFY(Grid()->Editor());
        // Backtab comes with Shift held, which extends a selection for the arrow keys; here it
        // must leave the one cell selected.
        QCOMPARE(Grid()->selectionModel()->selectedIndexes(), QModelIndexList{Grid()->model()->index(4, 4)});
    }

    void shiftArrowsExtendTheSelection()
    {
        Click(window_.get(), "Button1");
        Grid()->SetEditingMode(false);
        Grid()->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          Grid()->visualRect(Grid()->model()->index(1, 1)).center());
        QCOMPARE(Grid()->selectionModel()->selectedIndexes().size(), 1);
        QTest::keyClick(Grid(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(Grid(), Qt::Key_Down, Qt::ShiftModifier);
        // The selection runs from the clicked cell (1, 1) to (2, 2), two by two cells.
        QCOMPARE(Grid()->selectionModel()->selectedIndexes().size(), 4);
    }

    void spinFieldFiltersKeysAndClampsOnLeaving()
    {
        SpinEdit* spin = Spin();
        spin->setFocus();
        // With the old text selected the first accepted key replaces it; otherwise the 7 would
        // join the 1 already there.
        SpinLine()->selectAll();
        QTest::keyClicks(spin, QStringLiteral("a7b"));
        QCOMPARE(spin->text(), QStringLiteral("7"));
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->text(), QStringLiteral("8"));
        // setText goes round the key filter and puts an out-of-range number in the field. Moving
        // the focus away then clamps it to 10.
        SpinLine()->setText(QStringLiteral("15"));
        Control<QLineEdit>(window_.get(), "Edit1")->setFocus();
        QCOMPARE(spin->text(), QStringLiteral("10"));
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->text(), QStringLiteral("10"));
        SpinLine()->setText(QStringLiteral("-"));
        Control<QLineEdit>(window_.get(), "Edit1")->setFocus();
        QCOMPARE(spin->text(), QStringLiteral("-")); // no integer: stays as typed
        QCOMPARE(spin->CheckedValue(), 1);
        SpinLine()->setText(QStringLiteral("0"));
        // The field lost the focus before the 0 was set, so it must get it back first: the clamp
        // comes only on leaving.
        spin->setFocus();
        Control<QLineEdit>(window_.get(), "Edit1")->setFocus();
        QCOMPARE(spin->text(), QStringLiteral("1"));
    }

    void spinButtonsRepeatAfter400MsThenEvery100Ms()
    {
        // Reads the delays from the style the spin field uses, so no button has to be held down
        // and timed.
        QCOMPARE(Spin()->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, Spin()), 400);
        QCOMPARE(Spin()->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, Spin()), 100);
    }

    void theListShows29999LinesOfTheLargestEnumeration()
    {
        Control<QLineEdit>(window_.get(), "Edit2")->setText(QStringLiteral("35"));
        SetSpin(window_.get(), QStringLiteral("10"));
        Click(window_.get(), "Button4");
        QCOMPARE(List()->model()->rowCount(), 29999);
        QCOMPARE(List()->model()->index(0, 0).data().toString(), QStringLiteral(" 1  2  3  4  5  6  7  8  9  10 "));
        // Ten of 35 columns give 183579396 strategies. The count is the full number; only the list
        // stops at 29999 lines.
        QCOMPARE(state_.Strategies.Count(), 183579396u);
        List()->scrollToBottom();
        QApplication::processEvents();
        QVERIFY(List()->model()->index(29998, 0).data().toString().startsWith(QLatin1Char(' ')));
    }

    void theTableAdapterShowsTheTableAlsoAfterAFailedOperation()
    {
        VariableTableModel adapter;
        QSignalSpy applied(&adapter, &VariableTableModel::OperationApplied);
        QSignalSpy changed(&adapter, &VariableTableModel::TableChanged);
        // The operation changes the table before it throws. The exception must reach the caller,
        // and the changes made so far stay.
        QVERIFY_THROWS_EXCEPTION(gms::ModelError, adapter.Apply([](gms::TVariableTable& table) {
            table.SetColumnCount(9);
            table.SetCell(8, 1, "half done");
            throw gms::ModelError("failed");
        }));
        // Nine table columns less the fixed one. SetCell(8, 1) is column 8, row 1, hence model
        // index (0, 7) below.
        QCOMPARE(adapter.columnCount(), 8);
        QCOMPARE(adapter.index(0, 7).data().toString(), QStringLiteral("half done"));
        // OperationApplied reports success only, while TableChanged also comes after a failure, so
        // that views show the half-done table.
        QCOMPARE(applied.count(), 0);
        QCOMPARE(changed.count(), 1);

        QCOMPARE(adapter.Apply([](gms::TVariableTable& table) {
            table.SetRowCount(3);
            return table.RowCount();
        }), 3);
        QCOMPARE(adapter.rowCount(), 2);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(changed.count(), 2);

        QVERIFY(adapter.setData(adapter.index(1, 1), QStringLiteral("7"), Qt::EditRole));
        QCOMPARE(adapter.Table().Cell(2, 2), std::string("7"));
        // A cell edit is not an operation: TableChanged goes up by one and OperationApplied stays
        // at 1.
        QCOMPARE(applied.count(), 1);
        QCOMPARE(changed.count(), 3);
    }

    void noLineStaysMarkedWhenTheOptimumHasNone()
    {
        // 10 x 20, ten strategy columns: only columns 11..20 cover every row,
        // so the optimum is the last of 184756 strategies, beyond the list's lines.
        SetSizes(window_.get(), QStringLiteral("10"), QStringLiteral("20"));
        Click(window_.get(), "Button1");
        // The zeros form a diagonal: row 1 has its zero in column 11, row 10 in column 20. Leaving
        // out any of these columns leaves a row without a zero.
        for (int r = 0; r < 10; ++r) Grid()->model()->setData(Grid()->model()->index(r, 10 + r), QStringLiteral("0"));
        SetSpin(window_.get(), QStringLiteral("10"));
        Click(window_.get(), "Button4");
        QCOMPARE(List()->model()->rowCount(), 29999);
        List()->setCurrentIndex(List()->model()->index(3, 0)); // the student's earlier choice
        QVERIFY(List()->selectionModel()->hasSelection());
        Click(window_.get(), "Button2");
        // The result corner is one past the 20 columns and 10 rows.
        QCOMPARE(Cell(21, 11), QStringLiteral("0"));
        QCOMPARE(Grid()->OutlinedColumns(), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
        QVERIFY(!List()->selectionModel()->hasSelection());
        QVERIFY(!List()->currentIndex().isValid());
    }

    void formingAndComputingShowColumnOneFirst_data()
    {
        QTest::addColumn<bool>("compute");
        QTest::newRow("forming") << false;
        QTest::newRow("computing") << true;
    }

    void formingAndComputingShowColumnOneFirst()
    {
        QFETCH(bool, compute);
        SetSizes(window_.get(), QStringLiteral("5"), QStringLiteral("20"));
        Click(window_.get(), "Button1");
        Click(window_.get(), "Button8");
        Click(window_.get(), "Button4");
        QScrollBar* bar = Grid()->horizontalScrollBar();
        bar->setValue(bar->maximum());
        // Makes sure the view really was scrolled; otherwise the last check would pass without any
        // scrolling back.
        QVERIFY(Grid()->columnAt(0) > 0);
        Click(window_.get(), compute ? "Button2" : "Button1");
        QCOMPARE(bar->value(), bar->minimum());
        QCOMPARE(Grid()->columnAt(0), 0);
    }

    void computingEndsTheEditingMode()
    {
        Click(window_.get(), "Button1");
        Click(window_.get(), "Button8");
        Click(window_.get(), "Button4");
        Grid()->setFocus(Qt::TabFocusReason);
        QVERIFY(Grid()->Editor()); // forming put the grid in editing mode
        Grid()->selectionModel()->setCurrentIndex(Grid()->model()->index(2, 2), QItemSelectionModel::ClearAndSelect);
        QTest::keyClicks(Grid()->Editor(), QStringLiteral("30"));
        // The slot is called directly because a click could move the focus and close the editor
        // before the computation starts.
        window_->Button2Click(); // as a key press would, with the editor open
        QCOMPARE(Cell(3, 3), QStringLiteral("30")); // the typed text stays in its cell
        QVERIFY(!Grid()->Editor());
        QVERIFY(!Grid()->EditingMode());
        Control<QWidget>(window_.get(), "Edit1")->setFocus(Qt::TabFocusReason);
        Grid()->setFocus(Qt::TabFocusReason);
        QVERIFY(!Grid()->Editor()); // coming back to the grid does not open the cell
    }

    void theDecimalSeparatorFollowsALocaleChange()
    {
        Click(window_.get(), "Button1");
        Click(window_.get(), "Button4");
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) Grid()->model()->setData(Grid()->model()->index(r, c), QStringLiteral("2.5"));
        QEvent localeChange(QEvent::LocaleChange); // what the platform sends
        // The default locale changes before the event is sent, so that whoever handles the event
        // reads the new separator.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCoreApplication::sendEvent(qApp, &localeChange);
        const SeenBox box = WithErrorBox([&] { Click(window_.get(), "Button2"); });
        // The Russian locale is put back before the checks, because a failing check returns at
        // once and would leave the point as separator for the later tests.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QCoreApplication::sendEvent(qApp, &localeChange);
        QVERIFY2(!box.shown, qPrintable(box.text));
        QCOMPARE(Cell(6, 6), QStringLiteral("2.5"));
        QCOMPARE(window_->DecimalSeparator(), std::string(","));
    }

    void aNulInACellShowsInTheErrorBox()
    {
        Click(window_.get(), "Button1");
        Click(window_.get(), "Button4");
        Grid()->model()->setData(Grid()->model()->index(0, 0), QString(QStringLiteral("5")) + QChar(u'\0') + QStringLiteral("x"));
        const SeenBox box = WithErrorBox([&] { Click(window_.get(), "Button2"); });
        QVERIFY(box.shown);
        // The NUL shows as the visible sign U+2400, and the x after it is not cut off.
        QCOMPARE(box.text, QStringLiteral("'5\u2400x' is not a valid floating point value."));
    }

    void theListShowsWholeLinesOnly()
    {
        QListView* list = List();
        QCOMPARE(list->viewport()->height() % 13, 0);
        QCOMPARE(list->height(), list->viewport()->height() + 2 * list->frameWidth());
        // The height is the largest that holds whole lines within 147 pixels. With a frame of 1
        // pixel, 11 lines give 143 + 2 = 145.
        QVERIFY(list->height() <= 147 && list->height() > 147 - 13);
        SetSpin(window_.get(), QStringLiteral("2"));
        Click(window_.get(), "Button4");
        QCOMPARE(list->visualRect(list->model()->index(0, 0)).height(), 13);
    }

    void closingEmitsClosed()
    {
        QSignalSpy closed(window_.get(), &Tmodel::Closed);
        // The window destroys itself after closing, so window_ must give up ownership or it would
        // be deleted twice. The QPointer turns null when that happens.
        QPointer<Tmodel> watched = window_.release();
        watched->close();
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(watched.isNull()); // the window destroys itself
    }
};

QTEST_MAIN(TrainingWindowTest)
#include "test_training_window.moc"
