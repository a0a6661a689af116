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

int GlpkTimeLimitMs()
{
    const char* text = std::getenv("GMS_BENCH_GLPK_MS");
    if (!text || !*text) return 20000;
    return std::max(0, std::atoi(text));
}

std::string GlpkFields(const gms::TValueMatrix& numbers, int k, long double V, double exactUs, int timeLimitMs)
{
    const gms::ilp::TIlpModel model(numbers, k);
    gms::ilp::TSolveOptions options;
    options.TimeLimitMs = timeLimitMs;
    const gms::ilp::TIlpSolution solution = gms::ilp::Solve(model, options);

    const char* status = "failed";
    switch (solution.Status) {
    case gms::ilp::TIlpStatus::Optimal: status = "optimal"; break;
    case gms::ilp::TIlpStatus::TimeLimit: status = "time_limit"; break;
    case gms::ilp::TIlpStatus::Cancelled: status = "cancelled"; break;
    case gms::ilp::TIlpStatus::Failed: status = "failed"; break;
    }
    const double us = solution.Seconds * 1e6;
    const bool agree = solution.Status == gms::ilp::TIlpStatus::Optimal && solution.F == V && solution.StrategyValue == V;
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.0f", exactUs > 0 ? us / exactUs : 0.0);
    char time[32];
    std::snprintf(time, sizeof time, "%.0f", us);

    std::string fields = std::string(" glpk_us=") + time + " glpk_nodes=" + std::to_string(solution.Nodes)
                       + " glpk_status=" + status + " glpk_scale="
                       + (model.Scale() == gms::ilp::TScale::Values ? "values" : "ranks");
    if (solution.HasStrategy)
        fields += " glpk_F=" + gms::FormatNumber(solution.F, ".")
                + " glpk_B=" + std::to_string(gms::TStrategyList(model.M(), k).Number(solution.Columns));
    fields += std::string(" glpk_agree=") + (agree ? "yes" : "no") + " glpk_ratio=" + ratio;
    std::cerr << "  glpk " << status << " in " << time << " us\n" << std::flush;
    return fields;
}

} // namespace bench
