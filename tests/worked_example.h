// The course's worked example: the first automatic fill after program start
// of a side x side table (5 x 5 in the example), with the strategies of k
// columns built. Its optimum at k = 2 is strategy 6 (Y2, Y4) with the result 9.
#pragma once

#include "auto_fill.h"
#include "model_state.h"
#include "strategies.h"
#include "variable_table.h"

#include <string>

namespace gms::test_support {

struct WorkedExample {
    TVariableTable table;
    TModelState state;
    RandomState random;

    // k = 0: the table only, no strategies built.
    explicit WorkedExample(int side = 5, int k = 0)
    {
        const std::string text = std::to_string(side);
        FormTable(table, state, text, text);
        FillTable(table, random);
        if (k > 0) (void)BuildStrategies(state, text, text, k);
    }
};

} // namespace gms::test_support
