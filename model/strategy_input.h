// The inspection field's text read as a strategy of the list.
#pragma once

#include "strategies.h"

#include <string_view>

namespace gms {

// A strategy's number ("12345") or its columns ("2 4", "2, 4", "Y2 Y4"), as
// the strategy's number in the list. Throws ModelError with the student's
// message for anything else, and for a list with no strategies.
[[nodiscard]] StrategyNumber ParseStrategyInput(std::string_view text, const TStrategyList& strategies);

} // namespace gms
