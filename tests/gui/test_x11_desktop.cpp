// The program on a student's desktop, an X server with a window manager (run
// by run-x11.sh): keys as real key presses through the X server (xdotool,
// XTest), so that the X keyboard map turns Shift+Tab into ISO_Left_Tab as it
// does at a real keyboard; and where the windows open, with the window
// manager's frames, at the scale factor the test runs at.
#include "Unit1.h"
#include "Unit5.h"
#include "control_keys.h"
#include "ilp_window.h"

#include "gui_helpers.h"

#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

namespace {

// The window's frame lies within the screen's available area; where it does
// not touch an edge of the area, it is centred on `over` in that direction.
QString PlacementFault(const QWidget* window, const QRect& over)
{
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (!area.contains(frame))
        return QStringLiteral("frame %1,%2 %3x%4 outside the area %5x%6")
            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(area.width()).arg(area.height());
    const QPoint offset = window->geometry().center() - over.center();
    const bool touchesX = frame.left() == area.left() || frame.right() == area.right();
    const bool touchesY = frame.top() == area.top() || frame.bottom() == area.bottom();
    if ((!touchesX && std::abs(offset.x()) > 2) || (!touchesY && std::abs(offset.y()) > 2))
        return QStringLiteral("not centred on its parent: off by %1,%2").arg(offset.x()).arg(offset.y());
    return {};
}

} // namespace

class X11DesktopTest : public QObject, private TrainingWindowFixture {
    Q_OBJECT

    // Presses the keys ("ctrl+shift+Tab") at the X server, into the window that has the input focus.
    static bool PressAtTheServer(const QString& keys)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"),
                                                  QStringLiteral("40"), keys});
        if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0) return false;
        // The events arrive through the X connection.
        QTest::qWait(200);
        return true;
    }

    // Shown, with the window manager's frame on and the window where the manager put it.
    [[nodiscard]] static bool Framed(QWidget* window)
    {
        if (!QTest::qWaitForWindowExposed(window)) return false;
        if (!QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); })) return false;
        QTest::qWait(200);
        return true;
    }

    // Clicks the left button at the X server, at a point of the widget (its own coordinates).
    static bool ClickAtTheServer(const QWidget* widget, const QPoint& at)
    {
        // The server counts device pixels from the screen's origin.
        const QPoint global = widget->mapToGlobal(at);
        const QPoint origin = widget->screen()->geometry().topLeft();
        const qreal ratio = widget->devicePixelRatioF();
        const QPoint device = origin + ((global - origin) * ratio);
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(device.x()),
                                                  QString::number(device.y()), QStringLiteral("click"),
                                                  QStringLiteral("1")});
        if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0) return false;
        QTest::qWait(200);
        return true;
    }

    // The top-level windows as the window manager stacks them, lowest first.
    static QList<WId> Stacking()
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QList<WId> order;
        if (!xprop.waitForFinished(10000)) return order;
        const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
        const qsizetype hash = text.indexOf(QLatin1Char('#'));
        if (hash < 0) return order;
        for (const QString& id : text.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const WId window = id.trimmed().toULongLong(&ok, 16);
            if (ok) order << window;
        }
        return order;
    }

    [[nodiscard]] QString FocusedControl() const
    {
        QWidget* control = ControlOf(window_.get(), QApplication::focusWidget());
        return control ? control->objectName() : QString();
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server (run-x11.sh)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("needs xdotool");
        SetUpTestApplication();
    }

    void init()
    {
        QVERIFY(OpenWindow());
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    void cleanup() { window_.reset(); }

    // The integer program's window opens within the screen, centred on the
    // training window, its result lines in view.
    void theIlpWindowOpensWithinTheScreen()
    {
        RunWorkedExample(window_.get());
        Click(window_.get(), "IlpButton");
        auto* ilp = window_->findChild<IlpWindow*>();
        QVERIFY(ilp);
        QVERIFY(Framed(ilp));
        const QRect over(window_->mapToGlobal(QPoint(0, 0)), window_->size());
        const QString fault = PlacementFault(ilp, over);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QWidget* result = Control<QWidget>(ilp, "IlpResult");
        const QRect shown(result->mapToGlobal(QPoint(0, 0)), result->size());
        QVERIFY(ilp->screen()->availableGeometry().contains(shown));
    }

    // The integer program's window belongs to the program as a tool window:
    // a click into the training window activates the main window (the ILP
    // window is not modal), and the ILP window stays above it.
    void theIlpWindowStaysAboveTheMainWindow()
    {
        window_.reset();
        TForm1 form(state_, random_);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.N6Click();
        Tmodel* training = form.TrainingWindow();
        QVERIFY(training);
        RunWorkedExample(training);
        Click(training, "IlpButton");
        auto* ilp = training->findChild<IlpWindow*>();
        QVERIFY(ilp);
        QVERIFY(Framed(ilp));
        QCOMPARE(ilp->windowModality(), Qt::NonModal);
        QTRY_COMPARE(QApplication::activeWindow(), ilp);

        // The ILP window aside at the screen's right edge, the main window at its left.
        const QRect area = ilp->screen()->availableGeometry();
        ilp->move(area.right() - ilp->frameGeometry().width() + 1, area.top());
        form.move(area.topLeft());
        QTest::qWait(300);
        // A cell of the grid the ILP window does not cover.
        const StringGrid* grid = Control<StringGrid>(training, "StringGrid1");
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        const QPoint at = grid->viewport()->mapTo(grid, cell.center());
        QVERIFY2(!ilp->frameGeometry().contains(grid->mapToGlobal(at)), "the ILP window covers the grid");
        QVERIFY(Stacking().contains(ilp->winId()));

        QVERIFY(ClickAtTheServer(grid, at));
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        QTRY_VERIFY(QApplication::focusWidget() == grid || grid->isAncestorOf(QApplication::focusWidget()));
        const QList<WId> order = Stacking();
        QVERIFY2(order.indexOf(ilp->winId()) > order.indexOf(form.winId()),
                 "the ILP window went behind the main window");
        QVERIFY(ilp->isVisible());
    }

    // The About window at its designed place, inside the screen at any scale.
    void theAboutWindowOpensWithinTheScreen()
    {
        window_.reset();
        TForm1 form(state_, random_);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.N3Click();
        Tabout* about = form.AboutWindow();
        QVERIFY(about);
        QVERIFY(Framed(about));
        const QRect area = about->screen()->availableGeometry();
        QVERIFY2(area.contains(about->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(about->frameGeometry().x())
                                                                     .arg(about->frameGeometry().y())
                                                                     .arg(about->frameGeometry().width())
                                                                     .arg(about->frameGeometry().height())));
        if (QGuiApplication::primaryScreen()->devicePixelRatio() == 1) QCOMPARE(about->pos(), QPoint(293, 289));
    }

    void controlTabLeavesTheGridBothWays_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Ctrl+Tab") << false << "ctrl+Tab" << "Edit2";
        QTest::newRow("Ctrl+Shift+Tab") << false << "ctrl+shift+Tab" << "Button6";
        QTest::newRow("Ctrl+Tab from the editor") << true << "ctrl+Tab" << "Edit2";
        QTest::newRow("Ctrl+Shift+Tab from the editor") << true << "ctrl+shift+Tab" << "Button6";
    }

    void controlTabLeavesTheGridBothWays()
    {
        QFETCH(bool, editing);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        if (editing) Click(window_.get(), "Button1");
        Grid()->setFocus(Qt::TabFocusReason);
        QCOMPARE(Grid()->Editor() != nullptr, editing);
        // Plain Tab and Shift+Tab stay in the grid.
        QVERIFY(PressAtTheServer(QStringLiteral("Tab")));
        QVERIFY(PressAtTheServer(QStringLiteral("shift+Tab")));
        QCOMPARE(FocusedControl(), QStringLiteral("StringGrid1"));
        QVERIFY(PressAtTheServer(keys));
        QCOMPARE(FocusedControl(), expected);
    }
};

QTEST_MAIN(X11DesktopTest)
#include "test_x11_desktop.moc"
