// The hunter for slow tables: simulated annealing on the cell values of a
// 35 x 35 table, from several starting families, maximising the number of
// nodes a covering search visits for one k.
#pragma once

#include "strategies.h"
#include "variable_table.h"

#include <cstdint>
#include <random>
#include <string>

namespace bench::hunt {

enum class Objective { Current, Previous };

struct Found {
    gms::TValueMatrix table;
    std::uint64_t nodes = 0;
    std::string family;
    std::uint64_t evaluations = 0;
};

// Nodes of the search named by the objective on the table for strategies of size k.
[[nodiscard]] std::uint64_t NodesOf(Objective objective, const gms::TValueMatrix& a, const gms::TStrategyList& list);

// Runs about `seconds` of annealing, split over the starting families, and
// returns the table with the most nodes seen.
[[nodiscard]] Found Hunt(int k, Objective objective, double seconds, std::uint32_t seed);

} // namespace bench::hunt
