// Keys that close an open cell editor, sent with no event processing between
// them, as a fast typist or a key burst delivers them: Return or Enter
// followed at once by Tab, Shift+Tab or another Return. The editor must be
// committed and closed once, in order, and the view must never hear of an
// editor it no longer has (Qt warns about that). Every warning or critical
// message fails the test.
#include "gui_helpers.h"

#include <QAbstractItemModel>
#include <QtGlobal>

namespace {

using Keys = QList<QPair<int, Qt::KeyboardModifiers>>;

QStringList messages;
QtMessageHandler previousHandler = nullptr;

void CollectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) messages << text;
    if (previousHandler) previousHandler(type, context, text);
}

} // namespace

class GridKeysTest : public QObject, private TrainingWindowFixture {
    Q_OBJECT

    void OpenCell(int column, int row)
    {
        StringGrid* grid = Grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row - 1, column - 1));
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(grid->Editor() != nullptr);
    }

    // Keys to the widget that has the focus now, each delivered at once, as
    // the window system hands over a burst.
    static void Burst(const Keys& keys)
    {
        for (const auto& [key, modifiers] : keys) {
            QWidget* target = QApplication::focusWidget();
            QVERIFY(target);
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            QKeyEvent release(QEvent::KeyRelease, key, modifiers);
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        }
    }

private slots:
    void initTestCase()
    {
        SetUpTestApplication();
        previousHandler = qInstallMessageHandler(CollectWarnings);
    }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void init()
    {
        QVERIFY(OpenWindow());
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        SetSizes(window_.get(), QStringLiteral("3"), QStringLiteral("3"));
        Click(window_.get(), "Button1");
        messages.clear();
    }

    void closingKeysInABurst_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<int>("column"); // the current cell afterwards
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("open");  // whether an editor is open afterwards
        QTest::newRow("Return Tab") << Keys{{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier}} << 3 << 2 << true;
        QTest::newRow("Enter Tab") << Keys{{Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Tab, Qt::NoModifier}} << 3 << 2 << true;
        QTest::newRow("Return Shift+Tab")
            << Keys{{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Backtab, Qt::ShiftModifier}} << 1 << 2 << true;
        QTest::newRow("Return Return") << Keys{{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}} << 2 << 2 << true;
        QTest::newRow("Enter Return Tab Return")
            << Keys{{Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier},
                    {Qt::Key_Return, Qt::NoModifier}}
            << 3 << 2 << false;
    }

    void closingKeysInABurst()
    {
        QFETCH(Keys, keys);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(bool, open);

        OpenCell(2, 2);
        QTest::keyClicks(Grid()->Editor(), QStringLiteral("17"));
        Burst(keys);
        QCoreApplication::processEvents();
        QTest::qWait(50); // queued calls and deferred deletions

        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        QCOMPARE(Cell(2, 2), QStringLiteral("17"));
        const QModelIndex current = Grid()->currentIndex();
        QCOMPARE(current.column() + 1, column);
        QCOMPARE(current.row() + 1, row);
        QCOMPARE(Grid()->Editor() != nullptr, open);
        // The grid goes on working: typing lands in the current cell.
        if (!open) QTest::keyClick(Grid(), Qt::Key_Return);
        QTest::keyClicks(Grid()->Editor(), QStringLiteral("5"));
        QTest::keyClick(Grid()->Editor(), Qt::Key_Tab);
        QTest::qWait(20);
        QCOMPARE(Cell(column, row), QStringLiteral("5"));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(GridKeysTest)
#include "test_grid_keys.moc"
