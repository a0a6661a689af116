/*
 * Works out one strategy's guaranteed result on each request, storing none.
 */
#include "model_state.h"

#include <algorithm>
#include <stdexcept>

namespace gms {

long double StrategyValues::At(const StrategyNumber& s) const
{
    // Numbering starts at 1, so an empty set always throws.
    if (s < 1 || s > Size()) throw std::out_of_range("StrategyValues::At: no such strategy");
    return GuaranteedResult(numbers_, strategies_.Strategy(s));
}

} // namespace gms
