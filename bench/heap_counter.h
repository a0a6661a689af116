// Heap accounting of the benchmark program: the global operator new and
// delete are replaced (heap_counter.cpp) so that every allocation made by the
// program, the model library included, is counted in requested bytes.
//
// The benchmark is single-threaded; the counters are plain variables.
#pragma once

#include <cstddef>

namespace bench::heap {

// Bytes currently allocated through operator new and not yet deleted.
[[nodiscard]] std::size_t Current() noexcept;

// The highest Current() since the last ResetPeak().
[[nodiscard]] std::size_t Peak() noexcept;

// Starts a new peak window at the current level.
void ResetPeak() noexcept;

// Measures the heap added by one piece of work: the peak above the level at
// construction.
class PeakWindow {
public:
    PeakWindow() noexcept : baseline_(Current()) { ResetPeak(); }
    [[nodiscard]] std::size_t AddedPeak() const noexcept
    {
        const std::size_t peak = Peak();
        return peak > baseline_ ? peak - baseline_ : 0;
    }

private:
    std::size_t baseline_;
};

} // namespace bench::heap
