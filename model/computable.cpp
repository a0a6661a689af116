/*
 * Guards calculations by throwing ModelError with a message for the student. RequireComputable
 * starts with RequireStrategies, so missing strategies are reported before wrong table sizes.
 */
#include "computable.h"

#include "model_error.h"
#include "model_state.h"

#include <string>

namespace gms {

void RequireStrategies(const TStrategyList& strategies)
{
    if (!strategies.Empty()) return;
    // K is 0 until strategies are built; an empty list with K above 0 means K exceeds their column
    // count.
    if (strategies.K() == 0)
        throw ModelError("Стратегии ещё не рассчитаны: задайте число стратегий и нажмите «Расчитать Стратегии»");
    throw ModelError("Нет ни одной стратегии: число стратегий " + std::to_string(strategies.K())
                     + " больше числа столбцов y = " + std::to_string(strategies.M()));
}

void RequireComputable(const TModelState& state)
{
    RequireStrategies(state.Strategies);
    if (state.N < 1 || state.N > MaxTableSide || state.M < 1 || state.M > MaxTableSide)
        throw ModelError("Расчёт возможен для таблицы от 1 до " + std::to_string(MaxTableSide) + " строк и от 1 до "
                         + std::to_string(MaxTableSide) + " столбцов, а задано x = " + std::to_string(state.N)
                         + ", y = " + std::to_string(state.M));
    // Strategies for 5 columns are refused on a table of 4, but strategies for 4 pass on a table
    // of 5.
    if (state.Strategies.M() > state.M)
        throw ModelError("Стратегии рассчитаны для y = " + std::to_string(state.Strategies.M()) + ", а в таблице y = "
                         + std::to_string(state.M) + ": рассчитайте стратегии заново");
}

} // namespace gms
