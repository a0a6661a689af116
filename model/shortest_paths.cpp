/*
 * Turns a network into a text table by running Dijkstra's algorithm once from each vertex. The
 * links are first collapsed into a sorted map of arcs, and the graph is built straight from that
 * order. All runs share one distance vector, so each must be written out as a row before the next
 * overwrites it. Link ends serve as zero-based indices into Names, and costs must not be negative,
 * as the algorithm requires.
 */
#include "shortest_paths.h"

#include "decimal_text.h"

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace gms {

namespace {

struct ArcCost {
    std::int64_t Cost = 0;
};
using NetworkGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, ArcCost>;

// The arcs of the network, each ordered pair once with the cost of its latest link.
std::map<std::pair<int, int>, std::int64_t> LatestArcs(const Network& network)
{
    // The key order (source, then target) is what later lets the graph be built without sorting.
    std::map<std::pair<int, int>, std::int64_t> arcs;
    for (const Link& link : network.Links) {
        if (link.From == link.To) continue; // a vertex is at distance 0 from itself
        // Assignment replaces an earlier cost, each direction on its own: a two-way link 0-1 of
        // cost 5 followed by a one-way 0 to 1 of cost 7 leaves 1 to 0 at 5.
        arcs[{link.From, link.To}] = link.Cost;
        if (link.TwoWay) arcs[{link.To, link.From}] = link.Cost;
    }
    return arcs;
}

} // namespace

TableFileContent DistanceTable(const Network& network, std::string_view decimalSeparator)
{
    const int n = static_cast<int>(network.Names.size());
    const auto arcs = LatestArcs(network);
    std::vector<std::pair<std::size_t, std::size_t>> ends;
    std::vector<ArcCost> costs;
    ends.reserve(arcs.size());
    costs.reserve(arcs.size());
    for (const auto& [arc, cost] : arcs) { // in order of the source vertex, as the graph wants them
        ends.emplace_back(static_cast<std::size_t>(arc.first), static_cast<std::size_t>(arc.second));
        costs.push_back({cost});
    }
    // ends and costs run in parallel: the cost at position i belongs to the arc at position i.
    const NetworkGraph graph(boost::edges_are_sorted, ends.begin(), ends.end(), costs.begin(), static_cast<std::size_t>(n));

    TableFileContent content;
    auto& cells = content.Cells;
    cells.resize(static_cast<std::size_t>(n) + 1);
    cells[0].reserve(static_cast<std::size_t>(n) + 1);
    cells[0].push_back("X\\Y");
    for (const std::string& name : network.Names) cells[0].push_back(name);

    // The greatest integer marks vertices no path reaches; the same value is given to the search
    // and tested when the row is written.
    constexpr std::int64_t unreached = std::numeric_limits<std::int64_t>::max();
    std::vector<std::int64_t> distance(static_cast<std::size_t>(n));
    for (int source = 0; source < n; ++source) {
        boost::dijkstra_shortest_paths_no_color_map(
            graph, static_cast<std::size_t>(source),
            boost::weight_map(boost::get(&ArcCost::Cost, graph))
                .distance_map(boost::make_iterator_property_map(distance.begin(), boost::get(boost::vertex_index, graph)))
                .distance_inf(unreached));
        auto& row = cells[static_cast<std::size_t>(source) + 1];
        row.reserve(static_cast<std::size_t>(n) + 1);
        row.push_back(network.Names[static_cast<std::size_t>(source)]);
        for (const std::int64_t d : distance)
            row.push_back(d == unreached ? std::string("-")
                                         : DecimalText(std::to_string(d), network.Decimals, decimalSeparator, true));
    }
    return content;
}

} // namespace gms
