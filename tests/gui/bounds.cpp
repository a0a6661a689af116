// gms_bounds: the training window at the largest inputs it accepts and in
// awkward orders, driven through its buttons offscreen. One line per step:
//
//   step=<name> ms=<wall time> rss_mb=<resident now> peak_mb=<peak resident> box=<0|1> lines=<list lines> [message="..."]
//
// ms is the time of the click until the window has handled every event it
// caused (painting included); an error box is closed as soon as it shows and
// its text is given as message. The last line sums up: the slowest step, the
// peak memory and whether every step stayed under 1 s and 200 MB.
#include "gui_helpers.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Both limits are strict: a slowest step of exactly 1000 ms, or a peak of exactly 200 MB, already
// makes the run fail.
constexpr double kStepLimitMs = 1000;
constexpr double kMemoryLimitMb = 200;

// The second field of statm is the resident size in pages, hence the page size as factor: 25600
// pages of 4096 bytes give 100 MB. If the file cannot be read, the result is 0.
double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// VmHWM is the kernel's high-water mark in kB, so the figure does not fall when a table is
// released: once the 1000 x 1000 steps have run, the small tables after them still report that
// peak. Without such a line the result is 0.
double PeakResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long long kb = 0;
            status >> kb;
            return static_cast<double>(kb) / 1024.0;
        }
        // Drops the rest of the line, with key as scratch space, so that the next read starts at a
        // label and not at a value.
        std::getline(status, key);
    }
    return 0;
}

class Bounds : TrainingWindowFixture {
public:
    Bounds()
    {
        if (!OpenWindow()) std::fprintf(stderr, "the window was not exposed\n");
        Activate();
    }

    // The steps share one window and build on each other: each starts from the table, strategies,
    // selection and focus the steps before it left. Moving or removing one changes what later
    // steps measure. SetSizes and SetK are called between steps, so filling in the fields is not
    // in the measured time.
    void Run()
    {
        Step("start", [] {});
        Step("evaluate_before_anything", [&] { Click("Button2"); });
        Step("strategies_before_any_table", [&] { Click("Button4"); });

        // The largest table that can be formed.
        SetSizes("1000", "1000");
        Step("form_1000x1000", [&] { Click("Button1"); });
        Step("fill_1000x1000", [&] { Click("Button8"); });
        Step("clear_1000x1000", [&] { Click("Button6"); });
        Step("fill_1000x1000_again", [&] { Click("Button8"); });
        SetSizes("1001", "1000");
        Step("form_1001x1000_refused", [&] { Click("Button1"); });

        // The largest table the computation accepts, every strategy size.
        SetSizes("35", "35");
        Step("form_35x35_after_1000x1000", [&] { Click("Button1"); });
        Step("fill_35x35", [&] { Click("Button8"); });
        for (int k = 1; k <= 10; ++k) {
            SetK(k);
            Step("strategies_35x35_k" + std::to_string(k), [&] { Click("Button4"); });
            // Marked runs after the clock has stopped, so reading the result costs the step
            // nothing.
            Step("evaluate_35x35_k" + std::to_string(k), [&] { Click("Button2"); }, [&] { return Marked(); });
        }
        Step("list_scroll_to_end", [&] { List()->scrollToBottom(); });
        Step("list_click_last_line", [&] { ClickLastListLine(); });
        Step("fill_35x35_after_evaluate", [&] { Click("Button8"); });
        Step("evaluate_35x35_k10_again", [&] { Click("Button2"); }, [&] { return Marked(); });
        Step("clear_with_full_list", [&] { Click("Button6"); });
        Step("evaluate_after_clear", [&] { Click("Button2"); });

        // Strategies of 1000 columns: C(1000, k) outgrows 64 bits from k = 8 on.
        SetSizes("35", "1000");
        // C(1000, 7) is about 1.9e17 and still fits; C(1000, 8) is about 2.4e19, above the 1.8e19
        // an unsigned 64-bit count can hold.
        for (int k = 1; k <= 10; ++k) {
            SetK(k);
            Step("strategies_y1000_k" + std::to_string(k), [&] { Click("Button4"); });
        }
        Step("list_scroll_to_end_y1000", [&] { List()->scrollToBottom(); });
        // The loop ended at k = 10, so this goes back to the largest k whose count fits in 64
        // bits. The evaluation that follows meets the 35 x 35 table, because Button1 has not been
        // clicked since that table was formed.
        SetK(7);
        Step("strategies_y1000_k7_again", [&] { Click("Button4"); });
        Step("evaluate_strategies_y1000_on_35x35", [&] { Click("Button2"); });

        // The largest y of all: 2147483647 strategies of one column.
        SetSizes("35", "2147483647");
        SetK(1);
        Step("strategies_y2147483647_k1", [&] { Click("Button4"); });
        Step("list_scroll_to_end_y2147483647", [&] { List()->scrollToBottom(); });
        // For k = 2 the count is 2147483647 * 1073741823, about 2.3e18, which fits in 64 bits; for
        // k = 3 it is about 1.7e27, which does not.
        SetK(2);
        Step("strategies_y2147483647_k2", [&] { Click("Button4"); });
        SetK(3);
        Step("strategies_y2147483647_k3", [&] { Click("Button4"); });
        Step("evaluate_y2147483647", [&] { Click("Button2"); });

        // A 1000 x 1000 table cannot be evaluated.
        SetSizes("1000", "1000");
        Step("form_1000x1000_again", [&] { Click("Button1"); });
        Step("fill_1000x1000_third", [&] { Click("Button8"); });
        SetK(1);
        Step("strategies_1000x1000_k1", [&] { Click("Button4"); });
        Step("evaluate_1000x1000_refused", [&] { Click("Button2"); });

        // The whole 1000 x 1000 grid selected, then typed into.
        StringGrid* grid = Grid();
        Step("grid_focus_1000x1000", [&] { grid->setFocus(Qt::TabFocusReason); });
        // An open cell editor would take Ctrl+A for its own text, so Escape comes before the
        // selection step.
        Step("grid_escape_editor", [&] { QTest::keyClick(FocusOrGrid(), Qt::Key_Escape); });
        Step("grid_select_all_1000x1000", [&] { QTest::keyClick(FocusOrGrid(), Qt::Key_A, Qt::ControlModifier); },
             [&] { return "selected=" + std::to_string(SelectedCells()); });
        Step(
            "grid_type_into_cell",
            [&] {
                // The receiver is looked up again for each key, and events run in between: if the
                // first key opens an editor, the following ones go to that editor.
                for (char key : std::string("12,5")) {
                    QTest::keyClick(FocusOrGrid(), key);
                    QApplication::processEvents();
                }
            },
            [&] {
                // Model indexes start at 0 while row 0 and column 0 of the table hold the headers,
                // so index (0, 0) is table cell (1, 1).
                const QModelIndex current = grid->currentIndex();
                return "cell=" + std::to_string(current.column() + 1) + "," + std::to_string(current.row() + 1)
                     + " text=\"" + window_->Table().Cell(current.column() + 1, current.row() + 1) + "\"";
            });
        Step("grid_enter", [&] { QTest::keyClick(FocusOrGrid(), Qt::Key_Return); });
        Step(
            "grid_ctrl_end_1000x1000",
            [&] {
                // Leaves an editor that may be open; inside one, Ctrl+End would move the text
                // cursor instead of the current cell.
                QTest::keyClick(FocusOrGrid(), Qt::Key_Escape);
                QApplication::processEvents();
                QTest::keyClick(FocusOrGrid(), Qt::Key_End, Qt::ControlModifier);
            },
            [&] {
                return "cell=" + std::to_string(grid->currentIndex().column() + 1) + ","
                     + std::to_string(grid->currentIndex().row() + 1);
            });
        Step("grid_scroll_to_end_1000x1000", [&] {
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        });
        Step("grid_click_last_cell", [&] {
            const QModelIndex last = grid->model()->index(grid->model()->rowCount() - 1, grid->model()->columnCount() - 1);
            // visualRect gives viewport coordinates, so the cell has to be scrolled into view, and
            // the scrolling handled, before its centre can be clicked.
            grid->scrollTo(last);
            QApplication::processEvents();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(last).center());
        });
        Step("hide_show_1000x1000", [&] {
            window_->hide();
            QApplication::processEvents();
            window_->show();
            // The wait lies inside the measured step, so a window that is slow to show again
            // counts against the time limit.
            if (!QTest::qWaitForWindowExposed(window_.get())) std::fprintf(stderr, "the window was not exposed\n");
        });
        Activate();
        // The picture is thrown away; what counts is the time and memory of rendering the whole
        // window.
        Step("grab_window_1000x1000", [&] { (void)window_->grab(); });
        Step("clear_1000x1000_after_grid_steps", [&] { Click("Button6"); });

        // Back to a small table from the largest one, with the latest strategies.
        SetSizes("5", "5");
        Step("form_5x5_after_1000x1000", [&] { Click("Button1"); });
        Step("fill_5x5", [&] { Click("Button8"); });
        // The latest strategies are those of strategies_1000x1000_k1, so their columns run up to
        // 1000 while the table has only 5.
        Step("evaluate_5x5_with_strategies_of_1000", [&] { Click("Button2"); });
        SetK(2);
        Step("strategies_5x5_k2", [&] { Click("Button4"); });
        Step("evaluate_5x5_k2", [&] { Click("Button2"); }, [&] { return Marked(); });
        SetSizes("1000", "1000");
        Step("form_1000x1000_keeps_texts", [&] { Click("Button1"); });

        Summary();
    }

    // Meaningful only after Run: before the first step slowestMs_ is -1, which would pass the time
    // limit.
    [[nodiscard]] bool WithinLimits() const { return slowestMs_ < kStepLimitMs && PeakResidentMb() < kMemoryLimitMb; }

private:
    std::string slowestStep_;
    double slowestMs_ = -1;
    int steps_ = 0;

    // The :: is needed here and in SetSizes, because the members hide the global helpers of the
    // same name.
    void Click(const char* button) { ::Click(window_.get(), button); }
    void SetSizes(const char* x, const char* y)
    {
        ::SetSizes(window_.get(), QString::fromLatin1(x), QString::fromLatin1(y));
    }
    void SetK(int k) { SetSpin(window_.get(), QString::number(k)); }

    // What an evaluation marked: the current line of the list and the corner cell.
    std::string Marked() const
    {
        // Rows are shown counted from 1, and a list without a current line gives "none". With no
        // current cell in the grid both indexes are -1, so the text read is that of header cell
        // (0, 0).
        const QModelIndex line = List()->currentIndex();
        const QModelIndex corner = Grid()->currentIndex();
        return "line=" + (line.isValid() ? std::to_string(line.row() + 1) : std::string("none")) + " result=\""
             + window_->Table().Cell(corner.column() + 1, corner.row() + 1) + "\"";
    }

    // Cells of the grid's selection, counted by ranges.
    long long SelectedCells() const
    {
        long long cells = 0;
        // A range is counted by its sides, so a fully selected grid in one range gives 1000 * 1000
        // = 1000000 without a visit to each cell. The cast makes the product 64-bit.
        for (const QItemSelectionRange& range : Grid()->selectionModel()->selection())
            cells += static_cast<long long>(range.width()) * range.height();
        return cells;
    }

    QWidget* FocusOrGrid() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : Grid();
    }

    void ClickLastListLine()
    {
        QListView* list = List();
        const int rows = list->model()->rowCount();
        // An empty list has no last line, so the step then does nothing.
        if (rows == 0) return;
        const QModelIndex last = list->model()->index(rows - 1, 0);
        list->scrollTo(last);
        QApplication::processEvents();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(last).center());
    }

    void Activate()
    {
        if (!ActivateWindow()) std::fprintf(stderr, "the window could not be activated\n");
    }

    void Summary() const
    {
        const double peak = PeakResidentMb();
        std::printf("# summary steps=%d slowest_step=%s slowest_ms=%.1f peak_mb=%.1f under_1s=%s under_200mb=%s\n",
                    steps_, slowestStep_.c_str(), slowestMs_, peak, slowestMs_ < kStepLimitMs ? "yes" : "no",
                    peak < kMemoryLimitMb ? "yes" : "no");
    }

    // Runs one step; `after` may add fields that show what the step did.
    void Step(const std::string& name, const std::function<void()>& action,
              const std::function<std::string()>& after = {})
    {
        QString message;
        QTimer watcher;
        // A modal box runs its own event loop inside action(), which does not return until the box
        // is closed. A timer with interval 0 fires in that inner loop too and can press Ok there;
        // without it the step would hang.
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            message = box->text();
            box->button(QMessageBox::Ok)->click();
        });

        QElapsedTimer timer;
        watcher.start();
        timer.start();
        action();
        // Handles what the action left queued, such as repaints, before the time is taken; the
        // watcher still runs, so a box that opens only now is closed as well.
        QApplication::processEvents();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        watcher.stop();

        // A box is recognised by its text. If one step shows several, the last text is the one
        // printed.
        const bool box = !message.isEmpty();
        std::printf("step=%s ms=%.1f rss_mb=%.1f peak_mb=%.1f box=%d lines=%d", name.c_str(), ms, ResidentMb(),
                    PeakResidentMb(), box ? 1 : 0, List()->model()->rowCount());
        if (after) std::printf(" %s", after().c_str());
        if (box) std::printf(" message=\"%s\"", message.toUtf8().constData());
        std::printf("\n");
        // Flushed per step, so the lines so far are kept if a later step crashes or hangs.
        std::fflush(stdout);
        ++steps_;
        // With a start value of -1 the first step is taken whatever its time; among equal times
        // the earliest step stays.
        if (ms > slowestMs_) {
            slowestMs_ = ms;
            slowestStep_ = name;
        }
        // Closing a box can leave the window inactive, and later key steps depend on the focus;
        // this happens after the timing.
        if (box) Activate();
    }

};

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication is constructed, which loads the platform plugin. A value
    // already set in the environment is kept, so the run can also be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpTestApplication();

    // Declared after app, so the window is destroyed first, while the application object still
    // exists.
    Bounds bounds;
    bounds.Run();
    // The exit code reflects time and memory only; refused actions and activation failures are
    // printed but do not change it.
    return bounds.WithinLimits() ? 0 : 1;
}
