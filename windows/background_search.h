// "Расчитать пример"'s search (SolveExample) on a thread of its own: the
// optimal strategy and its ties, from numbers the window has read, while the window stays
// responsive. The window shows its progress and may cancel it; a cancelled
// search leaves nothing behind.
#pragma once

#include "evaluation.h"
#include "search_control.h"

#include <QObject>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

class BackgroundSearch : public QObject {
    Q_OBJECT
public:
    BackgroundSearch(gms::ValueMatrix numbers, gms::TStrategyList strategies, QObject* parent = nullptr);
    // Cancels the search and waits for its thread.
    ~BackgroundSearch() override;

    void Start();
    // Waits at most `milliseconds` for the search to end; true when it has.
    bool WaitFor(int milliseconds);
    void Cancel();

    // What the search has proven so far (any thread may have reported it).
    [[nodiscard]] gms::SearchProgress Progress() const;

    // Once ended: cancelled, failed (the error rethrown by TakeResult) or done.
    [[nodiscard]] bool Cancelled() const;
    // The optimum with its ties; rethrows the search's error.
    [[nodiscard]] gms::TExampleResult TakeResult();
    [[nodiscard]] gms::ValueMatrix TakeNumbers();

signals:
    // The search has ended (sent to the window's thread).
    void Ended();

private:
    struct Shared {
        gms::ValueMatrix numbers;
        gms::TStrategyList strategies;
        gms::SearchControl control;
        mutable std::mutex mutex;
        gms::SearchProgress progress;
        std::optional<gms::TExampleResult> result;
        std::exception_ptr error;
        bool cancelled = false;
    };
    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
};
