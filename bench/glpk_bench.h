// GLPK on the bench's tables: the integer program of the table solved by the
// solver, timed against the program's exact search.
#pragma once

#include "variable_table.h"

#include <cstdint>
#include <string>

namespace bench {

// Per-solve time limit in milliseconds: GMS_BENCH_GLPK_MS, 5000 by default; 0 leaves GLPK out.
[[nodiscard]] int GlpkTimeLimitMs();

// Solves the program of the numbers with k columns and returns the fields of
// the case's line: " glpk_us=… glpk_nodes=… glpk_status=… glpk_F=… glpk_B=…
// glpk_agree=… glpk_ratio=…" (ratio = GLPK time / exactUs). agree is yes
// when GLPK proved the optimum and its F equals V, no when its proven F
// differs, "unproven" when the time limit stopped it.
[[nodiscard]] std::string GlpkFields(const gms::ValueMatrix& numbers, int k, long double V, double exactUs,
                                     int timeLimitMs);

// Fields for the summary line: " glpk_cases=… glpk_optimal=… glpk_agree=… glpk_worst_ratio=…".
[[nodiscard]] std::string GlpkSummaryFields();

} // namespace bench
