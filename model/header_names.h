// The column names by which a CSV file says what it holds.
#pragma once

#include <initializer_list>
#include <string_view>

namespace gms {

// Whether a header field, blanks around left out and Latin letters in any
// case, is one of the names (given in lower case; Russian names match as
// written or with a capital first letter).
[[nodiscard]] bool IsHeaderName(std::string_view field, std::initializer_list<std::string_view> names);

} // namespace gms
