// The costs of a network's links as they are read: each with the line it
// stands on, all brought to the finest decimals among them at the end.
#pragma once

#include "decimal_text.h"
#include "network.h"

#include <string_view>
#include <vector>

namespace gms {

class NetworkCosts {
public:
    // Reads the cost text of the link just added to the network (a link per
    // call, in order). Throws TableFileError on `line` for a text that is
    // no number and for a negative cost.
    void Add(std::string_view text, int line);
    // Writes the costs into the network's links in units of its decimals.
    // Throws TableFileError for a cost too large to add up exactly.
    void WriteInto(Network& network) const;

private:
    struct LinkCost {
        Decimal Value;
        int Line;
    };
    std::vector<LinkCost> costs_;
    int decimals_ = 0;
};

} // namespace gms
