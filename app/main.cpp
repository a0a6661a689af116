// Program entry: splash window, application title, main window, event loop.
#include "Unit1.h"
#include "Unit3.h"
#include "app_look.h"
#include "error_box.h"

#include "auto_fill.h"
#include "model_state.h"

#include <QApplication>
#include <QIcon>

#include <memory>

// The state and the random generator are declared ahead of the form that is built on them, so they
// are destroyed after it.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SetUpApplicationLook(app);
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(GMS_APP_ID)); // the desktop entry's name

    auto splash = std::make_unique<TSplashForm>();
    splash->show();
    // The event loop is not running yet, so the splash is painted at once; otherwise it could stay
    // blank while the form is built.
    splash->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName(QString::fromLatin1(ApplicationTitle));

    gms::TModelState state;
    gms::RandomState random;
    TForm1 form(state, random);

    splash->hide();
    splash.reset();

    form.showMaximized();
    return QApplication::exec();
}
