// Helpers for driving the real windows in tests: finding controls by name,
// answering the application's error box, and one fixture for a training
// window on a fresh model state.
#pragma once

#include "Unit2.h"
#include "app_look.h"
#include "error_box.h"
#include "spin_edit.h"
#include "string_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
};

template <typename T>
T* Control(const QObject* window, const char* name)
{
    T* control = window->findChild<T*>(QString::fromLatin1(name));
    if (!control) qFatal("no control %s", name);
    return control;
}

// Runs the action; if an error box appears meanwhile, records it and presses OK.
inline SeenBox WithErrorBox(const std::function<void()>& action)
{
    SeenBox seen;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.modality = box->windowModality();
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start();
    action();
    watcher.stop();
    return seen;
}

inline void Click(const QObject* window, const char* buttonName)
{
    QTest::mouseClick(Control<QPushButton>(window, buttonName), Qt::LeftButton);
}

// The program's look and title, and the Russian locale the texts are written for.
inline void SetUpTestApplication()
{
    SetUpApplicationLook(*qApp);
    QApplication::setApplicationName(QString::fromLatin1(ApplicationTitle));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// The x and y fields of a training window.
inline void SetSizes(const QObject* training, const QString& x, const QString& y)
{
    Control<QLineEdit>(training, "Edit1")->setText(x);
    Control<QLineEdit>(training, "Edit2")->setText(y);
}

// Types the text into the strategy-size field of a training window.
inline void SetSpin(const QObject* training, const QString& text)
{
    Control<SpinEdit>(training, "SpinEdit1")->findChild<QLineEdit*>()->setText(text);
}

// The four steps on the fields as they are, with k strategy columns.
inline void RunSteps(const QObject* training, int k)
{
    Click(training, "Button1");
    Click(training, "Button8");
    SetSpin(training, QString::number(k));
    Click(training, "Button4");
    Click(training, "Button2");
}

// The worked example: a 5 x 5 table, filled, strategies of two columns, computed.
inline void RunWorkedExample(const QObject* training)
{
    SetSizes(training, QStringLiteral("5"), QStringLiteral("5"));
    RunSteps(training, 2);
}

// A dark palette of the kind desktops offer.
inline QPalette DarkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Dark, QColor(35, 35, 35));
    p.setColor(QPalette::Mid, QColor(44, 44, 44));
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    return p;
}

// A training window on a fresh model state, shown at its designed size.
// Test classes derive from it (after QObject) and call OpenWindow() in init().
class TrainingWindowFixture {
protected:
    gms::TModelState state_;
    gms::RandomState random_;
    std::unique_ptr<Tmodel> window_;

    // Opens a new window on a fresh state; false when it was not shown.
    [[nodiscard]] bool OpenWindow()
    {
        window_.reset();
        state_ = {};
        random_ = {};
        window_ = std::make_unique<Tmodel>(state_, random_);
        window_->resize(895, 568);
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get());
    }

    // Makes the window the active one, so that focus changes deliver their events.
    [[nodiscard]] bool ActivateWindow()
    {
        if (QApplication::activeWindow() == window_.get()) return true;
        window_->activateWindow();
        if (QTest::qWaitForWindowActive(window_.get()) && QApplication::activeWindow() == window_.get()) return true;
        // The offscreen platform does not activate a window shown again that
        // was the focus window before, nor after a closed box: another window
        // must have the focus first.
        QWidget other;
        other.resize(10, 10);
        other.show();
        other.activateWindow();
        if (!QTest::qWaitForWindowActive(&other)) return false;
        window_->activateWindow();
        return QTest::qWaitForWindowActive(window_.get()) && QApplication::activeWindow() == window_.get();
    }

    StringGrid* Grid() const { return Control<StringGrid>(window_.get(), "StringGrid1"); }
    QListView* List() const { return Control<QListView>(window_.get(), "ListBox1"); }
    SpinEdit* Spin() const { return Control<SpinEdit>(window_.get(), "SpinEdit1"); }
    QLineEdit* SpinLine() const { return Spin()->findChild<QLineEdit*>(); }
    QLineEdit* Edit(const char* name) const { return Control<QLineEdit>(window_.get(), name); }
    QString Cell(int column, int row) const { return QString::fromStdString(window_->Table().Cell(column, row)); }
};
