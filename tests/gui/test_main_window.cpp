// The main window driven through its menu commands.
#include "Unit1.h"
#include "Unit5.h"
#include "menu_style.h"

#include "gui_helpers.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    gms::TModelState state_;
    gms::RandomState random_;
    std::unique_ptr<TForm1> form_;
    QStringList opened_;

    void Trigger(const char* action) { Control<QAction>(form_.get(), action)->trigger(); }
    QMdiArea* Area() const { return Control<QMdiArea>(form_.get(), "MdiArea"); }

private slots:
    void initTestCase() { SetUpTestApplication(); }

    void init()
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        state_ = {};
        random_ = {};
        opened_.clear();
        form_ = std::make_unique<TForm1>(state_, random_);
        form_->SetDocumentOpener([this](const QString& name) { opened_ << name; });
        form_->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void cleanup() { form_.reset(); }

    void menuHasTheDesignedCommands()
    {
        QCOMPARE(form_->windowTitle(), QStringLiteral("Обучающий модуль"));
        const QStringList expected = {"Файл", "Обучение", "Справка"};
        QStringList titles;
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

    void trainingWindowOpensOnceAndAgainFreshAfterClosing()
    {
        Trigger("N6");
        Trigger("N6");
        QCOMPARE(Area()->subWindowList().size(), 1);
        QVERIFY(form_->TrainingSubWindow()->isMaximized());
        QCOMPARE(form_->windowTitle(), QStringLiteral("Обучающий модуль - [ГМС методом ЦЛП]"));

        Tmodel* first = form_->TrainingWindow();
        Click(first, "Button1");
        Click(first, "Button8");
        Click(first, "Button4");
        QCOMPARE(state_.Strategies.Count(), 5u);

        form_->TrainingSubWindow()->close();
        QTRY_VERIFY(Area()->subWindowList().isEmpty());
        QVERIFY(form_->TrainingWindow() == nullptr);

        Trigger("N6");
        Tmodel* second = form_->TrainingWindow();
        QVERIFY(second);
        QCOMPARE(second->Table().ColumnCount(), 6);
        QCOMPARE(second->Table().RowCount(), 6);
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 6; ++r) QCOMPARE(second->Table().Cell(c, r), std::string());
        QCOMPARE(state_.Strategies.Count(), 5u); // the strategies stay with the program

        // The stored strategies still evaluate on the new window's table.
        Click(second, "Button1");
        Click(second, "Button8");
        const SeenBox box = WithErrorBox([&] { Click(second, "Button2"); });
        QVERIFY(!box.shown);
        QCOMPARE(second->Table().ColumnCount(), 7);
    }

    void aMinimisedTrainingWindowStaysMinimised()
    {
        Trigger("N6");
        form_->TrainingSubWindow()->showMinimized();
        Trigger("N6");
        QVERIFY(form_->TrainingSubWindow()->isMinimized());
        QCOMPARE(Area()->subWindowList().size(), 1);
    }

    void errorBoxOfTheTrainingWindowIsTitledModel()
    {
        Trigger("N6");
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
        QCOMPARE(form_->findChildren<Tabout*>().size(), 1);
        about->move(300, 310);
        const QPoint where = about->pos();
        Click(about, "Button1");
        QVERIFY(!about->isVisible());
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
        QCOMPARE(opened_, QStringList({"theory.htm", "main.htm"}));
    }

    void aMissingDocumentStaysSilent()
    {
        QTemporaryDir empty;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(empty.path());
        form_->SetDocumentOpener(&TForm1::OpenWithDesktop);
        const SeenBox box = WithErrorBox([&] { Trigger("N7"); });
        QDir::setCurrent(previous);
        QVERIFY(!box.shown);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void clockTexts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        const QLocale ru(QLocale::Russian, QLocale::Russia);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("Friday, Russian") << ru << QDateTime(QDate(2025, 3, 7), QTime(9, 5, 7))
                                         << "Сегодня: 07.03.2025 (Пятница)" << "Текущее время: 9:05:07";
        QTest::newRow("evening, Russian") << ru << QDateTime(QDate(2025, 3, 7), QTime(21, 5, 7))
                                          << "Сегодня: 07.03.2025 (Пятница)" << "Текущее время: 21:05:07";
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
        form_->UpdateClock(now);
        QCOMPARE(form_->StatusPanel(1)->text(), date);
        QCOMPARE(form_->StatusPanel(2)->text(), time);
        QCOMPARE(form_->StatusPanel(0)->text(), QString());
    }

    void clockCrossesMidnight()
    {
        form_->UpdateClock(QDateTime(QDate(2025, 3, 6), QTime(23, 59, 59)));
        QCOMPARE(form_->StatusPanel(1)->text(), QStringLiteral("Сегодня: 06.03.2025 (Четверг)"));
        form_->UpdateClock(QDateTime(QDate(2025, 3, 7), QTime(0, 0, 0)));
        QCOMPARE(form_->StatusPanel(1)->text(), QStringLiteral("Сегодня: 07.03.2025 (Пятница)"));
    }

    void clockTicksEverySecond()
    {
        QTRY_VERIFY_WITH_TIMEOUT(form_->StatusPanel(1)->text().startsWith(QStringLiteral("Сегодня: ")), 2500);
        QVERIFY(form_->StatusPanel(2)->text().startsWith(QStringLiteral("Текущее время: ")));
    }

    void menuColoursAreLightenedFromThePalette_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("button face 86%") << QColor(236, 233, 216) << 86 << QColor(252, 251, 249);
        QTest::newRow("highlight 68%") << QColor(49, 106, 197) << 68 << QColor(189, 207, 236);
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

    void exitClosesTheMainWindow()
    {
        Trigger("N3");
        Trigger("N4");
        QVERIFY(!form_->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
