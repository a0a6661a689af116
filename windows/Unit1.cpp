#include "Unit1.h"

#include "ui_Unit1.h"

#include "Unit2.h"
#include "Unit5.h"
#include "app_look.h"
#include "menu_style.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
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
    : QMainWindow(parent), ui_(std::make_unique<Ui::Form1>()), state_(state), random_(random),
      opener_(&TForm1::OpenWithDesktop)
{
    ui_->setupUi(this);
    setCentralWidget(ui_->MdiArea);
    setWindowIcon(ApplicationIcon());

    ui_->MdiArea->setBackground(palette().color(QPalette::Dark));
    ui_->MdiArea->setViewMode(QMdiArea::SubWindowView);

    ui_->ToolBar1->setFixedHeight(29);
    ui_->ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    ui_->ToolBar1->toggleViewAction()->setVisible(false);

    auto* menuStyle = new MenuStyle();
    menuStyle->setParent(this);
    ui_->MainMenu1->setStyle(menuStyle);
    for (QMenu* menu : {ui_->N1, ui_->N5, ui_->N2}) menu->setStyle(menuStyle);

    ui_->StatusBar1->setFixedHeight(19);
    const int widths[3] = {10, 180, 0};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(ui_->StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setIndent(2);
        if (widths[i] > 0) panel->setFixedWidth(widths[i]);
        ui_->StatusBar1->addWidget(panel, widths[i] > 0 ? 0 : 1);
        panels_[i] = panel;
    }
    ui_->StatusBar1->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));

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

TForm1::~TForm1() = default;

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
    connect(window, &Tmodel::Closed, this, [this] {
        training_ = nullptr;
        trainingSub_ = nullptr;
    });
    sub->showMaximized();
}

void TForm1::N3Click()
{
    if (!about_) about_ = new Tabout(this);
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void TForm1::N7Click() { ShowDocument(QStringLiteral("theory.htm")); }

void TForm1::N8Click() { ShowDocument(QStringLiteral("main.htm")); }

void TForm1::ShowDocument(const QString& fileName)
{
    if (!opener_) return;
    const QString path = QFileInfo(QDir::current(), fileName).absoluteFilePath();
    opener_(fileName, [form = QPointer<TForm1>(this), path] {
        if (form) form->ShowInDocumentWindow(path);
    });
}

void TForm1::SetDocumentOpener(DocumentOpener opener) { opener_ = std::move(opener); }

void TForm1::SetDocumentOpener(std::function<void(const QString& fileName)> opener)
{
    opener_ = [silent = std::move(opener)](const QString& fileName, const std::function<void()>&) { silent(fileName); };
}

void TForm1::OpenWithDesktop(const QString& fileName, std::function<void()> failed)
{
    const QFileInfo file(QDir::current(), fileName);
    if (!file.isFile()) return;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) failed();
#else
    // xdg-open answers whether a handler opened the file. The process object belongs to the
    // application, so it outlives the window if need be; the handler keeps the program's output
    // channels, so that a browser started by xdg-open does not lose them when the program ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0) failed();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return; // a crash is reported by finished()
        failed();
        process->deleteLater();
    });
    process->start(QStringLiteral("xdg-open"), {file.absoluteFilePath()});
#endif
}

void TForm1::ShowInDocumentWindow(const QString& path)
{
    if (!QFileInfo(path).isFile()) return;
    TDocumentViewer* viewer = viewer_;
    if (!viewer) {
        viewer = new TDocumentViewer(this);
        viewer->move(geometry().center() - viewer->rect().center()); // over the frame, not in a corner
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
