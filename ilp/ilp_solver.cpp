/*
 * Builds the table's integer program in GLPK, runs branch and bound on it and translates the
 * outcome back into table values. Solve is one self-contained run: BuildProblem lays out columns
 * and rows by Layout, Callback reports progress and watches the cancel flag through a shared
 * CallbackState, and the answer is copied out before GLPK's environment is freed. The objective is
 * then mapped to a table value and the chosen columns are evaluated again on the table's numbers.
 * LowestNumberedOptimum calls Solve repeatedly, fixing one more column each time.
 */
#include "ilp_solver.h"

#include <glpk.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace gms::ilp {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Column numbers of the GLPK problem: y[1..M], then x row by row, then z.
struct Layout {
    int n = 0;
    int m = 0;
    [[nodiscard]] int Y(int j) const { return j; }
    // Rows and columns count from 1, as in GLPK. With n = 2 and m = 3, y takes 1..3, X(1, 1) = 3 +
    // 0 + 1 = 4, X(2, 3) = 3 + 3 + 3 = 9 and Z = 10.
    [[nodiscard]] int X(int i, int j) const { return m + (i - 1) * m + j; }
    [[nodiscard]] int Z() const { return m + n * m + 1; }
};

struct ProblemDeleter {
    void operator()(glp_prob* problem) const { glp_delete_prob(problem); }
};
using Problem = std::unique_ptr<glp_prob, ProblemDeleter>;

// Adds one row: sum of coefficient * column, with the given bounds.
void AddRow(glp_prob* problem, const char* name, const std::vector<std::pair<int, double>>& terms, int type,
            double low, double high)
{
    const int row = glp_add_rows(problem, 1);
    glp_set_row_name(problem, row, name);
    // The type decides which limits count: GLP_UP ignores low, GLP_LO ignores high, and GLP_FX
    // takes its value from low.
    glp_set_row_bnds(problem, row, type, low, high);
    // GLPK's arrays start at index 1.
    std::vector<int> index(1, 0);
    std::vector<double> value(1, 0.0);
    for (const auto& [column, coefficient] : terms) {
        index.push_back(column);
        value.push_back(coefficient);
    }
    // The length leaves out the unused element 0. GLPK does not accept the same column twice in
    // one row, so the terms must name different columns.
    glp_set_mat_row(problem, row, static_cast<int>(terms.size()), index.data(), value.data());
}

Problem BuildProblem(const IlpModel& model, const IlpSolveOptions& options, const Layout& at)
{
    Problem problem(glp_create_prob());
    glp_prob* p = problem.get();
    glp_set_prob_name(p, "gms");
    glp_set_obj_name(p, "F");
    glp_set_obj_dir(p, GLP_MIN);
    glp_add_cols(p, at.Z());
    for (int j = 1; j <= at.m; ++j) {
        glp_set_col_name(p, at.Y(j), YName(j).c_str());
        glp_set_col_kind(p, at.Y(j), GLP_BV);
    }
    // This has to follow the loop above: setting the kind GLP_BV also resets a column's bounds to
    // 0..1 and would undo the fixing.
    for (const auto& [column, chosen] : options.FixedColumns) {
        const double v = chosen ? 1.0 : 0.0;
        glp_set_col_bnds(p, at.Y(column), GLP_FX, v, v);
    }
    for (int i = 1; i <= at.n; ++i)
        for (int j = 1; j <= at.m; ++j) {
            glp_set_col_name(p, at.X(i, j), XName(i, j).c_str());
            // x stays continuous. For given y, a row's x form a weighted average of the chosen
            // columns' values, which cannot fall below the least of them, so fractions gain
            // nothing over serving the row by its best column.
            glp_set_col_bnds(p, at.X(i, j), GLP_DB, 0.0, 1.0);
        }
    glp_set_col_name(p, at.Z(), "z");
    // A new GLPK column is fixed at zero, so z needs its bounds set even when it is free.
    if (options.ZAtMost) glp_set_col_bnds(p, at.Z(), GLP_UP, 0.0, *options.ZAtMost);
    else glp_set_col_bnds(p, at.Z(), GLP_FR, 0.0, 0.0);
    glp_set_obj_coef(p, at.Z(), 1.0);

    std::vector<std::pair<int, double>> terms;
    for (int j = 1; j <= at.m; ++j) terms.emplace_back(at.Y(j), 1.0);
    AddRow(p, "choice", terms, GLP_FX, model.K(), model.K());
    for (int i = 1; i <= at.n; ++i) {
        terms.clear();
        for (int j = 1; j <= at.m; ++j) terms.emplace_back(at.X(i, j), 1.0);
        AddRow(p, ("assign" + std::to_string(i)).c_str(), terms, GLP_FX, 1.0, 1.0);
    }
    // x[i,j] - y[j] <= 0: a row can be served only by a chosen column.
    for (int i = 1; i <= at.n; ++i)
        for (int j = 1; j <= at.m; ++j)
            AddRow(p, ("link" + std::to_string(i) + "_" + std::to_string(j)).c_str(),
                   {{at.X(i, j), 1.0}, {at.Y(j), -1.0}}, GLP_UP, 0.0, 0.0);
    for (int i = 1; i <= at.n; ++i) {
        terms.clear();
        terms.emplace_back(at.Z(), 1.0);
        for (int j = 1; j <= at.m; ++j) {
            const double a = model.Coefficient(i, j);
            if (a != 0) terms.emplace_back(at.X(i, j), -a);
        }
        // z - sum of a[i,j] * x[i,j] >= 0 for each row: a row served at 7 forces z to at least 7,
        // so the minimized z settles on the largest row value.
        AddRow(p, ("guarantee" + std::to_string(i)).c_str(), terms, GLP_LO, 0.0, 0.0);
    }
    return problem;
}

// The least table value not below a bound of the program's scale (allowing
// for the solver's tolerance); nullopt when no table value is that large.
std::optional<long double> BoundValue(const IlpModel& model, double bound)
{
    // The first match is the least one only if Distinct() is ascending. With coefficients 3, 5 and
    // 9, a bound of 4.2 gives 5; a bound of 5.000001 also gives 5, since the tolerance there is
    // 0.000006.
    for (long double value : model.Distinct()) {
        const double c = model.CoefficientOf(value);
        if (c >= bound - 1e-6 * (1.0 + std::fabs(c))) return value;
    }
    return std::nullopt;
}

// Lives in Solve's frame for the length of glp_intopt; Callback writes nodes and cancelled, and
// Solve reads them afterwards. A negative lastReport means nothing has been reported yet.
struct CallbackState {
    const IlpModel* model = nullptr;
    const IlpSolveOptions* options = nullptr;
    Clock::time_point start;
    double lastReport = -1;
    int nodes = 0;
    bool cancelled = false;
};

void Callback(glp_tree* tree, void* info)
{
    auto& state = *static_cast<CallbackState*>(info);
    int active = 0;
    int inTree = 0;
    int created = 0;
    glp_ios_tree_size(tree, &active, &inTree, &created);
    state.nodes = created;
    // Checked before the throttling below, so a cancel is noticed at every callback, even when no
    // Progress function is set.
    if (state.options->Cancel && state.options->Cancel->load(std::memory_order_relaxed)) {
        state.cancelled = true;
        glp_ios_terminate(tree);
        return;
    }
    if (!state.options->Progress) return;
    const double seconds = SecondsSince(state.start);
    const bool newIncumbent = glp_ios_reason(tree) == GLP_IBINGO;
    // A new incumbent is reported at once. Otherwise, with an interval of 0.1 and a report at 0.25
    // s, a call at 0.30 s is dropped and one at 0.36 s goes through.
    if (!newIncumbent && state.lastReport >= 0 && seconds - state.lastReport < state.options->ProgressIntervalSeconds)
        return;
    state.lastReport = seconds;

    SolverProgress progress;
    progress.Nodes = created;
    progress.ActiveNodes = active;
    progress.Seconds = seconds;
    const int best = glp_ios_best_node(tree);
    if (best != 0) progress.BestBound = BoundValue(*state.model, glp_ios_node_bound(tree, best));
    // With the presolver on this is the reduced problem, whose columns need not follow Layout;
    // only objective values are read from it.
    glp_prob* problem = glp_ios_get_prob(tree);
    if (newIncumbent) progress.Incumbent = state.model->TableValueOf(glp_get_obj_val(problem));
    else if (glp_mip_status(problem) == GLP_FEAS || glp_mip_status(problem) == GLP_OPT)
        progress.Incumbent = state.model->TableValueOf(glp_mip_obj_val(problem));
    state.options->Progress(progress);
}

// GLPK keeps an environment per thread; it goes when the solve is over.
struct EnvironmentRelease {
    ~EnvironmentRelease() { glp_free_env(); }
};

} // namespace

IlpSolution Solve(const IlpModel& model, const IlpSolveOptions& options)
{
    IlpSolution out;
    const Layout at{model.N(), model.M()};
    CallbackState state;
    state.model = &model;
    state.options = &options;
    state.start = Clock::now();
    {
        // Declared before problem so that it is destroyed after it: freeing the environment first
        // would leave the problem's deleter with a dangling pointer.
        const EnvironmentRelease release;
        glp_term_out(GLP_OFF);
        Problem problem = BuildProblem(model, options, at);

        glp_iocp parm;
        glp_init_iocp(&parm);
        parm.msg_lev = GLP_MSG_OFF;
        // With the presolver glp_intopt solves the root relaxation itself; without it the caller
        // must first supply an optimal LP basis.
        parm.presolve = GLP_ON;
        parm.cb_func = Callback;
        parm.cb_info = &state;
        if (options.TimeLimitMs > 0) parm.tm_lim = options.TimeLimitMs;

        const int code = glp_intopt(problem.get(), &parm);
        out.Seconds = SecondsSince(state.start);
        out.Nodes = state.nodes;
        const int status = glp_mip_status(problem.get());
        switch (code) {
        case 0:
            // Code 0 only says that the search ran to its end; the status tells whether it found
            // anything. Status starts as Failed, so the other outcomes only need a message.
            if (status == GLP_OPT) out.Status = IlpStatus::Optimal;
            else out.Message = status == GLP_NOFEAS ? "нет допустимого решения" : "решение не найдено";
            break;
        case GLP_ENOPFS: out.Message = "нет допустимого решения"; break;
        case GLP_ESTOP: out.Status = IlpStatus::Cancelled; break;
        case GLP_ETMLIM: out.Status = IlpStatus::TimeLimit; break;
        default: out.Message = "ошибка GLPK, код " + std::to_string(code); break;
        }
        if (state.cancelled) out.Status = IlpStatus::Cancelled;
        // A stopped search may still hold a feasible solution, which is kept as the unproven best.
        if (status == GLP_OPT || status == GLP_FEAS) {
            out.HasStrategy = true;
            out.Objective = glp_mip_obj_val(problem.get());
            for (int j = 1; j <= at.m; ++j)
                if (glp_mip_col_val(problem.get(), at.Y(j)) > 0.5) out.Columns.push_back(j);
        }
    }
    if (out.HasStrategy) {
        out.F = model.TableValueOf(out.Objective);
        // A wrong number of columns turns even an optimal answer into Failed, so HasStrategy
        // promises exactly K columns to the callers.
        if (static_cast<int>(out.Columns.size()) == model.K()) {
            out.StrategyValue = GuaranteedResult(model.Numbers(), out.Columns);
        } else {
            out.HasStrategy = false;
            out.Status = IlpStatus::Failed;
            out.Message = "решатель выбрал " + std::to_string(out.Columns.size()) + " столбцов вместо "
                        + std::to_string(model.K());
        }
    }
    return out;
}

std::optional<TStrategy> LowestNumberedOptimum(const IlpModel& model, long double F, const std::atomic<bool>* cancel,
                                               int timeLimitMsPerSolve, const std::function<void(int)>& onColumn)
{
    // z <= F, with half the gap to the next larger value as room for tolerances.
    const double c = model.CoefficientOf(F);
    const auto& distinct = model.Distinct();
    const int rank = model.RankOf(F);
    // RankOf counts from 1, so distinct[rank] is the next larger value. With coefficients 9 for F
    // and 12 for the next, room is 1.5 and z <= 10.5 admits 9 despite rounding but shuts out 12.
    const double room = rank < static_cast<int>(distinct.size())
                          ? (model.CoefficientOf(distinct[static_cast<std::size_t>(rank)]) - c) / 2
                          : 0.5;
    IlpSolveOptions options;
    options.ZAtMost = c + room;
    options.Cancel = cancel;
    options.TimeLimitMs = timeLimitMsPerSolve;

    TStrategy chosen;
    for (int j = 1; j <= model.M() && static_cast<int>(chosen.size()) < model.K(); ++j) {
        const int needed = model.K() - static_cast<int>(chosen.size());
        // F must be reachable, because these columns are taken without a solve. With M = 4, K = 2
        // and {1, 4} the only optimum, 1 is kept, 2 and 3 are refused, and 4 is added here.
        if (needed == model.M() - j + 1) {
            // Every remaining column is needed.
            for (int rest = j; rest <= model.M(); ++rest) chosen.push_back(rest);
            break;
        }
        if (onColumn) onColumn(j);
        options.FixedColumns.emplace_back(j, true);
        const IlpSolution trial = Solve(model, options);
        // An unfinished trial proves nothing about column j, so the whole search ends rather than
        // treat it as infeasible.
        if (trial.Status == IlpStatus::Cancelled || trial.Status == IlpStatus::TimeLimit) return std::nullopt;
        if (trial.Status == IlpStatus::Optimal) {
            chosen.push_back(j);
        } else {
            options.FixedColumns.back().second = false;
        }
    }
    if (static_cast<int>(chosen.size()) != model.K()) return std::nullopt;
    return chosen;
}

} // namespace gms::ilp
