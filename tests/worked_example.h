// The worked example's table: 5 x 5, as the program's first automatic fill
// after start leaves it (strategy {2, 4} with V = 9 at k = 2).
#pragma once

#include "auto_fill.h"
#include "model_state.h"
#include "variable_table.h"

namespace gms::testing {

inline void FormWorkedExample(TVariableTable& table, TModelState& state)
{
    RandomState first;
    FormTable(table, state, "5", "5");
    FillTable(table, first);
}

} // namespace gms::testing
