// Keys as a student's desktop delivers them: real key presses through the X
// server (xdotool, XTest) to the training window under a window manager, so
// that the X keyboard map turns Shift+Tab into ISO_Left_Tab as it does at a
// real keyboard. Run by run-x11.sh.
#include "control_keys.h"

#include "gui_helpers.h"

#include <QProcess>
#include <QStandardPaths>

class X11KeysTest : public QObject, private TrainingWindowFixture {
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

QTEST_MAIN(X11KeysTest)
#include "test_x11_keys.moc"
