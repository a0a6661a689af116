// The covering search as it was before the node budget, the dominance rule
// and the flat memo, with a count of its nodes: the benchmark's baseline.
#pragma once

#include "strategies.h"
#include "variable_table.h"

#include <cstdint>

namespace bench::previous {

struct PreviousResult {
    std::uint64_t B = 0;
    gms::TStrategy Columns;
    long double V = 0;
    std::uint64_t nodes = 0; // calls of the covering search
};

[[nodiscard]] PreviousResult PreviousFindOptimalStrategy(const gms::ValueMatrix& numbers,
                                                         const gms::TStrategyList& strategies);

} // namespace bench::previous
