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
[[nodiscard]] std::string ExactText(const IlpCase& exact, std::string_view separator);

// In place of ExactText while the program still seeks its optimum.
[[nodiscard]] std::string ExactSoughtText();
// A rebuild of the model that ended without a new model (the search cancelled or failed).
[[nodiscard]] std::string RebuildStoppedText();

// One line about the running search.
[[nodiscard]] std::string ProgressText(const SolverProgress& progress, std::string_view separator);

// The search for the lowest-numbered optimum through the program itself.
struct LowestSearch {
    bool Tried = false;
    std::optional<TStrategy> Found; // nullopt when it was stopped
};

// The solver's answer and how it compares with the program's optimum, with
// the lowest-numbered strategy the program finds with z <= F fixed.
[[nodiscard]] std::string ResultText(const IlpSolution& solution, const IlpCase& exact, const LowestSearch& lowest,
                                     std::string_view separator);

// Whether the solver's strategy differs from the program's with the same value.
[[nodiscard]] bool SameValueOtherStrategy(const IlpSolution& solution, const IlpCase& exact);

} // namespace gms::ilp
