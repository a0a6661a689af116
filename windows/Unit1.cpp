#include "Unit1.h"

#include "ui_Unit1.h"

#include "Unit2.h"
#include "Unit5.h"
#include "app_look.h"
#include "dialog_seam.h"
#include "menu_style.h"
#include "window_placement.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <QUrl>

#include <algorithm>
#include <iterator>

QString WeekdayName(int isoDay)
{
    static const char* const names[] = {"Понедельник", "Вторник", "Среда",      "Четверг",
                                        "Пятница",     "Суббота", "Воскресенье"};
    if (isoDay < 1 || isoDay > 7) return {};
    return QString::fromUtf8(names[isoDay - 1]);
}

QString TimeText(const QTime& time, const QLocale& locale)
{
    // Drop the time-zone fields ("t"...) and the blanks next to them, outside quoted literals.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t')) {
            while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t')) ++i;
            while (!result.isEmpty() && result.back().isSpace()) result.chop(1);
            while (i + 1 < format.size() && format.at(i + 1).isSpace() && result.isEmpty()) ++i;
            continue;
        }
        result += ch;
    }
    result = result.trimmed();
    // The Cyrillic locales of the desktop write the hour without a leading zero ("9:05:07"),
    // where the common locale data has "HH".
    static const QLocale::Language hourWithoutZero[] = {QLocale::Russian, QLocale::Ukrainian, QLocale::Belarusian,
                                                        QLocale::Kazakh};
    if (std::find(std::begin(hourWithoutZero), std::end(hourWithoutZero), locale.language())
            != std::end(hourWithoutZero)
        && result.startsWith(QLatin1String("HH")))
        result.remove(0, 1);
    return locale.toString(time, result);
}

TForm1::TForm1(gms::TModelState& state, gms::RandomState& random, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::Form1>()), state_(state), random_(random)
{
    ui_->setupUi(this);
    setCentralWidget(ui_->MdiArea);
    setWindowIcon(ApplicationIcon());

    ui_->MdiArea->setBackground(palette().color(QPalette::Dark));
    ui_->MdiArea->setViewMode(QMdiArea::SubWindowView);

    ui_->ToolBar1->setFixedHeight(29);
    ui_->ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    ui_->ToolBar1->toggleViewAction()->setVisible(false);
    // The etched line along the tool bar's top edge.
    toolBarEdge_ = new QFrame(ui_->ToolBar1);
    toolBarEdge_->setObjectName(QStringLiteral("ToolBar1Edge"));
    toolBarEdge_->setFrameShape(QFrame::HLine);
    toolBarEdge_->setFrameShadow(QFrame::Sunken);
    toolBarEdge_->setLineWidth(1);
    ui_->ToolBar1->installEventFilter(this);

    auto* menuStyle = new MenuStyle();
    menuStyle->setParent(this);
    ui_->MainMenu1->setStyle(menuStyle);
    for (QMenu* menu : {ui_->N1, ui_->N5, ui_->N2}) menu->setStyle(menuStyle);

    ui_->StatusBar1->setFixedHeight(19);
    // The panels are placed by hand: the status bar's own layout puts margins and gaps between them.
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(ui_->StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setIndent(2);
        panels_[i] = panel;
    }
    ui_->StatusBar1->installEventFilter(this);
    PlaceStatusPanels();

    SetDesignedBounds();

    connect(ui_->N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(ui_->N6, &QAction::triggered, this, &TForm1::N6Click);
    connect(ui_->N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(ui_->N7, &QAction::triggered, this, &TForm1::N7Click);
    connect(ui_->N8, &QAction::triggered, this, &TForm1::N8Click);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TForm1::Timer1Timer);
    timer_->start();
}

TForm1::~TForm1()
{
    // The child windows are destroyed after this part of the frame: they must not call it any more.
    if (trainingSub_) trainingSub_->disconnect(this);
    if (training_) training_->disconnect(this);
}

void TForm1::SetDesignedBounds()
{
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setGeometry(QRect(QPoint(245, 158), QSize(788, 545)).marginsRemoved(frame));
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The frame's size is known once the window is shown; the first restore
    // from maximised corrects the bounds set before that.
    if (event->type() == QEvent::WindowStateChange && !designedBoundsFramed_
        && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        && (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized)) {
        designedBoundsFramed_ = true;
        SetDesignedBounds();
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == ui_->StatusBar1) PlaceStatusPanels();
        if (watched == ui_->ToolBar1) toolBarEdge_->setGeometry(0, 0, ui_->ToolBar1->width(), 2);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::PlaceStatusPanels()
{
    const int height = ui_->StatusBar1->height();
    panels_[0]->setGeometry(0, 0, 10, height);
    panels_[1]->setGeometry(10, 0, 180, height);
    panels_[2]->setGeometry(190, 0, std::max(ui_->StatusBar1->width() - 190, 0), height);
    // The size grip stays on top of the last panel's right end.
    if (auto* grip = ui_->StatusBar1->findChild<QSizeGrip*>()) grip->raise();
}

void TForm1::UpdateWorkAreaEdge()
{
    const QList<QMdiSubWindow*> children = ui_->MdiArea->subWindowList();
    const bool maximised =
        std::any_of(children.begin(), children.end(), [](const QMdiSubWindow* sub) { return sub->isMaximized(); });
    ui_->MdiArea->setFrameShape(maximised ? QFrame::NoFrame : QFrame::StyledPanel);
}

QLabel* TForm1::StatusPanel(int index) const { return index >= 0 && index < 3 ? panels_[index] : nullptr; }

void TForm1::N4Click() { close(); }

void TForm1::N6Click()
{
    if (trainingSub_) {
        trainingSub_->show();
        ui_->MdiArea->setActiveSubWindow(trainingSub_);
        trainingSub_->raise();
        return;
    }
    auto* window = new Tmodel(state_, random_);
    training_ = window;
    QMdiSubWindow* sub = ui_->MdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(window->windowIcon());
    sub->resize(911, 607); // the designed size, for when it is restored
    trainingSub_ = sub;
    // Ctrl+F4 closes the child window. Where the platform binds the close of
    // a child window to other keys (Ctrl+W on X11), it is added; where Ctrl+F4
    // is bound already, a second binding would make both ambiguous.
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(ctrlF4)) {
        auto* closeAction = new QAction(sub);
        closeAction->setObjectName(QStringLiteral("CloseChild"));
        closeAction->setShortcut(ctrlF4);
        closeAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(closeAction, &QAction::triggered, sub, &QMdiSubWindow::close);
        sub->addAction(closeAction);
    }
    connect(sub, &QMdiSubWindow::windowStateChanged, this, &TForm1::UpdateWorkAreaEdge);
    connect(sub, &QObject::destroyed, this, &TForm1::UpdateWorkAreaEdge, Qt::QueuedConnection);
    connect(window, &Tmodel::Closed, this, [this] {
        training_ = nullptr;
        trainingSub_ = nullptr;
    });
    sub->showMaximized();
}

void TForm1::N3Click()
{
    if (!about_) {
        about_ = new Tabout(this);
        KeepWithinScreen(about_); // at its designed place wherever that fits
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void TForm1::N7Click() { ShowDocument(QStringLiteral("theory.htm")); }

void TForm1::N8Click() { ShowDocument(QStringLiteral("main.htm")); }

namespace {

DialogSeam<TForm1::DocumentOpener>& CurrentDocumentOpener()
{
    static DialogSeam<TForm1::DocumentOpener> opener(&TForm1::OpenWithDesktop);
    return opener;
}

} // namespace

void TForm1::ShowDocument(const QString& fileName)
{
    const QString path = QFileInfo(QDir::current(), fileName).absoluteFilePath();
    CurrentDocumentOpener()(fileName, [form = QPointer<TForm1>(this), path] {
        if (form) form->ShowInDocumentWindow(path);
    });
}

void TForm1::SetDocumentOpener(DocumentOpener opener) { CurrentDocumentOpener().Replace(std::move(opener)); }

void TForm1::SetDocumentOpener(std::function<void(const QString& fileName)> opener)
{
    if (!opener) return SetDocumentOpener(DocumentOpener());
    SetDocumentOpener([silent = std::move(opener)](const QString& fileName, const std::function<void()>&) { silent(fileName); });
}

void TForm1::OpenWithDesktop(const QString& fileName, std::function<void()> failed)
{
    const QFileInfo file(QDir::current(), fileName);
    if (!file.isFile()) return;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) failed();
#else
    // "gio open" or xdg-open answers whether a handler opened the file. gio (GLib's, which
    // desktops use behind xdg-open too) answers at once; xdg-open, a shell script, tries one
    // way after another and takes seconds to give up where no browser is installed, so it is
    // the opener only without gio. The process object belongs to the application, so it
    // outlives the window if need be; the handler keeps the program's output channels, so that
    // a browser it starts does not lose them when the program ends. The cursor is busy until
    // the answer is in and, when the program shows the document itself, it is shown.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0) failed();
                         QGuiApplication::restoreOverrideCursor();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return; // a crash is reported by finished()
        failed();
        QGuiApplication::restoreOverrideCursor();
        process->deleteLater();
    });
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty())
        process->start(gio, {QStringLiteral("open"), file.absoluteFilePath()});
    else
        process->start(QStringLiteral("xdg-open"), {file.absoluteFilePath()});
#endif
}

void TForm1::ShowInDocumentWindow(const QString& path)
{
    if (!QFileInfo(path).isFile()) return;
    DocumentViewer* viewer = viewer_;
    if (!viewer) {
        viewer = new DocumentViewer(this);
        PlaceCentredOn(viewer, this); // over the frame, not in a corner
        viewer_ = viewer;
    }
    viewer->ShowFile(path);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

void TForm1::Timer1Timer() { UpdateClock(QDateTime::currentDateTime()); }

void TForm1::UpdateClock(const QDateTime& now)
{
    const QDate date = now.date();
    panels_[1]->setText(QStringLiteral("Сегодня: %1 (%2)")
                            .arg(date.toString(QStringLiteral("dd.MM.yyyy")), WeekdayName(date.dayOfWeek())));
    panels_[2]->setText(QStringLiteral("Текущее время: ") + TimeText(now.time(), QLocale()));
}
