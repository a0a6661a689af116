/*
 * Runs SolveExample on a separate thread and hands its outcome back through a Shared block that
 * this object and the thread's function both own. The mutex guards the progress and the outcome,
 * but the search reads the numbers and strategies without it, so they may be taken only after it
 * has ended. The order is Start, then Ended or a true WaitFor, then Cancelled, and TakeResult when
 * that is false.
 */
#include "background_search.h"

#include <QDeadlineTimer>
#include <QThread>

BackgroundSearch::BackgroundSearch(gms::ValueMatrix numbers, gms::TStrategyList strategies, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>())
{
    shared_->numbers = std::move(numbers);
    shared_->strategies = std::move(strategies);
    // A raw pointer, because the callback is stored inside the same Shared: a shared_ptr here
    // would be a cycle that never frees it.
    shared_->control.OnProgress = [shared = shared_.get()](const gms::SearchProgress& progress) {
        const std::lock_guard lock(shared->mutex);
        shared->progress = progress;
    };
}

BackgroundSearch::~BackgroundSearch()
{
    if (!thread_) return;
    // Cancel only raises a flag; the wait is needed because a QThread must not be deleted while it
    // runs.
    Cancel();
    thread_->wait();
    delete thread_;
}

void BackgroundSearch::Start()
{
    thread_ = QThread::create([shared = shared_] {
        try {
            gms::TExampleResult result = gms::SolveExample(shared->numbers, shared->strategies, &shared->control);
            const std::lock_guard lock(shared->mutex);
            shared->result = std::move(result);
        } catch (const gms::SearchCancelled&) {
            const std::lock_guard lock(shared->mutex);
            shared->cancelled = true;
        } catch (...) {
            const std::lock_guard lock(shared->mutex);
            shared->error = std::current_exception();
        }
    });
    connect(thread_, &QThread::finished, this, &BackgroundSearch::Ended, Qt::QueuedConnection);
    thread_->start();
}

bool BackgroundSearch::WaitFor(int milliseconds) { return thread_ && thread_->wait(QDeadlineTimer(milliseconds)); }

void BackgroundSearch::Cancel() { shared_->control.Cancel = true; }

gms::SearchProgress BackgroundSearch::Progress() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->progress;
}

bool BackgroundSearch::Cancelled() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->cancelled;
}

gms::TExampleResult BackgroundSearch::TakeResult()
{
    const std::lock_guard lock(shared_->mutex);
    if (shared_->error) std::rethrow_exception(shared_->error);
    // Moves the result out, so it can be taken once.
    return std::move(*shared_->result);
}

gms::ValueMatrix BackgroundSearch::TakeNumbers()
{
    const std::lock_guard lock(shared_->mutex);
    return std::move(shared_->numbers);
}
