// The hunter for slow tables: simulated annealing on the cell values of a
// 35 x 35 table, from several starting families, maximising the number of
// nodes a covering search visits for one k.
#pragma once

#include "strategies.h"
#include "variable_table.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench::hunt {

// Nodes: the search's nodes; Time: its processor time (the least of three
// runs), which weighs nodes of different cost by what they cost.
enum class Objective { Nodes, Time };

struct Found {
    gms::ValueMatrix table;
    std::uint64_t nodes = 0; // the objective's measure: nodes or nanoseconds
    std::string family;
    std::uint64_t evaluations = 0;
};

// The objective's measure of the table for strategies of size k.
[[nodiscard]] std::uint64_t NodesOf(Objective objective, const gms::ValueMatrix& a, const gms::TStrategyList& list);

// Runs about `seconds` of annealing, split over the starting families, and
// returns the table with the highest measure seen. With `kept` tables (35 x 35
// whole numbers, such as earlier hunts' results), the one that measures
// highest is a fourth start, annealed by swapping cells.
[[nodiscard]] Found Hunt(int k, Objective objective, double seconds, std::uint32_t seed,
                         const std::vector<gms::ValueMatrix>& kept = {});

} // namespace bench::hunt
