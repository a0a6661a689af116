// One strategy on the numbers: what every part of the program shows of a
// strategy, the optimum and any inspected one alike.
#pragma once

#include "strategies.h"
#include "value_matrix.h"

#include <vector>

namespace gms {

struct TModelState;

struct EvaluatedStrategy {
    StrategyNumber Number = 0;           // 1..S
    TStrategy Columns;                   // ascending column numbers
    std::vector<long double> RowValues;  // RowValues[r - 1]: least value of row r among the columns
    long double Result = 0;              // the guaranteed result: the greatest row value
    std::vector<int> DecidingRows;       // rows (1-based, ascending) whose row value equals the result
};

// Strategy `number` with the given columns on every row of `numbers`: O(N * k).
// Needs a row and a column, and columns within the numbers.
[[nodiscard]] EvaluatedStrategy EvaluateStrategy(const ValueMatrix& numbers, StrategyNumber number, TStrategy columns);

// Strategy `number` of `strategies` on `numbers`. Throws std::out_of_range
// for a number outside 1..S or columns beyond the numbers.
[[nodiscard]] EvaluatedStrategy InspectStrategy(const ValueMatrix& numbers, const TStrategyList& strategies,
                                                const StrategyNumber& number);
// The same on the numbers kept by the latest computation; ModelError when
// there is none (no computation since the strategies were built).
[[nodiscard]] EvaluatedStrategy InspectStrategy(const TModelState& state, const StrategyNumber& number);

} // namespace gms
