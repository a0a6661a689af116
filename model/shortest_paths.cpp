#include "shortest_paths.h"

#include "decimal_text.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace gms {

namespace {

using TGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                     boost::property<boost::edge_weight_t, std::int64_t>>;

// The arcs of the network, each ordered pair once with the cost of its latest link.
std::map<std::pair<int, int>, std::int64_t> LatestArcs(const TNetwork& network)
{
    std::map<std::pair<int, int>, std::int64_t> arcs;
    for (const TLink& link : network.Links) {
        if (link.From == link.To) continue; // a vertex is at distance 0 from itself
        arcs[{link.From, link.To}] = link.Cost;
        if (link.TwoWay) arcs[{link.To, link.From}] = link.Cost;
    }
    return arcs;
}

} // namespace

TTableFileContent DistanceTable(const TNetwork& network, std::string_view decimalSeparator)
{
    const int n = static_cast<int>(network.Names.size());
    TGraph graph(static_cast<std::size_t>(n));
    for (const auto& [arc, cost] : LatestArcs(network))
        boost::add_edge(static_cast<std::size_t>(arc.first), static_cast<std::size_t>(arc.second), cost, graph);

    TTableFileContent content;
    auto& cells = content.Cells;
    cells.resize(static_cast<std::size_t>(n) + 1);
    cells[0].reserve(static_cast<std::size_t>(n) + 1);
    cells[0].push_back("X\\Y");
    for (const std::string& name : network.Names) cells[0].push_back(name);

    constexpr std::int64_t unreached = std::numeric_limits<std::int64_t>::max();
    std::vector<std::int64_t> distance(static_cast<std::size_t>(n));
    for (int source = 0; source < n; ++source) {
        boost::dijkstra_shortest_paths(
            graph, static_cast<std::size_t>(source),
            boost::distance_map(boost::make_iterator_property_map(distance.begin(),
                                                                  boost::get(boost::vertex_index, graph)))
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
