// Whether a table can be computed: the one rule that the evaluation, the
// integer program and the inspection field apply, with the student's words
// for what is missing.
#pragma once

#include "strategies.h"

namespace gms {

struct TModelState;

// Strategies to compute with: built (ModelError "Стратегии ещё не
// рассчитаны…") and not empty (none when k is greater than their y).
void RequireStrategies(const TStrategyList& strategies);

// The strategies as above, 1..MaxTableSide rows and columns, and strategies
// built for no more columns than the table has. Throws ModelError saying why not.
void RequireComputable(const TModelState& state);

} // namespace gms
