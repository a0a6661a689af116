/*
 * Computes a strategy's value on each row and its guaranteed result. Both InspectStrategy
 * overloads end in EvaluateStrategy: the one on the model state turns absent results or a bad
 * number into messages for the user, then calls the one that looks the columns up by number.
 * EvaluateStrategy checks nothing itself.
 */
#include "evaluated_strategy.h"

#include "model_error.h"
#include "model_state.h"
#include "number_text.h"

#include <algorithm>
#include <stdexcept>

namespace gms {

EvaluatedStrategy EvaluateStrategy(const ValueMatrix& numbers, StrategyNumber number, TStrategy columns)
{
    EvaluatedStrategy strategy;
    strategy.Number = std::move(number);
    strategy.Columns = std::move(columns);
    strategy.RowValues.reserve(static_cast<std::size_t>(numbers.Rows()));
    for (int r = 1; r <= numbers.Rows(); ++r) strategy.RowValues.push_back(RowValue(numbers, r, strategy.Columns));
    // Needs at least one row: on an empty list max_element returns end(), which must not be
    // dereferenced.
    strategy.Result = *std::max_element(strategy.RowValues.begin(), strategy.RowValues.end());
    // Exact comparison is enough, since Result is a copy of one of these values: 3, 5, 5 give
    // Result 5 and rows 2 and 3.
    for (int r = 1; r <= numbers.Rows(); ++r)
        if (strategy.RowValues[static_cast<std::size_t>(r - 1)] == strategy.Result) strategy.DecidingRows.push_back(r);
    return strategy;
}

EvaluatedStrategy InspectStrategy(const ValueMatrix& numbers, const TStrategyList& strategies,
                                  const StrategyNumber& number)
{
    if (number < 1 || number > strategies.Count()) throw std::out_of_range("InspectStrategy: no such strategy");
    if (strategies.M() > numbers.Columns() || numbers.Rows() < 1)
        throw std::out_of_range("InspectStrategy: the strategies do not fit the numbers");
    return EvaluateStrategy(numbers, number, strategies.Strategy(number));
}

EvaluatedStrategy InspectStrategy(const TModelState& state, const StrategyNumber& number)
{
    // Kept values whose count differs from the strategies' do not belong to this list.
    if (state.Values.Empty() || state.Values.Size() != state.Strategies.Count())
        throw ModelError("Нет результатов расчёта: нажмите «Расчитать пример»");
    if (number < 1 || number > state.Strategies.Count())
        throw ModelError("Стратегии № " + NumberText(number) + " нет: номера стратегий от 1 до "
                         + NumberText(state.Strategies.Count()));
    return InspectStrategy(state.Values.Numbers(), state.Strategies, number);
}

} // namespace gms
