/*
 * Ends error texts with a full stop where the last byte calls for one.
 */
#include "model_error.h"

namespace gms {

std::string MessageForErrorBox(std::string_view message)
{
    std::string result(message);
    // Compared unsigned, since a non-ASCII byte may be negative as plain char.
    if (!result.empty() && static_cast<unsigned char>(result.back()) > static_cast<unsigned char>('.'))
        result += '.';
    return result;
}

} // namespace gms
