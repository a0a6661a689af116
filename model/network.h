// A road network as read from a file: named vertices and links with exact costs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gms {

// A link from vertex From to vertex To (indices into Network::Names), its
// cost in units of 10^-Network::Decimals; a two-way link may also be taken
// from To to From.
struct Link {
    int From = 0;
    int To = 0;
    std::int64_t Cost = 0;
    bool TwoWay = true;
};

struct Network {
    std::vector<std::string> Names;
    // In the order of the file; when the same pair is given twice the later link wins.
    std::vector<Link> Links;
    // The digits after the decimal mark of every cost.
    int Decimals = 0;
    // The number of centres the file asks for, when it names one.
    std::optional<int> Centres;
};

} // namespace gms
