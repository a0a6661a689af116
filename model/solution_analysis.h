// The solution explained: any strategy inspected on the numbers of the latest
// computation (its row values, its guaranteed result, the rows that decide
// it), the strategies that tie with the optimum, and the texts of the
// solution panel.
#pragma once

#include "search_control.h"
#include "strategies.h"
#include "table_names.h"
#include "tie_search.h"
#include "variable_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gms {

struct TModelState;

// One strategy on the kept numbers.
struct TStrategyInspection {
    StrategyNumber Number = 0;           // 1..S
    TStrategy Columns;                   // ascending column numbers
    std::vector<long double> RowValues;  // RowValues[r - 1]: least value of row r among the columns
    long double Result = 0;              // the guaranteed result: the greatest row value
    std::vector<int> DecidingRows;       // rows (1-based, ascending) whose row value equals the result
};

// Strategy `number` of `strategies` on `numbers`: O(N * k). Throws
// std::out_of_range for a number outside 1..S or columns beyond the numbers.
[[nodiscard]] TStrategyInspection InspectStrategy(const ValueMatrix& numbers, const TStrategyList& strategies,
                                                  const StrategyNumber& number);
// The same on the numbers kept by the latest computation; ModelError when
// there is none (no computation since the strategies were built).
[[nodiscard]] TStrategyInspection InspectStrategy(const TModelState& state, const StrategyNumber& number);

// The optimal strategy of the latest computation explained.
struct TSolutionAnalysis {
    StrategyNumber StrategyCount = 0;    // S
    TStrategyInspection Optimum;
    TTies Ties;
    TTableNames Names;                   // what the texts call the table's rows and columns (set by the caller)
};

// From the numbers kept by the latest computation and the optimal strategy's
// number that it returned. ModelError when nothing is kept.
[[nodiscard]] TSolutionAnalysis AnalyseSolution(const TModelState& state, const StrategyNumber& optimalNumber);
// The same with the ties found already (by the computation's own thread).
[[nodiscard]] TSolutionAnalysis AnalyseSolution(const TModelState& state, const StrategyNumber& optimalNumber,
                                                TTies ties);

// The inspection field's text: a strategy's number ("12345") or its columns
// ("2 4", "2, 4", "Y2 Y4"), as the strategy's number in the list. Throws
// ModelError with the student's message for anything else.
[[nodiscard]] StrategyNumber ParseStrategyInput(std::string_view text, const TStrategyList& strategies);

// Texts of the solution panel.

// A long computation's progress: the bounds proven so far and the nodes searched.
[[nodiscard]] std::string SearchProgressText(const SearchProgress& progress, std::string_view decimalSeparator);
// What a cancelled computation leaves.
[[nodiscard]] std::string SearchCancelledText();

// Before any computation: what to do next.
[[nodiscard]] std::string SolutionHintText();
// The optimal strategy, its result, the deciding rows and the ties.
// Rows and columns are called by the analysis' names; with names of their
// own the listed ties also name their columns.
[[nodiscard]] std::string SolutionText(const TSolutionAnalysis& analysis, std::string_view decimalSeparator);
// How many of the tying strategies' numbers the solution text names.
inline constexpr std::size_t TiesShownInText = 5;
// Every listed tying strategy, one a line, the chosen one marked:
// "№ 2 — Y1, Y2, Y4 (выбрана)"; a last line when the list is not all of them.
[[nodiscard]] std::string TiesListText(const TSolutionAnalysis& analysis, const TStrategyList& strategies);
// Why the strategy list selects no line for the optimum: the list is empty,
// or shorter than the optimum's number ("номер 26 693 103 — за пределами
// списка из 29 999 строк").
[[nodiscard]] std::string OutOfListText(const StrategyNumber& number, std::uint64_t listedLines);
// The note shown above the last solution once the table has changed.
[[nodiscard]] std::string OutOfDateText();
// The note shown above the last solution once the strategies are built again.
[[nodiscard]] std::string StrategiesRebuiltText();
// The inspection field's hint and the answer to an inspection before any computation.
[[nodiscard]] std::string InspectPromptText();
// An inspected strategy compared with the optimum.
[[nodiscard]] std::string InspectionText(const TStrategyInspection& inspected, const TSolutionAnalysis& analysis,
                                         std::string_view decimalSeparator);

// One row of the comparison of an inspected strategy's row values with the
// optimum's; a value that decides its strategy's result carries the mark.
struct TRowComparison {
    std::string Row;             // "X3", or the row's own name
    std::string Inspected;       // the inspected strategy's row value, "9 ◄" when it decides
    std::string Optimum;         // the optimal strategy's row value
    bool DecidesInspected = false;
    bool DecidesOptimum = false;
};
[[nodiscard]] std::vector<TRowComparison> CompareRows(const TStrategyInspection& inspected,
                                                      const TStrategyInspection& optimum,
                                                      std::string_view decimalSeparator,
                                                      const TTableNames& names = TTableNames());
// The comparison's column titles: "Строка", "№ 3", "№ 6 (оптимум)".
[[nodiscard]] std::vector<std::string> CompareRowsHeader(const TStrategyInspection& inspected,
                                                         const TStrategyInspection& optimum);
// What the mark means.
[[nodiscard]] std::string CompareRowsNote();

// "Y2, Y4", or the columns' own names
[[nodiscard]] std::string ColumnNames(const TStrategy& columns, const TTableNames& names = TTableNames());

} // namespace gms
