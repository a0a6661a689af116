// The main window: the multiple-document frame with its menu, the empty tool
// bar and the status-bar clock; it opens the training window, the About
// window and the theory documents.
#pragma once

#include "Unit2.h"
#include "Unit5.h"
#include "auto_fill.h"
#include "document_viewer.h"
#include "model_state.h"

#include <QDateTime>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>
#include <memory>

namespace Ui {
class Form1;
}

class QFrame;
class QLabel;
class QTimer;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Hands a document's bare file name to the desktop's default handler; calls failed(), at
    // once or later, when the desktop could not open a document that is there.
    using DocumentOpener = std::function<void(const QString& fileName, std::function<void()> failed)>;

    TForm1(gms::TModelState& state, gms::RandomState& random, QWidget* parent = nullptr);
    ~TForm1() override;

    void N4Click(); // "Выход"
    void N6Click(); // "Обучение": the training window
    void N3Click(); // "О программе"
    void N7Click(); // "Теоретические сведения"
    void N8Click(); // "Общие сведения об оптимизации ГМС"
    void Timer1Timer();
    // Writes the date and time panels of the status bar for the given moment.
    void UpdateClock(const QDateTime& now);

    // Asks the desktop to open the document of the current directory; when the document is there
    // but the desktop cannot open it, shows it in the program's own document window.
    void ShowDocument(const QString& fileName);
    // Tests replace the opener (dialog_seam.h).
    static void SetDocumentOpener(DocumentOpener opener);
    // An opener that never reports a failure.
    static void SetDocumentOpener(std::function<void(const QString& fileName)> opener);
    // Opens the file in the current directory with the desktop's handler; silent when it is missing.
    // On Linux the handler's exit status is awaited without blocking the window.
    static void OpenWithDesktop(const QString& fileName, std::function<void()> failed);
    // Shows the document file (a path) in the program's document window, if the file is there.
    void ShowInDocumentWindow(const QString& path);

    [[nodiscard]] Tmodel* TrainingWindow() const { return training_; }
    [[nodiscard]] QMdiSubWindow* TrainingSubWindow() const { return trainingSub_; }
    [[nodiscard]] Tabout* AboutWindow() const { return about_; }
    [[nodiscard]] DocumentViewer* DocumentWindow() const { return viewer_; }
    [[nodiscard]] QLabel* StatusPanel(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The designed restored bounds, as outer (frame) geometry.
    void SetDesignedBounds();
    // Panels at their designed places: 0..10, 10..190 and 190..the right end.
    void PlaceStatusPanels();
    // The work area has its sunken edge while no child window is maximised.
    void UpdateWorkAreaEdge();

    std::unique_ptr<Ui::Form1> ui_;
    gms::TModelState& state_;
    gms::RandomState& random_;
    QPointer<Tmodel> training_;
    QPointer<QMdiSubWindow> trainingSub_;
    QPointer<Tabout> about_;
    QPointer<DocumentViewer> viewer_;
    QLabel* panels_[3] = {};
    QFrame* toolBarEdge_ = nullptr;
    bool designedBoundsFramed_ = false; // set again once the frame's size is known
    QTimer* timer_ = nullptr;
};

// The weekday name of an ISO day number (Monday = 1).
[[nodiscard]] QString WeekdayName(int isoDay);
// The locale's long time format without its time zone.
[[nodiscard]] QString TimeText(const QTime& time, const QLocale& locale);
