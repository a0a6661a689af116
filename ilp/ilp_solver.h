// Solving the integer linear program of the table with GLPK's branch and
// bound. The only part of the program that talks to GLPK; the solve runs on
// the calling thread and frees GLPK's per-thread environment when it ends.
#pragma once

#include "ilp_model.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace gms::ilp {

// A look at the branch and bound while it runs. Values are table values.
struct SolverProgress {
    int Nodes = 0;                          // subproblems created so far
    int ActiveNodes = 0;                    // subproblems still open
    std::optional<long double> BestBound;   // no strategy is better than this
    std::optional<long double> Incumbent;   // the best strategy's result found so far
    double Seconds = 0;
};

enum class IlpStatus {
    Optimal,    // proven optimum
    Cancelled,  // stopped by the cancel flag
    TimeLimit,  // stopped by the time limit
    Failed,     // the solver reported a failure (Message says which)
};

struct IlpSolution {
    IlpStatus Status = IlpStatus::Failed;
    bool HasStrategy = false;     // an integer solution was found (proven optimal only with Optimal)
    double Objective = 0;         // z as the solver found it, in the program's scale
    long double F = 0;            // the table value that z stands for
    TStrategy Columns;            // the chosen columns (y[j] = 1), ascending
    long double StrategyValue = 0; // the guaranteed result of Columns on the table's numbers, exactly
    double Seconds = 0;
    int Nodes = 0;
    std::string Message;
};

struct IlpSolveOptions {
    int TimeLimitMs = 0;                                  // 0: none
    std::function<void(const SolverProgress&)> Progress;  // called on the solving thread
    double ProgressIntervalSeconds = 0.1;                 // least time between two progress calls
    const std::atomic<bool>* Cancel = nullptr;            // set to stop the search
    // Extra constraints for the lowest-numbered search: z <= ZAtMost and the fixed y's.
    std::optional<double> ZAtMost;
    std::vector<std::pair<int, bool>> FixedColumns;       // (column, chosen)
};

[[nodiscard]] IlpSolution Solve(const IlpModel& model, const IlpSolveOptions& options = {});

// The lowest-numbered strategy reaching F, found by the program itself:
// with z <= F fixed, for the columns in order each is tried as chosen and
// kept when the program stays feasible. nullopt when cancelled or stopped.
// onColumn(j) is called before column j is tried.
[[nodiscard]] std::optional<TStrategy> LowestNumberedOptimum(const IlpModel& model, long double F,
                                                             const std::atomic<bool>* cancel = nullptr,
                                                             int timeLimitMsPerSolve = 0,
                                                             const std::function<void(int)>& onColumn = {});

} // namespace gms::ilp
