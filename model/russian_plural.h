// The Russian plural of a counted noun.
#pragma once

#include <cstdint>
#include <string>

namespace gms {

// The word for a count: CountWord(1, "столбец", "столбца", "столбцов") is
// "столбец", 2..4 (and 22, 103, ...) take the second, 5..20 (and 11..14 in
// any hundred) the third.
[[nodiscard]] std::string CountWord(std::uint64_t count, const char* one, const char* few, const char* many);

} // namespace gms
