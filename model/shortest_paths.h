// The table of a road network: the shortest-path distance from every vertex
// (the rows, clients) to every vertex (the columns, sites).
#pragma once

#include "network.h"
#include "table_text.h"

#include <string_view>

namespace gms {

// Rows and columns are the network's vertices in their order, named by them
// ("X\Y" in the corner); the cell of row i and column j is the length of the
// shortest path from vertex i to vertex j along the links (a two-way link
// either way, a one-way link only from From to To), 0 from a vertex to
// itself, written exactly with the network's decimals (zeros at the end of
// the fraction left out) and the given decimal separator; "-" when no path
// leads there. A pair given twice counts with its later link.
[[nodiscard]] TableFileContent DistanceTable(const Network& network, std::string_view decimalSeparator);

} // namespace gms
