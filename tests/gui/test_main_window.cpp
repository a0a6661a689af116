// The main window driven through its menu commands.
#include "Unit1.h"
#include "Unit5.h"
#include "app_look.h"
#include "document_viewer.h"
#include "error_box.h"
#include "menu_style.h"

#include "gui_helpers.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <memory>

namespace {

// Makes a folder the current directory for as long as it lives.
class InFolder {
public:
    // The old directory is taken in the initialiser, which runs before the body changes it.
    // Declare the guard after the QTemporaryDir it enters, so that it is destroyed first and the
    // process has left the folder when the folder is removed.
    explicit InFolder(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(previous_); }
    // A copy would restore the directory a second time, at the end of its own life.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    QString previous_;
};

// A failing QVERIFY here returns from this helper only: the test is marked as failed, but its
// caller runs on. Empty permissions leave the file with those the system gave it.
void WriteFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (permissions) QVERIFY(file.setPermissions(permissions));
}

// Two small documents that link to each other, one of them to a section far down the other.
void WriteDocuments(const QString& folder)
{
    QByteArray filler;
    // Two hundred paragraphs make the page much taller than the viewer, so that a scroll bar above
    // zero proves a jump to the section.
    for (int i = 0; i < 200; ++i) filler += "<p>Текст раздела.</p>\n";
    // The titles matter: the tests recognise the document on show by the viewer's window title,
    // which comes from the title element.
    WriteFile(folder + "/theory.htm",
              "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>Теория</title></head><body>\n"
              "<p><a href=\"main.htm\">Общие сведения</a></p>\n" + filler
                  + "<h2 id=\"ilp\">Модель ЦЛП</h2><p>Конец.</p></body></html>\n");
    WriteFile(folder + "/main.htm",
              "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>Общие сведения</title></head>"
              "<body><p><a href=\"theory.htm#ilp\">Модель ЦЛП</a></p></body></html>\n");
}

// Clicks the first link of the browser's document that goes to the given address.
void ClickLink(QTextBrowser* browser, const QString& href)
{
    // A link is a run of text whose format carries the address, so the search goes block by block
    // and, inside each, fragment by fragment. The address must match exactly, with its "#section"
    // part if it has one.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href) continue;
            QTextCursor cursor(browser->document());
            // One past the start puts the cursor between the first two characters of the link, so
            // the point clicked lies inside the link and not on its edge.
            cursor.setPosition(fragment.position() + 1);
            browser->setTextCursor(cursor);
            // Must come before cursorRect(), which answers in viewport coordinates: for a link
            // scrolled out of sight the click would land outside the viewport.
            browser->ensureCursorVisible();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(cursor).center());
            return;
        }
    }
    // Reached only when no fragment matched, because the loop returns right after its click.
    QFAIL(qPrintable("no link to " + href));
}

} // namespace

// Each test gets a new main window over an emptied model state, built in init() and destroyed in
// cleanup(). Tests act through the named actions and controls and then look at the window, at
// state_, or at the names the document opener was given.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // The window works on these two objects themselves, which is why a test can read state_ after
    // clicking. They are declared before form_ so that they outlive it when the test object is
    // destroyed.
    gms::TModelState state_;
    gms::RandomState random_;
    std::unique_ptr<TForm1> form_;
    // File names handed to the recording opener, in the order of the requests.
    QStringList opened_;

    // Fires the action directly, without opening the menu that holds it.
    void Trigger(const char* action) { Control<QAction>(form_.get(), action)->trigger(); }
    QMdiArea* Area() const { return Control<QMdiArea>(form_.get(), "MdiArea"); }

private slots:
    void initTestCase() { SetUpTestApplication(); }

    // Qt Test calls this before every test function and before every data row, so no row sees the
    // window or the strategies of the one before.
    void init()
    {
        // Set anew each time because clockTexts() changes the default locale for the whole
        // process.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        state_ = {};
        random_ = {};
        opened_.clear();
        form_ = std::make_unique<TForm1>(state_, random_);
        // Takes the place of the desktop, so that a menu command only leaves its file name in
        // opened_. Tests about opening documents set an opener of their own over this one.
        form_->SetDocumentOpener([this](const QString& name) { opened_ << name; });
        form_->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    // The window goes here, before the next init() assigns new values to the state it uses.
    void cleanup() { form_.reset(); }

    void menuHasTheDesignedCommands()
    {
        QCOMPARE(form_->windowTitle(), QStringLiteral("Обучающий модуль"));
        const QStringList expected = {"Файл", "Обучение", "Справка"};
        QStringList titles;
        // Collected in menu order, so the comparison fails on a moved title as well as on a
        // missing one.
        for (QAction* action : Control<QMenuBar>(form_.get(), "MainMenu1")->actions()) titles << action->text();
        QCOMPARE(titles, expected);
        QCOMPARE(Control<QAction>(form_.get(), "N4")->text(), QStringLiteral("Выход"));
        QCOMPARE(Control<QAction>(form_.get(), "N7")->text(), QStringLiteral("Теоретические сведения"));
        QCOMPARE(Control<QAction>(form_.get(), "N8")->text(), QStringLiteral("Общие сведения об оптимизации ГМС"));
        QCOMPARE(Control<QAction>(form_.get(), "N6")->text(), QStringLiteral("Обучение"));
        QCOMPARE(Control<QAction>(form_.get(), "N3")->text(), QStringLiteral("О программе"));
        for (const char* name : {"N4", "N7", "N8", "N6", "N3"}) QVERIFY(!Control<QAction>(form_.get(), name)->icon().isNull());
        QVERIFY(Area()->subWindowList().isEmpty());
        for (int i = 0; i < 3; ++i) QCOMPARE(form_->StatusPanel(i)->text(), QString()); // before the first tick
    }

    void windowIconHasTheDrawingsForSmallSizes()
    {
        const QIcon icon = form_->windowIcon();
        // The whole list is compared, so a size added to the icon or dropped from it must be
        // changed here too.
        QCOMPARE(icon.availableSizes(), QList<QSize>({{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
        // Pixels of the yellow bar that only the drawings for 16 and 24 pixels have in full colour.
        QCOMPARE(icon.pixmap(QSize(16, 16)).toImage().pixelColor(6, 5), QColor(0xef, 0xc2, 0x00));
        QCOMPARE(icon.pixmap(QSize(24, 24)).toImage().pixelColor(10, 10), QColor(0xef, 0xc2, 0x00));
    }

    void trainingWindowOpensOnceAndAgainFreshAfterClosing()
    {
        Trigger("N6");
        // The second command has to find the open window and not add another, hence the single
        // subwindow below.
        Trigger("N6");
        QCOMPARE(Area()->subWindowList().size(), 1);
        QVERIFY(form_->TrainingSubWindow()->isMaximized());
        QCOMPARE(form_->windowTitle(), QStringLiteral("Обучающий модуль - [ГМС методом ЦЛП]"));

        Tmodel* first = form_->TrainingWindow();
        // Forms the table, fills it and computes the strategies, in the order in which each step
        // has what it needs.
        Click(first, "Button1");
        Click(first, "Button8");
        Click(first, "Button4");
        QCOMPARE(state_.Strategies.Count(), 5u);

        form_->TrainingSubWindow()->close();
        // The subwindow leaves the area through the event loop, not necessarily inside close(), so
        // the check is repeated until it holds.
        QTRY_VERIFY(Area()->subWindowList().isEmpty());
        QVERIFY(form_->TrainingWindow() == nullptr);

        Trigger("N6");
        Tmodel* second = form_->TrainingWindow();
        QVERIFY(second);
        // A new window begins with a blank table of 6 by 6 cells, counting the heading column and
        // row.
        QCOMPARE(second->Table().ColumnCount(), 6);
        QCOMPARE(second->Table().RowCount(), 6);
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 6; ++r) QCOMPARE(second->Table().Cell(c, r), std::string());
        QCOMPARE(state_.Strategies.Count(), 5u); // the strategies stay with the program

        // The stored strategies still evaluate on the new window's table.
        Click(second, "Button1");
        Click(second, "Button8");
        // Evaluating needs a formed and filled table, which the two clicks above give the new
        // window, and strategies, which are still in state_ from the first one.
        const SeenBox box = WithErrorBox([&] { Click(second, "Button2"); });
        QVERIFY(!box.shown);
        // Heading column 0, the five columns of numbers and the result column the evaluation adds:
        // 1 + 5 + 1 = 7.
        QCOMPARE(second->Table().ColumnCount(), 7);
    }

    void aMinimisedTrainingWindowStaysMinimised()
    {
        Trigger("N6");
        form_->TrainingSubWindow()->showMinimized();
        // The command for a window that is already open must not restore it either.
        Trigger("N6");
        QVERIFY(form_->TrainingSubWindow()->isMinimized());
        QCOMPARE(Area()->subWindowList().size(), 1);
    }

    void errorBoxOfTheTrainingWindowIsTitledModel()
    {
        Trigger("N6");
        // init() left no strategies, so the evaluation is bound to be refused, and that brings up
        // the box to look at.
        const SeenBox box = WithErrorBox([&] { Click(form_->TrainingWindow(), "Button2"); });
        QVERIFY(box.shown);
        QCOMPARE(box.title, QStringLiteral("Model"));
        QCOMPARE(box.icon, QMessageBox::Critical);
    }

    void aboutWindowIsOneAndHidesOnOk()
    {
        Trigger("N3");
        Tabout* about = form_->AboutWindow();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("О программе"));
        Trigger("N3");
        QCOMPARE(form_->AboutWindow(), about);
        // Counting the children catches a second window that AboutWindow() would not report.
        QCOMPARE(form_->findChildren<Tabout*>().size(), 1);
        about->move(300, 310);
        // Read back after the move instead of assuming 300, 310, as the window system may have the
        // last word on the place.
        const QPoint where = about->pos();
        Click(about, "Button1");
        QVERIFY(!about->isVisible());
        // Showing it again must give the same object at the same place, which a window built anew
        // for each command would not.
        Trigger("N3");
        QCOMPARE(form_->AboutWindow(), about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->pos(), where);
        QCOMPARE(Control<QLabel>(about, "StaticText3")->text(), QStringLiteral("Обучающий модуль."));
        QVERIFY(!Control<QLabel>(about, "Image1")->pixmap().isNull());
    }

    void documentsAreAskedForByTheirBareNames()
    {
        Trigger("N7");
        Trigger("N8");
        // No folder is added at this point: the opener gets the bare name, and finding the file is
        // left to it.
        QCOMPARE(opened_, QStringList({"theory.htm", "main.htm"}));
    }

    void aMissingDocumentStaysSilent()
    {
        QTemporaryDir empty;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(empty.path());
        // Brings back the real opener in place of the recording one, with an empty folder as the
        // current directory so that theory.htm cannot be found.
        form_->SetDocumentOpener(&TForm1::OpenWithDesktop);
        const SeenBox box = WithErrorBox([&] { Trigger("N7"); });
        // Put back before the checks, because a failing check returns at once and the later tests
        // would start in a removed folder.
        QDir::setCurrent(previous);
        QVERIFY(!box.shown);
        // The box helper looks for error boxes; this also rules out some other modal window left
        // open.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void aMissingDocumentShowsNoWindowWhateverTheDesktopSays()
    {
        QTemporaryDir empty;
        InFolder in(empty.path());
        // This opener reports failure at once, which is the program's cue to show the document
        // itself. With no such file in the folder, it must still show nothing.
        form_->SetDocumentOpener([](const QString&, const std::function<void()>& failed) { failed(); });
        Trigger("N7");
        QVERIFY(form_->DocumentWindow() == nullptr);
    }

    void aDocumentTheDesktopCannotOpenIsShownByTheProgram()
    {
        QTemporaryDir folder;
        WriteDocuments(folder.path());
        InFolder in(folder.path());
        form_->SetDocumentOpener([this](const QString& name, const std::function<void()>& failed) {
            opened_ << name;
            // Calling failed() inside the opener makes the fallback run within Trigger(), so the
            // viewer can be checked on the next lines without waiting.
            failed();
        });
        Trigger("N7");
        QCOMPARE(opened_, QStringList({"theory.htm"}));
        DocumentViewer* viewer = form_->DocumentWindow();
        QVERIFY(viewer && viewer->isVisible());
        // The clicks below need a window that is really on the screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Теория"));
        QTextBrowser* browser = Control<QTextBrowser>(viewer, "DocumentBrowser");

        ClickLink(browser, "main.htm");
        QTRY_COMPARE(viewer->windowTitle(), QStringLiteral("Общие сведения"));
        QCOMPARE(browser->source().fileName(), QStringLiteral("main.htm"));

        // The address names both a file and a section, so the viewer has to load the other
        // document and then scroll to the heading with the id "ilp".
        ClickLink(browser, "theory.htm#ilp");
        QTRY_COMPARE(viewer->windowTitle(), QStringLiteral("Теория"));
        QCOMPARE(browser->source().fragment(), QStringLiteral("ilp"));
        QVERIFY(browser->verticalScrollBar()->value() > 0); // at the section, not at the top

        // Back steps through the history of the clicks: from the section in theory.htm to
        // main.htm.
        Control<QAction>(viewer, "DocumentBack")->trigger();
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Общие сведения"));

        // The other menu command uses the same window.
        Trigger("N8");
        // The same pointer and a single child show that the second command reuses the viewer
        // instead of opening one more.
        QCOMPARE(form_->DocumentWindow(), viewer);
        QCOMPARE(form_->findChildren<DocumentViewer*>().size(), 1);
        QCOMPARE(browser->source().fileName(), QStringLiteral("main.htm"));
    }

    // The desktop's opener on Linux, with stand-ins for xdg-open and "gio open" that record
    // what they were asked; gio is asked when it is there (it answers at once, xdg-open takes seconds).
    void desktopOpenerFallsBackWhenTheHandlerFails_data()
    {
        QTest::addColumn<QByteArray>("xdgOpen"); // the script's body; empty: there is no xdg-open
        QTest::addColumn<bool>("shownByProgram");
        QTest::addColumn<QByteArray>("gio");     // likewise for gio
        QTest::newRow("handler opens the file") << QByteArray("exit 0") << false << QByteArray();
        QTest::newRow("no handler for the type") << QByteArray("exit 3") << true << QByteArray();
        // The script kills itself, so it ends by a signal and not with an exit code. That has to
        // count as a failure too.
        QTest::newRow("handler crashes") << QByteArray("kill -SEGV $$") << true << QByteArray();
        // With neither program to start, the opener has to notice this and fall back without any
        // answer from a process.
        QTest::newRow("no xdg-open") << QByteArray() << true << QByteArray();
        QTest::newRow("gio opens the file") << QByteArray() << false << QByteArray("exit 0");
        QTest::newRow("gio finds no handler") << QByteArray() << true << QByteArray("exit 2");
        // Here xdg-open would succeed, but gio is there and its failure decides, so the program
        // shows the document. Asking xdg-open first would make this row fail.
        QTest::newRow("gio before xdg-open") << QByteArray("exit 0") << true << QByteArray("exit 2");
        QTest::newRow("a slow handler: the cursor is busy meanwhile") << QByteArray() << true
                                                                      << QByteArray("sleep 0.5; exit 2");
    }

    void desktopOpenerFallsBackWhenTheHandlerFails()
    {
#ifndef Q_OS_LINUX
        QSKIP("xdg-open is the desktop's opener on Linux only");
#else
        QFETCH(QByteArray, xdgOpen);
        QFETCH(bool, shownByProgram);
        QFETCH(QByteArray, gio);
        QTemporaryDir folder;
        WriteDocuments(folder.path());
        QDir(folder.path()).mkdir("bin");
        const QString asked = folder.filePath("asked");
        // The script first writes its argument to the file "asked" and then runs the row's body,
        // so the request is recorded even when the body fails or crashes.
        if (!xdgOpen.isEmpty())
            WriteFile(folder.filePath("bin/xdg-open"),
                      "#!/bin/sh\necho \"$1\" > '" + asked.toUtf8() + "'\n" + xdgOpen + "\n",
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Records the second argument, and only when the first is "open", so a call with another
        // command leaves no record and the test fails.
        if (!gio.isEmpty())
            WriteFile(folder.filePath("bin/gio"),
                      "#!/bin/sh\n[ \"$1\" = open ] && echo \"$2\" > '" + asked.toUtf8() + "'\n" + gio + "\n",
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The path holds nothing but the test's own folder, so an xdg-open or gio installed on the
        // machine cannot answer instead of the scripts.
        qputenv("PATH", QFile::encodeName(folder.filePath("bin")));
        InFolder in(folder.path());
        form_->SetDocumentOpener(&TForm1::OpenWithDesktop);
        Trigger("N7");
        // Restored before any of the checks below, since a failing one returns at once and the
        // rest of the run would be left with the short path.
        qputenv("PATH", path);
        // Busy until the opener has answered.
        if (gio.contains("sleep"))
            QVERIFY(QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor);
        QTRY_VERIFY(!QGuiApplication::overrideCursor());

        // In the row with neither script nothing can have written a record.
        if (!xdgOpen.isEmpty() || !gio.isEmpty()) {
            // The shell creates the file before echo writes to it, so waiting for it to exist
            // could catch it empty.
            QTRY_VERIFY(QFileInfo(asked).size() > 0);
            QFile answer(asked);
            QVERIFY(answer.open(QIODevice::ReadOnly));
            // The menu command passes a bare name, and the handler must receive it as an absolute
            // path in the current folder. Trimming drops the newline added by echo.
            QCOMPARE(QString::fromUtf8(answer.readAll()).trimmed(), QDir(folder.path()).absoluteFilePath("theory.htm"));
        }
        if (shownByProgram) {
            QTRY_VERIFY(form_->DocumentWindow() != nullptr);
            QCOMPARE(form_->DocumentWindow()->windowTitle(), QStringLiteral("Теория"));
        } else {
            // Something that must not happen cannot be polled for, so this branch waits a fixed
            // time and then looks.
            QTest::qWait(300); // time for the stand-in's exit to arrive
            QVERIFY(form_->DocumentWindow() == nullptr);
        }
#endif
    }

    void clockTexts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        const QLocale ru(QLocale::Russian, QLocale::Russia);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // The hour has no leading zero, while minutes and seconds do: 9:05:07.
        QTest::newRow("Friday, Russian") << ru << QDateTime(QDate(2025, 3, 7), QTime(9, 5, 7))
                                         << "Сегодня: 07.03.2025 (Пятница)" << "Текущее время: 9:05:07";
        QTest::newRow("evening, Russian") << ru << QDateTime(QDate(2025, 3, 7), QTime(21, 5, 7))
                                          << "Сегодня: 07.03.2025 (Пятница)" << "Текущее время: 21:05:07";
        // The locale changes only the time, 21:05:07 becoming 9:05:07 PM. The date keeps its
        // day.month.year order and the weekday its Russian name.
        QTest::newRow("Sunday, English") << us << QDateTime(QDate(2026, 12, 13), QTime(21, 5, 7))
                                         << "Сегодня: 13.12.2026 (Воскресенье)" << "Текущее время: 9:05:07 PM";
        QTest::newRow("Monday") << ru << QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0))
                                << "Сегодня: 14.12.2026 (Понедельник)" << "Текущее время: 0:00:00";
    }

    void clockTexts()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDateTime, now);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QLocale::setDefault(locale);
        // The time is passed in, so the row does not depend on the real clock. No events are
        // processed before the checks, so the window's own timer cannot write over the panels.
        form_->UpdateClock(now);
        QCOMPARE(form_->StatusPanel(1)->text(), date);
        QCOMPARE(form_->StatusPanel(2)->text(), time);
        QCOMPARE(form_->StatusPanel(0)->text(), QString());
    }

    void clockCrossesMidnight()
    {
        form_->UpdateClock(QDateTime(QDate(2025, 3, 6), QTime(23, 59, 59)));
        QCOMPARE(form_->StatusPanel(1)->text(), QStringLiteral("Сегодня: 06.03.2025 (Четверг)"));
        // One second later both the date and the weekday must have changed, so neither may be kept
        // from the first call.
        form_->UpdateClock(QDateTime(QDate(2025, 3, 7), QTime(0, 0, 0)));
        QCOMPARE(form_->StatusPanel(1)->text(), QStringLiteral("Сегодня: 07.03.2025 (Пятница)"));
    }

    void clockTicksEverySecond()
    {
        // With one tick a second, 2.5 seconds leave room for a late first tick. The time panel
        // needs no wait of its own, since one update writes both.
        QTRY_VERIFY_WITH_TIMEOUT(form_->StatusPanel(1)->text().startsWith(QStringLiteral("Сегодня: ")), 2500);
        QVERIFY(form_->StatusPanel(2)->text().startsWith(QStringLiteral("Текущее время: ")));
    }

    void menuColoursAreLightenedFromThePalette_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("expected");
        // Each channel moves the given share of its way to 255 and the fraction is dropped: 236 +
        // 19 * 86 / 100 = 236 + 16 = 252, and 216 + 39 * 86 / 100 = 216 + 33 = 249.
        QTest::newRow("button face 86%") << QColor(236, 233, 216) << 86 << QColor(252, 251, 249);
        QTest::newRow("highlight 68%") << QColor(49, 106, 197) << 68 << QColor(189, 207, 236);
        // 255 * 10 / 100 is 25.5, which gives 25 and not 26.
        QTest::newRow("black 10%") << QColor(0, 0, 0) << 10 << QColor(25, 25, 25);
        QTest::newRow("white stays") << QColor(255, 255, 255) << 50 << QColor(255, 255, 255);
    }

    void menuColoursAreLightenedFromThePalette()
    {
        QFETCH(QColor, color);
        QFETCH(int, percent);
        QFETCH(QColor, expected);
        QCOMPARE(Lighten(color, percent), expected);
    }

    void restoredBoundsAreTheDesignedOnes()
    {
        form_->showNormal();
        // init() shows the window maximised, so this is the size it falls back to. The window
        // system may apply it later, hence the repeated comparison.
        QTRY_COMPARE(form_->frameGeometry(), QRect(245, 158, 788, 545));
    }

    void statusPanelsSitAtTheirDesignedPlaces()
    {
        const QWidget* bar = Control<QWidget>(form_.get(), "StatusBar1");
        // The panels join without gaps: 0 to 10, 10 to 190, and from 190 to the end of the bar.
        QCOMPARE(form_->StatusPanel(0)->geometry(), QRect(0, 0, 10, bar->height()));
        QCOMPARE(form_->StatusPanel(1)->geometry(), QRect(10, 0, 180, bar->height()));
        QCOMPARE(form_->StatusPanel(2)->geometry(), QRect(190, 0, bar->width() - 190, bar->height()));
        form_->showNormal();
        // The last panel must follow the bar to its new width. right() is the last pixel inside
        // the rectangle, so it equals the width less one.
        QTRY_COMPARE(form_->StatusPanel(2)->geometry().right(), bar->width() - 1);
    }

    void theToolBarHasAnEtchedLineAlongItsTopEdge()
    {
        auto* bar = Control<QWidget>(form_.get(), "ToolBar1");
        QCOMPARE(bar->height(), 29);
        // Draws the bar into an image, so what is compared is the painted pixels and not the
        // style's settings.
        const QImage image = bar->grab().toImage();
        // A shadow line over a light line, the face below them.
        for (int x : {0, bar->width() / 2, bar->width() - 1}) {
            // Row 14 is the middle of the 29 rows and stands for the plain face. Comparing
            // lightness with it keeps the test free of exact colours.
            const int face = image.pixelColor(x, 14).lightness();
            QVERIFY2(image.pixelColor(x, 0).lightness() < face, qPrintable(QString::number(x)));
            QVERIFY2(image.pixelColor(x, 1).lightness() > face, qPrintable(QString::number(x)));
        }
    }

    void theWorkAreaIsSunkenWhileNoChildIsMaximised()
    {
        QCOMPARE(Area()->frameShape(), QFrame::StyledPanel);
        QVERIFY(Area()->frameWidth() > 0);
        // The training window opens maximised, so this command alone must take the frame away.
        Trigger("N6");
        QCOMPARE(Area()->frameShape(), QFrame::NoFrame);
        QCOMPARE(Area()->frameWidth(), 0);
        form_->TrainingSubWindow()->showNormal();
        QCOMPARE(Area()->frameShape(), QFrame::StyledPanel);
        form_->TrainingSubWindow()->showMaximized();
        QCOMPARE(Area()->frameShape(), QFrame::NoFrame);
        form_->TrainingSubWindow()->close();
        // The frame comes back once the closed subwindow has gone, which may take a turn of the
        // event loop.
        QTRY_COMPARE(Area()->frameShape(), QFrame::StyledPanel);
    }

    void ctrlF4ClosesTheTrainingWindow_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("focus on a button") << false;
        // An open editor is a child widget that gets the keys first, so the shortcut must work
        // past it.
        QTest::newRow("cell editor open") << true;
    }

    void ctrlF4ClosesTheTrainingWindow()
    {
        QFETCH(bool, editing);
        form_->activateWindow();
        // Without an active window there is no focus widget to send the key to.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        Trigger("N6");
        Tmodel* training = form_->TrainingWindow();
        if (editing) {
            // Forms the table, so that the grid has a cell to edit.
            Click(training, "Button1");
            auto* grid = Control<StringGrid>(training, "StringGrid1");
            // Focus arriving by Tab opens the cell editor; the check below makes sure it did.
            grid->setFocus(Qt::TabFocusReason);
            QVERIFY(grid->Editor());
        }
        QWidget* focus = QApplication::focusWidget();
        // Makes sure the key starts inside the training window, or the test would say nothing
        // about the shortcut there.
        QVERIFY(focus && training->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
        QTRY_VERIFY(Area()->subWindowList().isEmpty());
        QVERIFY(form_->TrainingWindow() == nullptr);
    }

    void exitClosesTheMainWindow()
    {
        // The about window is left open on purpose: Exit must close the main window all the same.
        Trigger("N3");
        Trigger("N4");
        QVERIFY(!form_->isVisible());
    }
};

// Makes the application object and runs the slots. The include after it is needed because a
// Q_OBJECT class declared in a .cpp file has its generated code in the .moc file.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
