/*
 * Picks the form from the last two digits, testing 11..14 first: 111 takes the third, 121 the
 * first.
 */
#include "russian_plural.h"

namespace gms {

std::string CountWord(std::uint64_t count, const char* one, const char* few, const char* many)
{
    const std::uint64_t lastTwo = count % 100;
    const std::uint64_t last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return many;
    if (last == 1) return one;
    if (last >= 2 && last <= 4) return few;
    return many;
}

} // namespace gms
