// OR-Library graphs: any text either gives a network of 1..1000 vertices with
// links inside it and costs of at least 0 (whose table is square, named by
// the vertices, 0 on the diagonal and symmetric) or a TableFileError with a
// reason.
#include "network_checks.h"
#include "or_library_graph.h"
#include "table_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const gms::Network network = gms::NetworkFromOrLibrary(text);
        if (!network.Centres) gms::fuzz::Fail("an OR-Library graph without its p", text);
        gms::fuzz::CheckNetwork(network, text);
    } catch (const gms::TableFileError& error) {
        if (error.Reason().empty() || error.Line() < 0) gms::fuzz::Fail("a refused graph has no reason", text);
    }
    return 0;
}
