// Helpers for driving the real windows in tests: finding controls by name,
// answering the application's error box (and failing at once on a box no
// test waits for), what the grid has been told of its table, and one fixture
// for a training window on a fresh model state.
#pragma once

#include "Unit2.h"
#include "app_look.h"
#include "error_box.h"
#include "spin_edit.h"
#include "string_grid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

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

// How many WithErrorBox calls are waiting for a box just now.
inline int& ExpectedBoxes()
{
    static int waiting = 0;
    return waiting;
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
    ++ExpectedBoxes();
    struct Done {
        ~Done() { --ExpectedBoxes(); }
    } done;
    action();
    watcher.stop();
    return seen;
}

// A modal box that shows while a test function runs and no WithErrorBox
// waits for it fails the test, naming the box's text, and is closed as soon
// as its event loop runs: the test goes on instead of waiting in the box
// until ctest's timeout. Programs that are no Qt Test run are left alone.
class UnexpectedBoxWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || ExpectedBoxes() > 0 || !QTest::currentTestFunction()) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow() || widget->windowModality() == Qt::NonModal) return false;
        const auto* box = qobject_cast<QMessageBox*>(widget);
        const QString text = box ? box->text() : widget->windowTitle();
        QTest::qFail(qPrintable(QStringLiteral("an unexpected modal box showed: «%1»").arg(text)), __FILE__, __LINE__);
        if (qobject_cast<QDialog*>(widget)) QMetaObject::invokeMethod(widget, "reject", Qt::QueuedConnection);
        else QMetaObject::invokeMethod(widget, "close", Qt::QueuedConnection);
        return false;
    }
};

inline void WatchForUnexpectedBoxes()
{
    static bool installed = false;
    if (!installed) qApp->installEventFilter(new UnexpectedBoxWatcher(qApp));
    installed = true;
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
    WatchForUnexpectedBoxes();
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

// The texts a view of a table model shows, as far as the model has told it:
// a cell or header is read again only when a signal names it; new or removed
// rows and columns lay the whole view out anew, so every text is read again.
// After a change of the table, Stale() lists the texts the view would still
// show wrong (at most a few); empty when the view was told of every change.
class ToldTexts : public QObject {
public:
    explicit ToldTexts(const QAbstractItemModel* model) : model_(model)
    {
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
                        for (int c = topLeft.column(); c <= bottomRight.column(); ++c) ReadCell(r, c);
                });
        connect(model, &QAbstractItemModel::headerDataChanged, this,
                [this](Qt::Orientation orientation, int first, int last) {
                    auto& texts = orientation == Qt::Horizontal ? columnHeaders_ : rowHeaders_;
                    for (int i = first; i <= last && i < static_cast<int>(texts.size()); ++i)
                        texts[static_cast<std::size_t>(i)] = model_->headerData(i, orientation).toString();
                });
        for (const auto layout : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                                  &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
            connect(model, layout, this, &ToldTexts::ReadAll);
        connect(model, &QAbstractItemModel::modelReset, this, &ToldTexts::ReadAll);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ToldTexts::ReadAll);
        ReadAll();
    }

    [[nodiscard]] QStringList Stale() const
    {
        QStringList stale;
        const auto note = [&](const QString& where, const QString& shown, const QString& is) {
            if (shown != is && stale.size() < 5)
                stale << QStringLiteral("%1 shows «%2», holds «%3»").arg(where, shown, is);
        };
        if (Rows() != model_->rowCount() || Columns() != model_->columnCount())
            stale << QStringLiteral("the counts %1x%2 are not the model's").arg(Rows()).arg(Columns());
        for (int r = 0; r < std::min(Rows(), model_->rowCount()); ++r)
            for (int c = 0; c < std::min(Columns(), model_->columnCount()); ++c)
                note(QStringLiteral("cell (row %1, column %2)").arg(r).arg(c),
                     cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)],
                     model_->index(r, c).data().toString());
        for (int c = 0; c < std::min(Columns(), model_->columnCount()); ++c)
            note(QStringLiteral("column header %1").arg(c), columnHeaders_[static_cast<std::size_t>(c)],
                 model_->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < std::min(Rows(), model_->rowCount()); ++r)
            note(QStringLiteral("row header %1").arg(r), rowHeaders_[static_cast<std::size_t>(r)],
                 model_->headerData(r, Qt::Vertical).toString());
        return stale;
    }

private:
    [[nodiscard]] int Rows() const { return static_cast<int>(rowHeaders_.size()); }
    [[nodiscard]] int Columns() const { return static_cast<int>(columnHeaders_.size()); }

    void ReadCell(int r, int c)
    {
        if (r >= 0 && c >= 0 && r < Rows() && c < Columns())
            cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = model_->index(r, c).data().toString();
    }

    void ReadAll()
    {
        const int rows = model_->rowCount();
        const int columns = model_->columnCount();
        rowHeaders_.assign(static_cast<std::size_t>(rows), {});
        columnHeaders_.assign(static_cast<std::size_t>(columns), {});
        for (int r = 0; r < rows; ++r) rowHeaders_[static_cast<std::size_t>(r)] = model_->headerData(r, Qt::Vertical).toString();
        for (int c = 0; c < columns; ++c)
            columnHeaders_[static_cast<std::size_t>(c)] = model_->headerData(c, Qt::Horizontal).toString();
        cells_.assign(static_cast<std::size_t>(rows), std::vector<QString>(static_cast<std::size_t>(columns)));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) ReadCell(r, c);
    }

    const QAbstractItemModel* model_;
    std::vector<std::vector<QString>> cells_;
    std::vector<QString> rowHeaders_;
    std::vector<QString> columnHeaders_;
};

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
        // Qt's checks of the table adapter's signals run beside every test;
        // a broken rule fails the test. The tester belongs to the adapter.
        new QAbstractItemModelTester(Grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     Grid()->model());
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
