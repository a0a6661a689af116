// Rules every network read from any text keeps, and the rules of the table
// of its shortest paths; shared by the fuzz targets of the network readers.
#pragma once

#include "fuzz_support.h"
#include "network.h"
#include "shortest_paths.h"
#include "variable_table.h"

#include <string_view>

namespace gms::fuzz {

// The largest network whose table is computed on every input (the fuzzer's speed).
inline constexpr std::size_t kLargestTableChecked = 60;

inline void CheckNetwork(const Network& network, std::string_view text)
{
    const auto n = static_cast<int>(network.Names.size());
    if (n < 1 || n > MaxFormSide) Fail("an accepted network has a number of vertices it cannot have", text);
    for (const Link& link : network.Links) {
        if (link.From < 0 || link.From >= n || link.To < 0 || link.To >= n) Fail("a link leads out of the network", text);
        if (link.Cost < 0) Fail("a link has a negative cost", text);
    }
    if (network.Names.size() > kLargestTableChecked) return;
    const TableFileContent table = DistanceTable(network, ",");
    if (table.X() != n || table.Y() != n) Fail("the table of a network is not square over its vertices", text);
    bool twoWay = true;
    for (const Link& link : network.Links) twoWay = twoWay && link.TwoWay;
    for (int i = 1; i <= n; ++i) {
        const auto& row = table.Cells[static_cast<std::size_t>(i)];
        if (row[0] != network.Names[static_cast<std::size_t>(i - 1)] || table.Cells[0][static_cast<std::size_t>(i)] != row[0])
            Fail("a header of the table is not its vertex's name", text);
        if (row[static_cast<std::size_t>(i)] != "0") Fail("a vertex is not at distance 0 from itself", text);
        for (int j = 1; j <= n; ++j) {
            const std::string& cell = row[static_cast<std::size_t>(j)];
            if (cell != "-" && (cell.empty() || cell.find_first_not_of("0123456789,") != std::string::npos))
                Fail("a distance is no plain decimal text", text, cell);
            if (twoWay && cell != table.Cells[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)])
                Fail("distances of two-way links differ by direction", text);
        }
    }
}

} // namespace gms::fuzz
