// Strategy numbers and counts: exact at any size. C(M, k) outgrows 64 bits
// beyond about 60 columns at k = 10 (C(1000, 10) has 24 digits), so numbers
// are GMP integers; the search itself works on column sets, never on numbers.
#pragma once

#include <gmpxx.h>

#include <string>

namespace gms {

using StrategyNumber = mpz_class;

// The decimal digits, a minus sign before a negative number.
[[nodiscard]] inline std::string NumberText(const StrategyNumber& number) { return number.get_str(10); }

} // namespace gms
