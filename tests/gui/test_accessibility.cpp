// What assistive tools learn about the windows through Qt's accessibility
// interfaces: names from the labels, the strategy-size field as a value,
// the corner cell, the dialogs' roles and the pictures' names.
#include "Unit2.h"
#include "Unit3.h"
#include "Unit5.h"

#include "gui_helpers.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>

#include <utility>

// Checks the windows from the side of a screen reader: a test brings a window into some state,
// asks Qt for the accessible interface of a widget and compares its name, role, value or text with
// what should be announced. init() opens a new training window on a fresh model state before each
// test and each data row, so no test depends on another. Tests of the table's contents first press
// the training window's own buttons, since its texts come from those steps.
class AccessibilityTest : public QObject, public TrainingWindowFixture {
    Q_OBJECT

private slots:
    // Also installs the watcher for unexpected boxes, so a modal box opened outside WithErrorBox
    // fails the running test.
    void initTestCase() { SetUpTestApplication(); }
    void init() { QVERIFY(OpenWindow()); }
    // Qt Test calls this after a failed check too, so the window does not live on into the next
    // test.
    void cleanup() { window_.reset(); }

    void controlsAreNamedByTheirLabels_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        // Roles travel as int, a type that test data holds without registration; the check below
        // casts the role in the same way.
        QTest::addColumn<int>("role");
        QTest::newRow("x") << "Edit1" << "x=" << int(QAccessible::EditableText);
        QTest::newRow("y") << "Edit2" << "y=" << int(QAccessible::EditableText);
        QTest::newRow("k") << "SpinEdit1" << "Задайте число возможных стратегий" << int(QAccessible::SpinBox);
        QTest::newRow("grid") << "StringGrid1" << "Таблица переменных" << int(QAccessible::Table);
        QTest::newRow("list") << "ListBox1" << "Список стратегий" << int(QAccessible::List);
    }
    void controlsAreNamedByTheirLabels()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        auto* widget = window_->findChild<QWidget*>(control);
        QVERIFY(widget);
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(int(iface->role()), role);
    }

    void spinFieldIsAValue()
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Spin());
        // A missing interface also gives null here, so the single check below covers both cases.
        QAccessibleValueInterface* value = iface ? iface->valueInterface() : nullptr;
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 1);
        QCOMPARE(value->minimumValue().toInt(), 1);
        QCOMPARE(value->maximumValue().toInt(), 10);
        // The value set from outside has to reach both the text line and CheckedValue().
        value->setCurrentValue(4);
        QCOMPARE(SpinLine()->text(), QStringLiteral("4"));
        QCOMPARE(Spin()->CheckedValue(), 4);
        // A value beyond the range goes through the field's own rule.
        value->setCurrentValue(25);
        // The range is 1 to 10, so 25 ends as 10.
        QCOMPARE(SpinLine()->text(), QStringLiteral("10"));
        // A typed text that is no integer counts as the minimum.
        SpinLine()->setText(QStringLiteral("+"));
        QCOMPARE(value->currentValue().toInt(), 1);
        // The number falls back to 1, but the text is still announced as typed.
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("+"));
    }

    void cornerCellIsExposedWithItsText()
    {
        Click(window_.get(), "Button1");
        // Found by its type alone: the first abstract button inside the grid is taken as the
        // corner.
        auto* corner = Grid()->findChild<QAbstractButton*>();
        QVERIFY(corner);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(corner);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("X\\Y"));
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid());
        QCOMPARE(grid->text(QAccessible::Description), QStringLiteral("Угловая ячейка: X\\Y"));
    }

    void gridCellsAndHeadersReadTheTable()
    {
        RunWorkedExample(window_.get());
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid());
        QAccessibleTableInterface* table = grid->tableInterface();
        QVERIFY(table);
        // Five rows and five columns of the example plus one result row and one result column give
        // 6 x 6; index 5 is therefore the result line in both directions.
        QCOMPARE(table->rowCount(), 6);
        QCOMPARE(table->columnCount(), 6);
        // cellAt() takes the row first, so (2, 5) is row X3 in the result column. The fixture's
        // Cell() takes the column first.
        QCOMPARE(table->cellAt(2, 5)->text(QAccessible::Name), QStringLiteral("9"));
        QCOMPARE(table->cellAt(5, 5)->text(QAccessible::Name), QStringLiteral("9"));
        QCOMPARE(table->columnDescription(5), QStringLiteral("F(X,y)"));
        QCOMPARE(table->rowDescription(5), QStringLiteral("F(X,E(x))"));
    }

    void dialogsAreAnnouncedAsDialogs()
    {
        Tabout about;
        about.show();
        QCOMPARE(QAccessible::queryAccessibleInterface(&about)->role(), QAccessible::Dialog);

        // The error box is an alert: a dialog that screen readers read out whole.
        QAccessible::Role boxRole = QAccessible::NoRole;
        QTimer probe;
        probe.setInterval(10);
        connect(&probe, &QTimer::timeout, this, [&] {
            if (QWidget* box = QApplication::activeModalWidget())
                boxRole = QAccessible::queryAccessibleInterface(box)->role();
        });
        // Started before WithErrorBox starts its own timer with the same interval of 10 ms, so the
        // probe is due first and reads the role while the box is still open. The role is copied
        // out because the box is closed by the time it is compared.
        probe.start();
        SetSizes(window_.get(), QStringLiteral("a"), QStringLiteral("5"));
        const SeenBox seen = WithErrorBox([&] { Click(window_.get(), "Button1"); });
        probe.stop();
        QVERIFY(seen.shown);
        QCOMPARE(boxRole, QAccessible::AlertMessage);
    }

    // The program's windows of their own are windows to a screen reader, and
    // its text and table controls without a label carry names.
    void ownWindowsAndUnlabelledControlsAreNamed()
    {
        RunWorkedExample(window_.get());
        Click(window_.get(), "IlpButton");
        auto* ilp = window_->findChild<QWidget*>(QStringLiteral("IlpWindow"));
        QVERIFY(ilp);
        QCOMPARE(QAccessible::queryAccessibleInterface(ilp)->role(), QAccessible::Window);
        QCOMPARE(QAccessible::queryAccessibleInterface(ilp)->text(QAccessible::Name), QStringLiteral("Модель ЦЛП"));
        // Each name is paired with the window that holds it, as the model text is in the integer
        // program's window and the other two controls are in the training window. Only the
        // presence of a name is checked, not its wording.
        for (const auto& [owner, name] : {std::pair<QWidget*, const char*>{ilp, "IlpModelText"},
                                          std::pair<QWidget*, const char*>{window_.get(), "RowValuesTable"},
                                          std::pair<QWidget*, const char*>{window_.get(), "TiesList"}}) {
            auto* control = owner->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(control, name);
            QVERIFY2(!QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty(), name);
        }
    }

    // While the student types into a cell, its editor is the focused
    // object: an editable text named by the cell's row and column headers,
    // its value the text typed (the focus event it sends is checked through
    // AT-SPI by the end-to-end run, e2e/worked_example.py).
    void theCellEditorIsAnnouncedFocused_data()
    {
        QTest::addColumn<bool>("computed");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        // Row and column are model indices counted from 0, while the headers count from 1: (1, 2)
        // is announced as row 2, column 3, and after the computation as X2 and Y3.
        QTest::newRow("formed table") << false << 1 << 2 << "Строка 2, столбец 3";
        QTest::newRow("worked example") << true << 1 << 2 << "Строка X2, столбец Y3";
        QTest::newRow("result column") << true << 3 << 5 << "Строка X4, столбец F(X,y)";
    }
    void theCellEditorIsAnnouncedFocused()
    {
        QFETCH(bool, computed);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, name);
        if (computed) RunWorkedExample(window_.get());
        else Click(window_.get(), "Button1");
        // Focus events arrive only in an active window; without this the editor would not be
        // reported as focused.
        QVERIFY(ActivateWindow());
        Grid()->setFocus(Qt::MouseFocusReason);
        Grid()->setCurrentIndex(Grid()->model()->index(row, column));
        Grid()->CommitAndCloseEditor(); // the formed table's editing mode opens the cell at once
        // The key goes to the grid and not to an editor, so it is the typing itself that opens the
        // editor checked next.
        QTest::keyClicks(Grid(), QStringLiteral("4"));
        QLineEdit* editor = Grid()->Editor();
        QVERIFY(editor);

        // The window's focused object, followed down from the window.
        QAccessibleInterface* object = QAccessible::queryAccessibleInterface(window_.get());
        // Goes one level down at a time until no child has the focus. An object may name itself as
        // its focus child, and the inner check keeps that from looping for ever.
        while (QAccessibleInterface* child = object->focusChild()) {
            if (child == object) break;
            object = child;
        }
        // Compares the widget behind the interface, so another object with the same name and role
        // would not pass.
        QCOMPARE(object->object(), editor);
        QCOMPARE(object->role(), QAccessible::EditableText);
        QVERIFY(object->state().focused);
        QVERIFY(object->state().editable);
        QCOMPARE(object->text(QAccessible::Name), name);
        QCOMPARE(object->text(QAccessible::Value), QStringLiteral("4"));
        QAccessibleTextInterface* text = object->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("4"));
    }

    void picturesHaveNames()
    {
        Tabout about;
        TSplashForm splash;
        // The casts give both windows one type, which the braced list needs.
        for (QWidget* owner : {static_cast<QWidget*>(&about), static_cast<QWidget*>(&splash)})
            for (QLabel* label : owner->findChildren<QLabel*>())
                if (!label->pixmap().isNull())
                    QVERIFY2(!QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name).isEmpty(),
                             qPrintable(label->objectName()));
    }
};

// Supplies main() with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
