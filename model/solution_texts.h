// The texts of the solution panel: the optimum of a computation explained
// with its ties, any strategy compared with it, and the hints and notes
// around them.
#pragma once

#include "evaluated_strategy.h"
#include "evaluation.h"
#include "search_control.h"
#include "table_names.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gms {

// A long computation's progress: the bounds proven so far and the nodes searched.
[[nodiscard]] std::string SearchProgressText(const SearchProgress& progress, std::string_view decimalSeparator);
// What a cancelled computation leaves.
[[nodiscard]] std::string SearchCancelledText();

// Before any computation: what to do next.
[[nodiscard]] std::string SolutionHintText();
// The optimal strategy, its result, the deciding rows and the ties.
// Rows and columns are called by the result's names; with names of their
// own the listed ties also name their columns.
[[nodiscard]] std::string SolutionText(const TExampleResult& solution, std::string_view decimalSeparator);
// How many of the tying strategies' numbers the solution text names.
inline constexpr std::size_t TiesShownInText = 5;
// Every listed tying strategy, one a line, the chosen one marked:
// "№ 2 — Y1, Y2, Y4 (выбрана)"; a last line when the list is not all of them.
[[nodiscard]] std::string TiesListText(const TExampleResult& solution);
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
[[nodiscard]] std::string InspectionText(const EvaluatedStrategy& inspected, const TExampleResult& solution,
                                         std::string_view decimalSeparator);

// One row of the comparison of an inspected strategy's row values with the
// optimum's; a value that decides its strategy's result carries the mark.
struct RowComparison {
    std::string Row;             // "X3", or the row's own name
    std::string Inspected;       // the inspected strategy's row value, "9 ◄" when it decides
    std::string Optimum;         // the optimal strategy's row value
    bool DecidesInspected = false;
    bool DecidesOptimum = false;
};
[[nodiscard]] std::vector<RowComparison> CompareRows(const EvaluatedStrategy& inspected,
                                                      const EvaluatedStrategy& optimum,
                                                      std::string_view decimalSeparator,
                                                      const RowColumnNames& names = RowColumnNames());
// The comparison's column titles: "Строка", "№ 3", "№ 6 (оптимум)".
[[nodiscard]] std::vector<std::string> CompareRowsHeader(const EvaluatedStrategy& inspected,
                                                         const EvaluatedStrategy& optimum);
// What the mark means.
[[nodiscard]] std::string CompareRowsNote();

// "Y2, Y4", or the columns' own names
[[nodiscard]] std::string ColumnNames(const TStrategy& columns, const RowColumnNames& names = RowColumnNames());

// What the panel shows of a computation: the solution's text (with why the
// list selects no line when it has none for the optimum) and the list of the
// tying strategies, empty when no other strategy ties.
struct SolutionView {
    std::string Text;
    std::string Ties;
};
[[nodiscard]] SolutionView AnalyseSolution(const TExampleResult& solution, std::uint64_t listedLines,
                                           std::string_view decimalSeparator);

// What the panel shows of an inspected strategy beside the optimum.
struct InspectionView {
    std::string Text;
    std::vector<std::string> Header;
    std::vector<RowComparison> Rows;
    std::string Note;
};
[[nodiscard]] InspectionView CompareWithOptimum(const EvaluatedStrategy& inspected, const TExampleResult& solution,
                                                std::string_view decimalSeparator);

} // namespace gms
