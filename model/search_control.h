// What a long computation reports while it runs, and how its caller stops it.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

namespace gms {

// The bounds proven so far on the optimal guaranteed result: no strategy
// does better than Low, and some strategy reaches High.
struct SearchProgress {
    long double Low = 0;
    long double High = 0;
    std::uint64_t Nodes = 0;
    // The result is known (Low == High) and the strategies reaching it are
    // being counted.
    bool CountingTies = false;
};

// Shared between the computation's thread and its caller: the caller sets
// Cancel; the computation reads it between search nodes and calls
// OnProgress (on its own thread) whenever its bounds or its work advance.
struct SearchControl {
    std::atomic<bool> Cancel{false};
    std::function<void(const SearchProgress&)> OnProgress;
};

// The computation stopped because its caller asked; nothing was changed.
class SearchCancelled : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "the computation was cancelled"; }
};

} // namespace gms
