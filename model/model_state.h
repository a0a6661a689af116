// The program-wide model state: sizes, the latest strategies and the values
// of the latest evaluation. One per program run, passed by reference.
#pragma once

#include "strategies.h"
#include "variable_table.h"


namespace gms {

// The guaranteed result of every strategy of the latest evaluation, computed
// on demand from the numbers that evaluation read.
class StrategyValues {
public:
    StrategyValues() = default;
    StrategyValues(TStrategyList strategies, ValueMatrix numbers)
        : strategies_(strategies), numbers_(std::move(numbers)) {}

    [[nodiscard]] const StrategyNumber& Size() const noexcept { return strategies_.Count(); }
    [[nodiscard]] bool Empty() const noexcept { return Size() == 0; }
    // Values[s], s = 1..Size(): max over rows of the least value among the strategy's columns.
    [[nodiscard]] long double At(const StrategyNumber& s) const;
    [[nodiscard]] const ValueMatrix& Numbers() const noexcept { return numbers_; }

private:
    TStrategyList strategies_;
    ValueMatrix numbers_;
};

struct TModelState {
    int N = 0;
    int M = 0;
    int k = 0;
    TStrategyList Strategies;
    StrategyValues Values;
};

} // namespace gms
