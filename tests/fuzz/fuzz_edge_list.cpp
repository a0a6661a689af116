// Edge lists: any text, with links one-way or two-way by default (the first
// byte's lowest bit), either gives a network of 1..1000 named vertices with
// links inside it and costs of at least 0 (whose table is square, named by
// the vertices and 0 on the diagonal) or a TableFileError with a reason.
#include "edge_list.h"
#include "network_checks.h"
#include "table_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const bool directed = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        const gms::Network network = gms::NetworkFromEdgeList(text, directed);
        for (const std::string& name : network.Names)
            if (name.empty()) gms::fuzz::Fail("a vertex without a name", text);
        gms::fuzz::CheckNetwork(network, text);
    } catch (const gms::TableFileError& error) {
        if (error.Reason().empty() || error.Line() < 0) gms::fuzz::Fail("a refused edge list has no reason", text);
    }
    return 0;
}
