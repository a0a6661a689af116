/*
 * Runs the whole computation on one table: opening it fills table and state, listing the
 * strategies works on that state, and the evaluation needs both, so the three calls must keep
 * their order.
 */
#include "problem_solution.h"

#include "model_state.h"
#include "strategies.h"
#include "table_names.h"
#include "variable_table.h"

#include <algorithm>

namespace gms {

std::string DecimalSeparatorOf(const TableFileContent& content)
{
    for (std::size_t r = 1; r < content.Cells.size(); ++r) {
        // The header row and the first column are left out because names may contain commas. Each
        // row needs at least one cell, as begin() + 1 is formed unconditionally.
        const auto& row = content.Cells[r];
        if (std::any_of(row.begin() + 1, row.end(),
                        [](const std::string& cell) { return cell.find(',') != std::string::npos; }))
            return ",";
    }
    return ".";
}

ProblemSolution SolveProblemTable(const TableFileContent& content, int k)
{
    // Checked before anything is opened, so the message can state both k and the number of
    // columns.
    if (k < 1 || k > content.Y())
        throw ModelError("число центров k = " + std::to_string(k) + ", а столбцов в таблице "
                         + std::to_string(content.Y()) + ": k должно быть от 1 до числа столбцов");
    TVariableTable table;
    TModelState state;
    OpenTable(table, state, content);
    (void)BuildStrategies(state, std::to_string(content.X()), std::to_string(content.Y()), k);
    ProblemSolution solution;
    solution.DecimalSeparator = DecimalSeparatorOf(content);
    solution.Example = EvaluateExample(table, state, solution.DecimalSeparator);
    return solution;
}

} // namespace gms
