// The training window on every desktop: its layout at, above and below the
// designed size, the keys that leave the grid, readable colours on light and
// dark palettes, and texts that fit their controls at any scale factor.
#include "Unit1.h"
#include "Unit5.h"
#include "control_keys.h"
#include "menu_style.h"
#include "palette_contrast.h"
#include "strategy_list_model.h"
#include "training_layout.h"

#include "gui_helpers.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// The controls a student sees, with the parents their places are measured in.
const char* const kControls[] = {
    "StaticText1", "StaticText2", "StaticText3", "Button6",     "GroupBox1",   "StaticText4", "Label1",
    "Edit1",       "Label2",      "Edit2",       "StringGrid1", "Button1",     "GroupBox2",   "StaticText5",
    "StaticText6", "Button8",     "GroupBox3",   "Label4",      "SpinEdit1",   "ListBox1",    "Button4",
    "GroupBox4",   "Button2",     "StaticText7", "StaticText8", "StaticText9", "StaticText10", "StaticText11",
    "StaticText12", "StaticText13",
};

// The designed colours of the coloured texts.
struct DesignedColour {
    // The object name finds the control and labels a failed check.
    const char* name;
    QColor colour;
};
const DesignedColour kDesignedColours[] = {
    {"StaticText3", QColor(128, 0, 0)}, {"StaticText7", QColor(128, 0, 0)}, {"StaticText13", QColor(128, 0, 0)},
    {"Button2", QColor(0, 0, 255)},     {"Button6", QColor(0, 0, 0)},       {"Label1", QColor(0, 0, 0)},
    {"Edit1", QColor(0, 0, 0)},         {"Label4", QColor(0, 0, 0)},        {"SpinEdit1", QColor(0, 0, 0)},
};

// The text role a control draws its text in and the role of the background under it.
std::pair<QPalette::ColorRole, QPalette::ColorRole> TextRoles(const QWidget* control)
{
    if (qobject_cast<const QAbstractButton*>(control)) return {QPalette::ButtonText, QPalette::Button};
    if (qobject_cast<const QLabel*>(control) || qobject_cast<const QGroupBox*>(control))
        return {QPalette::WindowText, QPalette::Window};
    // Edits, the spin box, the list and the grid end up here.
    return {QPalette::Text, QPalette::Base};
}

// Where a control draws: a label only its line of text from its top left
// corner; every other control its whole box.
QRect InkRect(const QWidget* control)
{
    const QRect g = control->geometry();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const int width = label->fontMetrics().horizontalAdvance(label->text());
        // Only the text's advance and one line height count, so a label whose box is wider than
        // its text may reach under a neighbour without being reported as an overlap.
        return {g.x() + label->contentsRect().x(), g.y() + label->contentsRect().y(), width,
                label->fontMetrics().height()};
    }
    return g;
}

} // namespace

class TrainingLayoutTest : public QObject, private TrainingWindowFixture {
    Q_OBJECT

private:
    TrainingLayout* Layout() const { return window_->Layout(); }
    QWidget* Named(const char* name) const { return Control<QWidget>(window_.get(), name); }

    void ResizeClient(int width, int height)
    {
        window_->resize(width, height);
        // The resize has to reach the layout before a caller reads any geometry.
        QCoreApplication::processEvents();
    }

    // No two controls of one parent overlap (the bevel frames them all).
    void VerifyNoOverlaps()
    {
        // Geometry is relative to the parent, so rectangles can be compared only among children of
        // one parent. The canvas and each group box on it are therefore checked separately.
        QList<QWidget*> parents{Layout()->Canvas()};
        for (QGroupBox* box : Layout()->Canvas()->findChildren<QGroupBox*>()) parents << box;
        for (QWidget* parent : parents) {
            QList<QWidget*> children;
            // Only direct children share the parent's coordinates. isVisibleTo asks whether the
            // child would show with its parent, so deliberately hidden controls drop out.
            for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisibleTo(parent) && child->objectName() != QLatin1String("Bevel1")) children << child;
            // Starting j at i + 1 compares each pair once: three children give 0-1, 0-2 and 1-2. A
            // QFAIL in here returns from this helper only, not from the test that called it.
            for (qsizetype i = 0; i < children.size(); ++i) {
                // Staying inside the parent is checked with the whole box, not with the smaller
                // ink rectangle used for overlaps.
                if (!parent->rect().contains(children[i]->geometry()))
                    QFAIL(qPrintable(children[i]->objectName() + QStringLiteral(" leaves ") + parent->objectName()));
                for (qsizetype j = i + 1; j < children.size(); ++j)
                    if (InkRect(children[i]).intersects(InkRect(children[j])))
                        QFAIL(qPrintable(children[i]->objectName() + QStringLiteral(" overlaps ")
                                         + children[j]->objectName()));
            }
        }
    }

    // Shows the main window maximised and active with its training window open.
    [[nodiscard]] static bool OpenInMainWindow(TForm1& form)
    {
        form.showMaximized();
        // Exposure comes first and activation second, because the key tests need an active window
        // before focus can be set. A false result lets the caller's QVERIFY end the test.
        if (!QTest::qWaitForWindowExposed(&form)) return false;
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowActive(&form)) return false;
        form.N6Click();
        return form.TrainingWindow() != nullptr;
    }

private slots:
    void initTestCase() { SetUpTestApplication(); }
    void init() { QVERIFY(OpenWindow()); }
    // The designed controls alone: the window's side column (the solution
    // panel) taken out, so that the designed size needs no scrolling.
    void WithoutSideColumn()
    {
        if (QWidget* side = Layout()->SideColumn()) {
            // The pointer was fetched beforehand because the layout gives up the column here, and
            // the widget must still be hidden afterwards.
            Layout()->SetSideColumn(nullptr, 0);
            side->hide();
        }
        window_->resize(TrainingLayout::DesignedSize);
        QApplication::processEvents();
    }
    void cleanup()
    {
        window_.reset();
        // The palette belongs to the whole application, so without this reset a dark palette set
        // by one test would carry over into the next.
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    // ------------------------------------------------------------ layout

    void atTheDesignedSizeEveryControlStandsWhereDesigned_data()
    {
        QTest::addColumn<QRect>("designed");
        const struct {
            const char* name;
            // Positions are relative to each control's parent, which is why StaticText3 and
            // StringGrid1 can both start at (8, 56).
            QRect rect;
        } rows[] = {
            {"StaticText1", {8, 8, 591, 20}},    {"StaticText3", {8, 56, 498, 17}},
            {"Button6", {6, 80, 107, 25}},       {"GroupBox1", {8, 112, 433, 289}},
            {"Edit1", {312, 23, 33, 25}},        {"Edit2", {384, 23, 33, 25}},
            {"StringGrid1", {8, 56, 409, 185}},  {"Button1", {8, 247, 169, 25}},
            {"GroupBox2", {8, 408, 441, 153}},   {"Button8", {16, 80, 209, 25}},
            {"GroupBox3", {456, 112, 433, 289}}, {"SpinEdit1", {264, 14, 41, 27}},
            {"ListBox1", {16, 46, 289, 145}},    {"Button4", {16, 200, 153, 25}},
            {"GroupBox4", {456, 408, 433, 153}}, {"Button2", {16, 24, 153, 25}},
            {"StaticText13", {264, 128, 151, 17}}, {"Bevel1", {0, 0, 895, 568}},
        };
        // The control's name serves as the row's tag, and the test reads it back with
        // currentDataTag to find the control.
        for (const auto& row : rows) QTest::newRow(row.name) << row.rect;
    }
    void atTheDesignedSizeEveryControlStandsWhereDesigned()
    {
        QFETCH(QRect, designed);
        WithoutSideColumn();
        QCOMPARE(window_->size(), TrainingLayout::DesignedSize);
        QCOMPARE(Named(QTest::currentDataTag())->geometry(), designed);
        // Hidden scroll bars show that the whole canvas fits, which holds only once the side
        // column is out.
        QVERIFY(!Layout()->horizontalScrollBar()->isVisible());
        QVERIFY(!Layout()->verticalScrollBar()->isVisible());
    }

    void aLargerWindowGrowsTheGridAndTheList()
    {
        WithoutSideColumn();
        ResizeClient(1600, 1000);
        const QRect grid = Named("StringGrid1")->geometry();
        const QRect list = Named("ListBox1")->geometry();
        // The designed area is 895 by 568, so this window has 705 pixels of width and 432 of
        // height to share out.
        const int extraWidth = 1600 - 895;
        const int extraHeight = 1000 - 568;
        // The grid takes half the extra width, rounded down: 705 / 2 = 352, so it becomes 761
        // wide. It takes all the extra height: 185 + 432 = 617.
        QCOMPARE(grid, QRect(8, 56, 409 + extraWidth / 2, 185 + extraHeight));
        // The list gets what the grid left, 705 - 352 = 353, so the odd pixel goes to it and its
        // width becomes 642.
        QCOMPARE(list.width(), 289 + extraWidth - extraWidth / 2);
        // Together with the next check this means the list grows in whole lines and gives up less
        // than one line of the extra height.
        QVERIFY(list.height() > 145 + extraHeight - StrategyListModel::LineHeight);
        QCOMPARE((list.height() - 145) % StrategyListModel::LineHeight, 0); // whole lines
        // QRect::bottom() is the last row inside the box, so 992 leaves 7 free pixels below. The
        // designed box keeps the same margin: 408 + 153 = 561 of 568.
        QCOMPARE(Named("GroupBox4")->geometry().bottom(), 1000 - 8);
        // Likewise the last column is 1593, leaving the 6 free pixels of the design: 456 + 433 =
        // 889 of 895.
        QCOMPARE(Named("GroupBox3")->geometry().right(), 1600 - 7);
        QCOMPARE(Named("Bevel1")->geometry(), QRect(0, 0, 1600, 1000));
        // The heading neither moves nor stretches; the extra room goes to the grid and the list.
        QCOMPARE(Named("StaticText1")->geometry(), QRect(8, 8, 591, 20));
        QVERIFY(!Layout()->horizontalScrollBar()->isVisible());
        VerifyNoOverlaps();
    }

    void aSmallerWindowScrollsToEveryControl()
    {
        // The side column stays in place here, and both dimensions are below the designed ones, so
        // both scroll bars are needed.
        ResizeClient(600, 400);
        QVERIFY(Layout()->horizontalScrollBar()->isVisible());
        QVERIFY(Layout()->verticalScrollBar()->isVisible());
        // The grid keeps its designed size as a minimum: a small window scrolls instead of
        // squeezing it.
        QCOMPARE(Named("StringGrid1")->size(), QSize(409, 185));
        QWidget* viewport = Layout()->viewport();
        for (const char* name : kControls) {
            QWidget* control = Named(name);
            Layout()->ensureWidgetVisible(control, 0, 0);
            // Mapping to the viewport must follow the scrolling, since the position there changes
            // with the scroll bars.
            const QRect seen(control->mapTo(viewport, QPoint(0, 0)), control->size());
            // A control wider or taller than the view is shown from its middle.
            const bool fits = control->width() <= viewport->width() && control->height() <= viewport->height();
            QVERIFY2(fits ? viewport->rect().contains(seen) : viewport->rect().contains(seen.center()), name);
        }
    }

    void theFocusedControlIsScrolledIntoView()
    {
        ResizeClient(500, 300);
        QWidget* button = Named("Button2");
        // Nothing here asks the layout to scroll; taking the focus has to be enough.
        button->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QRect seen(button->mapTo(Layout()->viewport(), QPoint(0, 0)), button->size());
        QVERIFY(Layout()->viewport()->rect().contains(seen));
    }

    void aSideColumnStandsRightOfTheDesignedArea()
    {
        WithoutSideColumn();
        auto* panel = new QGroupBox(QStringLiteral("Решение"));
        panel->setObjectName(QStringLiteral("SideColumnProbe"));
        // The panel was created without a parent. Finding it below the window afterwards shows
        // that the layout has put it into the window's widget tree, which then also deletes it.
        Layout()->SetSideColumn(panel, 400);
        ResizeClient(1600, 1000);
        QCOMPARE(window_->findChild<QGroupBox*>(QStringLiteral("SideColumnProbe")), panel);
        // The column starts at 1600 - 6 - 400 = 1194 and runs from 8 down to 993, leaving 6 pixels
        // on the right and 7 below.
        QCOMPARE(panel->geometry(), QRect(1600 - 6 - 400, 8, 400, 1000 - 15));
        // The 406 is the column's 400 plus the gap beside it. That leaves 299 extra pixels, of
        // which the grid gets 149 and becomes 558 wide.
        const int extraWidth = 1600 - 895 - 406;
        QCOMPARE(Named("StringGrid1")->width(), 409 + extraWidth / 2);
        // right() is the last column inside the box, hence the + 1. The box ends at 889 + 299 =
        // 1188, and the 6 pixels of gap lead to the column at 1194.
        QCOMPARE(Named("GroupBox3")->geometry().right() + 1 + TrainingLayout::SideColumnGap, panel->x());
        VerifyNoOverlaps();

        // At the designed size the column is reached by scrolling; nothing designed moves.
        ResizeClient(895, 568);
        // The designed area already fills the 895 pixels, so the column widens the canvas beyond
        // the view.
        QVERIFY(Layout()->horizontalScrollBar()->isVisible());
        QCOMPARE(Named("GroupBox3")->geometry(), QRect(456, 112, 433, 289));
        Layout()->ensureWidgetVisible(panel, 0, 0);
        // The point at x = width lies just past the panel's last pixel, so equality means that its
        // right edge touches the right edge of the view.
        QCOMPARE(panel->mapTo(Layout()->viewport(), QPoint(panel->width(), 0)).x(), Layout()->viewport()->width());
    }

    void theAboutWindowKeepsItsSize()
    {
        Tabout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // Equal minimum and maximum sizes leave the user nothing to resize.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        const QWidget* panel = Control<QWidget>(&about, "Panel");
        QCOMPARE(panel->geometry(), about.rect());
        for (const char* name : {"Image1", "StaticText3", "StaticText6", "Button1"})
            QVERIFY2(about.rect().contains(Control<QWidget>(&about, name)->geometry()), name);
    }

    // ------------------------------------------------------------ keys

    void ctrlTabLeavesTheGrid_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("expected");
        // Each direction is tried from a plain cell and from an open cell editor, because the key
        // arrives at a different widget in each case.
        QTest::newRow("cell, Ctrl+Tab") << false << true << "Edit2";
        QTest::newRow("cell, Ctrl+Shift+Tab") << false << false << "Button6";
        QTest::newRow("editor, Ctrl+Tab") << true << true << "Edit2";
        QTest::newRow("editor, Ctrl+Shift+Tab") << true << false << "Button6";
    }
    void ctrlTabLeavesTheGrid()
    {
        QFETCH(bool, editing);
        QFETCH(bool, forward);
        QFETCH(QString, expected);
        QApplication::setActiveWindow(window_.get());
        // Focus changes take effect only in an active window, so this wait precedes every setFocus
        // and key press.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // After this click the grid opens an editor when it takes the focus, as the check on
        // Editor() confirms.
        if (editing) Click(window_.get(), "Button1");
        Grid()->setFocus(Qt::TabFocusReason);
        QCOMPARE(Grid()->Editor() != nullptr, editing);
        // While editing, the focus is on a widget inside the grid, so the keys go to the focused
        // widget rather than to the grid itself.
        QWidget* from = QApplication::focusWidget();
        // Tab stays in the grid.
        QTest::keyClick(from, Qt::Key_Tab);
        QVERIFY(Grid()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == Grid());
        // Tab may have moved to another cell and another editor, so the receiver of the next key
        // is looked up again.
        from = QApplication::focusWidget();
        if (forward)
            QTest::keyClick(from, Qt::Key_Tab, Qt::ControlModifier);
        else
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        // The focus may rest on an inner widget, so the comparison uses the name of the control
        // that ControlOf finds for it.
        QCOMPARE(ControlOf(window_.get(), QApplication::focusWidget())->objectName(), expected);
    }

    void ctrlTabLeavesTheGridInTheMainWindow()
    {
        // The main window below uses the same state_ and random_ and opens its own training
        // window, so the fixture's window goes first.
        window_.reset();
        TForm1 form(state_, random_);
        QVERIFY(OpenInMainWindow(form));
        Tmodel* training = form.TrainingWindow();
        QVERIFY(training);
        auto* grid = Control<StringGrid>(training, "StringGrid1");
        grid->setFocus(Qt::TabFocusReason);
        QVERIFY(grid->hasFocus());
        // In a QMdiArea Ctrl+Tab also switches between sub-windows. Only inside the main window
        // can this test show that the grid gets the key first.
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(training, "Edit2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), grid);
        // Both key presses must have moved the focus within the training window without activating
        // another sub-window.
        QCOMPARE(Control<QMdiArea>(&form, "MdiArea")->activeSubWindow(), form.TrainingSubWindow());
    }

    void ctrlF4ClosesTheTrainingWindow()
    {
        window_.reset();
        TForm1 form(state_, random_);
        QVERIFY(OpenInMainWindow(form));
        // QPointer turns null when the window is destroyed, so the test can watch for the deletion
        // without holding a dangling pointer.
        QPointer<Tmodel> training = form.TrainingWindow();
        QVERIFY(training);
        auto* grid = Control<StringGrid>(training, "StringGrid1");
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_F4, Qt::ControlModifier);
        // The window may be deleted only once control returns to the event loop, so the check is
        // repeated until it holds or times out.
        QTRY_VERIFY(training.isNull());
        QVERIFY(!form.TrainingWindow());
    }

    void theWorkedExampleRunsByKeysAlone()
    {
        QApplication::setActiveWindow(window_.get());
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // The walk depends on this starting point: each later step presses keys on whatever the
        // previous one left focused.
        QCOMPARE(QApplication::focusWidget(), Named("Button6"));
        auto focused = [this] { return ControlOf(window_.get(), QApplication::focusWidget())->objectName(); };
        // The receiver is looked up at each press, just as a keyboard would reach it, so a wrong
        // tab order shows up in the next focus check.
        auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        };
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("StringGrid1"));
        // Plain Tab moves between the grid's cells, so leaving it takes Ctrl+Tab.
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(focused(), QStringLiteral("Edit2"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Edit1"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Button1"));
        // Space presses the focused button, which replaces a mouse click throughout this test.
        press(Qt::Key_Space);
        QCOMPARE(window_->Table().ColumnCount(), 6);
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Button8"));
        press(Qt::Key_Space);
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("SpinEdit1"));
        press(Qt::Key_Up);
        // The two checks on the list below, ten strategies and the selected row, hold for this
        // value of k.
        QCOMPARE(Spin()->CheckedValue(), 2);
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("ListBox1"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Button4"));
        press(Qt::Key_Space);
        QCOMPARE(List()->model()->rowCount(), 10);
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Button2"));
        press(Qt::Key_Space);
        // Rows count from 0, so this is the sixth strategy in the list.
        QCOMPARE(List()->currentIndex().row(), 5);
        QCOMPARE(Cell(6, 6), QStringLiteral("9"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("IlpButton"));
        // Then the solution panel's controls, and round the ring back to the first control.
        QStringList panel;
        // The limit of ten steps ends the loop even if Tab never gets back to Button6; the check
        // after it then fails instead of the test hanging.
        for (int i = 0; i < 10 && focused() != QStringLiteral("Button6"); ++i) {
            press(Qt::Key_Tab);
            panel << focused();
        }
        QCOMPARE(focused(), QStringLiteral("Button6"));
        // On failure the names of the visited controls are printed in tab order.
        QVERIFY2(panel.contains(QStringLiteral("InspectEdit")), qPrintable(panel.join(QLatin1Char(' '))));
    }

    // ------------------------------------------------------------ palettes

    void textsAreReadableOnLightAndDarkPalettes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void textsAreReadableOnLightAndDarkPalettes()
    {
        QFETCH(bool, dark);
        // The palette changes while the window is open.
        QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
        QCoreApplication::processEvents();
        QCOMPARE(IsDarkPalette(window_->palette()), dark);
        for (const char* name : kControls) {
            const QWidget* control = Named(name);
            const auto [text, background] = TextRoles(control);
            // The colours come from the control's own palette, so a colour set for a single
            // control is measured as well.
            const double ratio = ContrastRatio(control->palette().color(text), control->palette().color(background));
            if (ratio < ReadableContrast) QFAIL(qPrintable(QStringLiteral("%1: %2 : 1").arg(name).arg(ratio)));
        }
        for (const DesignedColour& designed : kDesignedColours) {
            const QWidget* control = Named(designed.name);
            const QColor colour = control->palette().color(TextRoles(control).first);
            if (!dark) {
                // On a light palette the designed colours must appear exactly, without any
                // adjustment for contrast.
                QCOMPARE(colour, designed.colour);
            } else if (designed.colour.hslSaturation() == 0) {
                // Black has no hue to keep: it becomes the palette's text colour.
                QCOMPARE(colour, DarkPalette().color(TextRoles(control).first));
            } else {
                // On the dark palette a coloured text has to change but keep its hue, for example
                // 0 for maroon and 240 for blue; saturation and lightness are free to move.
                QVERIFY2(colour != designed.colour, designed.name);
                QCOMPARE(colour.hslHue(), designed.colour.hslHue());
            }
        }
        // The menus of the main window.
        const MenuColors menu = MenuColorsOf(QApplication::palette());
        // Each pair is a text colour and the background it is drawn on: items, the selected item,
        // the menu bar and the bar's active entry.
        const std::pair<QColor, QColor> pairs[] = {{menu.text, menu.itemBackground},
                                                   {menu.selectedText, menu.selection},
                                                   {menu.barText, menu.menuBar},
                                                   {menu.activeBarText, menu.iconColumn}};
        for (const auto& [textColour, backgroundColour] : pairs)
            QVERIFY(ContrastRatio(textColour, backgroundColour) >= ReadableContrast);
        // Disabled text has to reach the readable ratio on the dark palette only; the light one is
        // not held to it.
        if (dark) QVERIFY(ContrastRatio(menu.disabledText, menu.itemBackground) >= ReadableContrast);
        // QPalette derives a whole palette from one colour, which lets the menu's background be
        // classed as dark or light by the same function as the window.
        QCOMPARE(IsDarkPalette(QPalette(menu.itemBackground)), dark);
    }

    void aReadableColourKeepsItsHue_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::newRow("maroon on dark grey") << QColor(128, 0, 0) << QColor(53, 53, 53);
        QTest::newRow("blue on black") << QColor(0, 0, 255) << QColor(0, 0, 0);
        QTest::newRow("yellow on white") << QColor(255, 255, 0) << QColor(255, 255, 255);
        // Black and the greys have no hue, and hslHue() gives -1 for them. The hue check therefore
        // requires their readable forms to stay free of colour too.
        QTest::newRow("black on dark grey") << QColor(0, 0, 0) << QColor(53, 53, 53);
        // This background is a hard case: even white reaches only about 4.54 : 1 on it and black
        // about 4.62 : 1, so there is little room on either side.
        QTest::newRow("grey on middle grey") << QColor(128, 128, 128) << QColor(118, 118, 118);
    }
    void aReadableColourKeepsItsHue()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        const QColor readable = ReadableOn(colour, background);
        QVERIFY(ContrastRatio(readable, background) >= ReadableContrast);
        QCOMPARE(readable.hslHue(), colour.hslHue());
        // A colour that is already readable comes back unchanged, so applying the function
        // repeatedly cannot make a colour drift.
        QCOMPARE(ReadableOn(readable, background), readable);
    }

    void contrastRatiosAreTheKnownOnes()
    {
        // The extremes of the scale: (1 + 0.05) / (0 + 0.05) = 21 for black on white, and 1 for a
        // colour on itself.
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(ContrastRatio(Qt::white, Qt::white), 1.0);
        // #777 on white is the classic borderline grey: 4.48 : 1.
        QVERIFY(qAbs(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white) - 4.48) < 0.01);
    }

    // ------------------------------------------------------------ scale

    // Run under QT_SCALE_FACTOR 1, 1.25, 1.5 and 2 by the test command.
    void everyTextFitsItsControl()
    {
        for (const char* name : kControls) {
            const QWidget* control = Named(name);
            QString text;
            int room = control->width();
            if (const auto* label = qobject_cast<const QLabel*>(control)) {
                text = label->text();
                // A label's frame and margins take room from the text, so only the contents
                // rectangle counts.
                room = label->contentsRect().width();
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
                text = button->text();
                room = control->width() - 8; // the button's frame and margins
            }
            // Controls that are neither labels nor buttons leave the text empty and are skipped
            // here.
            if (text.isEmpty()) continue;
            // Spaces at either end draw nothing, so they may run past the edge. Text width and
            // room are both in device-independent pixels, so they compare directly at any scale
            // factor.
            const int width = control->fontMetrics().horizontalAdvance(text.trimmed());
            if (width > room) QFAIL(qPrintable(QStringLiteral("%1: %2 > %3").arg(name).arg(width).arg(room)));
        }
    }

    // Checks the window just as init opens it, without a resize and without taking the side column
    // out.
    void nothingOverlapsAtTheDesignedSize() { VerifyNoOverlaps(); }
};

QTEST_MAIN(TrainingLayoutTest)
#include "test_training_layout.moc"
