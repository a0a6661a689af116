// The texts that show the solver's work beside the program's own optimum.
#pragma once

#include "ilp_model.h"
#include "ilp_solver.h"

#include <optional>
#include <string>
#include <string_view>

namespace gms::ilp {

// "{2, 4}"
[[nodiscard]] std::string StrategySetText(const TStrategy& columns);

// The program's exact optimum: "Программа (точный поиск): B = 6, стратегия {2, 4}; V = 9."
[[nodiscard]] std::string ExactText(const TIlpCase& exact, std::string_view separator);

// One line about the running search.
[[nodiscard]] std::string ProgressText(const TIlpProgress& progress, std::string_view separator);

// The solver's answer and how it compares with the program's optimum;
// `lowest` is the strategy the program itself finds with z <= F fixed, when
// that search ran to the end.
[[nodiscard]] std::string ResultText(const TIlpSolution& solution, const TIlpCase& exact,
                                     const std::optional<TStrategy>& lowest, std::string_view separator);

// Whether the solver's strategy differs from the program's with the same value.
[[nodiscard]] bool SameValueOtherStrategy(const TIlpSolution& solution, const TIlpCase& exact);

} // namespace gms::ilp
