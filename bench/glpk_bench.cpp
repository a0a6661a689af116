/*
 * Solves a table's integer program with GLPK and turns the outcome into text fields for the
 * bench's output. GlpkFields builds the model, solves it within the time limit, compares the
 * answer with the exact search's V and adds the case to one tally shared by the whole process.
 * GlpkSummaryFields reads that tally, so it belongs after the last case. The tally has no lock, so
 * the calls must not run in parallel.
 */
#include "glpk_bench.h"

#include "ilp_model.h"
#include "ilp_solver.h"
#include "number_text.h"
#include "strategies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace bench {

namespace {

struct Tally {
    int cases = 0;
    int optimal = 0;
    int disagreements = 0;
    double worstRatio = 0;
};

Tally& Totals()
{
    static Tally tally;
    return tally;
}

} // namespace

int GlpkTimeLimitMs()
{
    const char* text = std::getenv("GMS_BENCH_GLPK_MS");
    if (!text || !*text) return 5000;
    // Text that is no number gives 0, and a negative limit is raised to 0.
    return std::max(0, std::atoi(text));
}

std::string GlpkFields(const gms::ValueMatrix& numbers, int k, long double V, double exactUs, int timeLimitMs)
{
    const gms::ilp::IlpModel model(numbers, k);
    gms::ilp::IlpSolveOptions options;
    options.TimeLimitMs = timeLimitMs;
    const gms::ilp::IlpSolution solution = gms::ilp::Solve(model, options);

    const char* status = "failed";
    switch (solution.Status) {
    case gms::ilp::IlpStatus::Optimal: status = "optimal"; break;
    case gms::ilp::IlpStatus::TimeLimit: status = "time_limit"; break;
    case gms::ilp::IlpStatus::Cancelled: status = "cancelled"; break;
    case gms::ilp::IlpStatus::Failed: status = "failed"; break;
    }
    const double us = solution.Seconds * 1e6;
    const bool proven = solution.Status == gms::ilp::IlpStatus::Optimal;
    // Both the solver's F and the value of its strategy must equal V exactly. A solve that was
    // stopped early counts neither as agreement nor as disagreement.
    const bool agree = proven && solution.F == V && solution.StrategyValue == V;
    Tally& tally = Totals();
    ++tally.cases;
    if (proven) ++tally.optimal;
    if (proven && !agree) ++tally.disagreements;
    // Without a positive exact time there is no ratio: the field shows 0 and the worst stays as it
    // was. 50000 us against 200 us gives 250.
    if (exactUs > 0) tally.worstRatio = std::max(tally.worstRatio, us / exactUs);
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.0f", exactUs > 0 ? us / exactUs : 0.0);
    char time[32];
    std::snprintf(time, sizeof time, "%.0f", us);

    std::string fields = std::string(" glpk_us=") + time + " glpk_nodes=" + std::to_string(solution.Nodes)
                       + " glpk_status=" + status + " glpk_scale="
                       + (model.Scale() == gms::ilp::ModelScale::Values ? "values" : "ranks");
    if (solution.HasStrategy)
        fields += " glpk_F=" + gms::FormatNumber(solution.F, ".")
                + " glpk_B=" + gms::NumberText(gms::TStrategyList(model.M(), k).Number(solution.Columns));
    fields += std::string(" glpk_agree=") + (agree ? "yes" : proven ? "no" : "unproven") + " glpk_ratio=" + ratio;
    std::cerr << "  glpk " << status << " in " << time << " us\n" << std::flush;
    return fields;
}

std::string GlpkSummaryFields()
{
    const Tally& tally = Totals();
    if (tally.cases == 0) return {};
    char worst[32];
    std::snprintf(worst, sizeof worst, "%.0f", tally.worstRatio);
    return " glpk_cases=" + std::to_string(tally.cases) + " glpk_optimal=" + std::to_string(tally.optimal)
         + " glpk_agree=" + (tally.disagreements == 0 ? "all" : "no") + " glpk_worst_ratio=" + worst;
}

} // namespace bench
