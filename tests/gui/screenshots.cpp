// Renders every window as a student sees it into PNG files, for looking at
// the program without a display: screenshots <folder>.
#include "Unit1.h"
#include "Unit3.h"
#include "Unit5.h"
#include "answer_map_window.h"
#include "grid_commands.h"
#include "ilp_window.h"

#include "gui_helpers.h"
#include "worked_example.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Walks through the program's windows in one fixed order, brings each into a chosen state and
// writes its picture through Save. One main window and one training window serve nearly the whole
// run, so a picture shows what the steps before it left behind, and size and palette are put back
// where a later picture needs them. Modal dialogs would stop the walk: the error box is answered
// by a timer, and the file and decimals dialogs are replaced by functions with fixed answers.
void Save(QWidget* widget, const QString& folder, const QString& name)
{
    // Layout requests posted by the caller's last resize, click or palette change are handled
    // here; without this the picture could still show the old layout.
    QApplication::processEvents();
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // No Qt Test function runs in this program, so the watcher installed here lets the error box
    // further down open undisturbed.
    SetUpTestApplication();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    TSplashForm splash;
    splash.show();
    Save(&splash, folder, QStringLiteral("splash"));

    gms::TModelState state;
    gms::RandomState random;
    TForm1 form(state, random);
    form.resize(1100, 720);
    form.show();
    form.UpdateClock(QDateTime::currentDateTime());
    Save(&form, folder, QStringLiteral("frame_empty"));

    form.findChild<QAction*>(QStringLiteral("N6"))->trigger();
    // Taken after the action is triggered; the pointer is used down to the end of main.
    Tmodel* training = form.TrainingWindow();
    Save(&form, folder, QStringLiteral("training_new"));
    RunWorkedExample(training);
    Save(&form, folder, QStringLiteral("training_example"));

    // The frame on a full-HD screen and at its designed restored size.
    form.resize(1920, 1080);
    Save(&form, folder, QStringLiteral("training_1920x1080"));
    form.resize(788, 545);
    Save(&form, folder, QStringLiteral("training_788x545"));
    form.resize(1100, 720);

    // A dark desktop palette, with the menus.
    const QPalette light = QApplication::palette();
    // The palette holds for the whole application, so the menu opened below is dark too; the saved
    // light one is set again after both pictures.
    QApplication::setPalette(DarkPalette());
    Save(&form, folder, QStringLiteral("training_dark"));
    auto* learning = form.findChild<QMenu*>(QStringLiteral("N5"));
    // popup() returns at once, where exec() would wait for a choice and the picture could not be
    // taken.
    learning->popup(form.mapToGlobal(QPoint(0, 20)));
    QApplication::processEvents();
    learning->setActiveAction(learning->actions().constLast());
    Save(learning, folder, QStringLiteral("menu_dark"));
    learning->hide();
    QApplication::setPalette(light);

    SetSizes(training, QStringLiteral("12"), QStringLiteral("12"));
    RunSteps(training, 3);
    Save(&form, folder, QStringLiteral("training_12x12"));
    // The full list of ties, opened, on a full-HD frame.
    form.resize(1920, 1080);
    Click(training, "TiesButton");
    Save(&form, folder, QStringLiteral("training_ties"));
    Click(training, "TiesButton");
    form.resize(1100, 720);

    auto* menuBar = form.findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    for (const char* name : {"N1", "N5", "N2"}) {
        auto* menu = form.findChild<QMenu*>(QString::fromLatin1(name));
        menu->popup(form.mapToGlobal(QPoint(0, menuBar->height())));
        QApplication::processEvents();
        // constLast() must not be called on an empty list, hence the check before the last entry
        // is highlighted.
        if (!menu->actions().isEmpty()) menu->setActiveAction(menu->actions().constLast());
        Save(menu, folder, QStringLiteral("menu_") + QString::fromLatin1(name));
        menu->hide();
    }

    // The grid's context menu of table commands.
    if (auto* gridMenu = training->findChild<QMenu*>(QStringLiteral("GridMenu"))) {
        gridMenu->popup(form.mapToGlobal(QPoint(200, 300)));
        QApplication::processEvents();
        Save(gridMenu, folder, QStringLiteral("menu_grid"));
        gridMenu->hide();
    }

    // Set before the click, because the box holds the click in its own event loop: the timer fires
    // inside that loop, saves the picture and presses OK, and only then does the click return.
    QTimer::singleShot(200, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Save(box, folder, QStringLiteral("error_box"));
            box->button(QMessageBox::Ok)->click();
        }
    });
    SetSizes(training, QStringLiteral("abc"), QStringLiteral("5"));
    Click(training, "Button1");

    form.findChild<QAction*>(QStringLiteral("N3"))->trigger();
    Save(form.AboutWindow(), folder, QStringLiteral("about"));

    // The integer program of the worked example at k = 3 (a tie), solved.
    {
        const gms::test_support::WorkedExample example(5, 3);
        // Opened without a parent, so nothing else owns the window and it is deleted by hand at
        // the end of the block.
        IlpWindow* ilp = IlpWindow::Open(nullptr, example.table, example.state, ",");
        Save(ilp, folder, QStringLiteral("ilp_model"));
        // The loop keeps events running while the solver works. quit() has no effect on a loop not
        // yet started, so SolveFinished has to arrive after exec() has begun.
        QEventLoop solved;
        QObject::connect(ilp, &IlpWindow::SolveFinished, &solved, &QEventLoop::quit);
        Click(ilp, "IlpSolveButton");
        solved.exec();
        Save(ilp, folder, QStringLiteral("ilp_solved"));
        delete ilp;
    }

    // The sample road network opened at k = 3, and the map of the answer on
    // the first 30 of the sample places at k = 4, light and dark.
    {
        QString file = QStringLiteral(GMS_EXAMPLES_DIR "/roads.csv");
        // Captures the variable and not its value: once file is given the path of places30.csv,
        // the second OpenTable gets that path from the same function.
        GridCommands::SetFileDialog([&file](QWidget*, bool) { return file; });
        GridCommands::SetDecimalsDialog([](QWidget*) { return std::optional<int>(2); });
        training->findChild<QAction*>(QStringLiteral("OpenTable"))->trigger();
        SetSpin(training, QStringLiteral("3"));
        Click(training, "Button4");
        Click(training, "Button2");
        Save(&form, folder, QStringLiteral("training_roads"));

        QFile all(QStringLiteral(GMS_EXAMPLES_DIR "/places.csv"));
        if (all.open(QIODevice::ReadOnly)) {
            file = QDir(folder).filePath(QStringLiteral("places30.csv"));
            QFile part(file);
            if (part.open(QIODevice::WriteOnly))
                for (int line = 0; line <= 30 && !all.atEnd(); ++line) part.write(all.readLine());
        }
        training->findChild<QAction*>(QStringLiteral("OpenTable"))->trigger();
        SetSpin(training, QStringLiteral("4"));
        Click(training, "Button4");
        Click(training, "Button2");
        training->findChild<QAction*>(QStringLiteral("ShowAnswerMap"))->trigger();
        if (auto* map = training->findChild<AnswerMapWindow*>()) {
            map->resize(900, 720);
            Save(map, folder, QStringLiteral("answer_map"));
            QApplication::setPalette(DarkPalette());
            Save(map, folder, QStringLiteral("answer_map_dark"));
            QApplication::setPalette(light);
        }
        QFile::remove(file);
    }
    return 0;
}
