// The integer program of the table: GLPK's optimum equals the program's on
// tables of every shape and k; the exported files read by Debian's glpsol
// give the same optimum; the texts; cancelling.
#include "auto_fill.h"
#include "evaluation.h"
#include "ilp_model.h"
#include "ilp_report.h"
#include "ilp_solver.h"
#include "model_state.h"
#include "number_text.h"
#include "problem_file.h"
#include "table_text.h"
#include "strategies.h"
#include "variable_table.h"

#include "error_of.h"
#include "random_tables.h"
#include "unfit_tables.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

using gms::ValueMatrix;
using namespace gms::ilp;

using Kind = gms::test_support::TableKind;
using gms::test_support::KindName;

// A generated table of a kind from a seed: many ties (few values), "-" cells
// among small numbers, negative and fractional numbers (0.1 is no double:
// solved on ranks), binary fractions (solved on the values themselves), or
// huge and tiny magnitudes.
ValueMatrix Generate(int rows, int columns, Kind kind, unsigned seed)
{
    // The engine is built afresh from the seed on each call, so a table depends on the four
    // arguments alone and a failing case can be generated again by itself.
    std::mt19937 rng(seed);
    return gms::test_support::Generate(rng, rows, columns, kind);
}

// The numbers of the worked example.
gms::ValueMatrix WorkedExample()
{
    // The cells are texts and are read with a decimal comma, the same separator the other tests
    // here pass on.
    const gms::test_support::WorkedExample worked;
    return gms::ReadValues(worked.table, worked.state, ",");
}

struct Shape {
    int rows;
    int columns;
};

TEST(IlpSolve, GlpkOptimumEqualsTheProgramsOnEveryShapeAndK)
{
    // One cell, one row, one column, a square, a wide and a tall table. The loops below take each
    // k up to the number of columns, so k = M, where all the columns are chosen, is reached in
    // each shape.
    const Shape shapes[] = {{1, 1}, {1, 6}, {6, 1}, {5, 5}, {8, 12}, {12, 8}};
    const Kind kinds[] = {Kind::FewValues, Kind::NoLinks, Kind::NegativeFractional, Kind::ExactFractions,
                          Kind::Extreme};
    // The seed advances with each case, so no two cases share one; adding a shape or a kind in the
    // middle changes the tables of the cases after it.
    unsigned seed = 1;
    int solved = 0;
    int onValues = 0;
    for (const Shape& shape : shapes)
        for (Kind kind : kinds)
            for (int k = 1; k <= shape.columns; ++k) {
                const ValueMatrix a = Generate(shape.rows, shape.columns, kind, seed++);
                // The program's own exact search gives the expected value; GLPK has no part in it.
                const gms::TExampleResult exact = gms::FindOptimalStrategy(a, gms::TStrategyList(shape.columns, k));
                const IlpModel model(a, k);
                const IlpSolution solution = Solve(model);
                SCOPED_TRACE(std::to_string(shape.rows) + "x" + std::to_string(shape.columns) + " k=" + std::to_string(k)
                             + " " + KindName(kind));
                // A fatal check: F and the columns compared below mean something only when the
                // solver ended with a strategy.
                ASSERT_EQ(solution.Status, IlpStatus::Optimal) << solution.Message;
                ASSERT_TRUE(solution.HasStrategy);
                // Compared without a tolerance. The solver calculates in doubles, so its answer
                // has to come back as the table's own number and not as something close to it.
                EXPECT_EQ(solution.F, exact.Optimum.Result);
                EXPECT_EQ(solution.StrategyValue, exact.Optimum.Result);
                EXPECT_EQ(static_cast<int>(solution.Columns.size()), k);
                ++solved;
                if (model.Scale() == ModelScale::Values) ++onValues;
            }
    // Five kinds times the sum of the columns, 5 * 33 = 165 cases. A loop that ends early or runs
    // empty fails here instead of passing with nothing checked.
    EXPECT_EQ(solved, 5 * (1 + 6 + 1 + 5 + 12 + 8));
    // Both ways of solving were taken.
    EXPECT_GT(onValues, 20);
    // With the check above this holds onValues between 21 and 144 of the 165, so a change that
    // sends nearly all tables down one way of solving is noticed.
    EXPECT_GT(solved - onValues, 20);
}

TEST(IlpSolve, LowestNumberedOptimumIsTheProgramsStrategy)
{
    // The worked example at k = 3 has four optimal strategies (2, 3, 7, 8).
    const ValueMatrix example = WorkedExample();
    for (int k = 1; k <= 5; ++k) {
        const gms::TExampleResult exact = gms::FindOptimalStrategy(example, gms::TStrategyList(5, k));
        // The optimum V is handed in, so what is tested is the choice among the strategies that
        // reach it. At k = 3 these are {1,2,4}, {1,2,5}, {2,3,4} and {2,3,5}, each with V = 7, and
        // {1,2,4} must come back. The expected columns are wrapped in an optional, so an empty
        // answer counts as a difference and is not dereferenced.
        EXPECT_EQ(LowestNumberedOptimum(IlpModel(example, k), exact.Optimum.Result), std::optional(exact.Optimum.Columns)) << "k=" << k;
    }
    unsigned seed = 100;
    // Few values make ties likely, and ties are where a solver may return another optimum than the
    // lowest numbered one.
    for (Kind kind : {Kind::FewValues, Kind::NoLinks, Kind::NegativeFractional, Kind::ExactFractions})
        for (int k : {1, 3, 6}) {
            const ValueMatrix a = Generate(7, 9, kind, seed++);
            const gms::TExampleResult exact = gms::FindOptimalStrategy(a, gms::TStrategyList(9, k));
            EXPECT_EQ(LowestNumberedOptimum(IlpModel(a, k), exact.Optimum.Result), std::optional(exact.Optimum.Columns))
                << KindName(kind) << " k=" << k;
        }
}

TEST(IlpModel, ScaleIsTheValuesOnlyWhereTheSolverResolvesThemExactly)
{
    // Each case becomes a table of one row. The pair 1e15 and 1e15 + 1 lies below 2^53, so both
    // are exact doubles: it goes to ranks for its size against the gap, not for lost digits. The
    // literal 1e4000L needs a long double with a wider exponent than double has.
    struct Case {
        std::vector<long double> values;
        ModelScale scale;
    } const cases[] = {
        {{0, 16, 2, 7, 24}, ModelScale::Values},
        {{-2.5L, 0.5L, 1.25L, 3}, ModelScale::Values},
        {{7, 7, 7}, ModelScale::Values},
        {{0, 16, gms::NoLinkValue}, ModelScale::Ranks}, // spread far beyond the tolerances
        {{0.1L, 0.2L}, ModelScale::Ranks},             // not doubles
        {{1e15L, 1e15L + 1}, ModelScale::Ranks},       // large against their gap
        {{1e4000L}, ModelScale::Ranks},                // beyond double
    };
    for (const Case& c : cases) {
        ValueMatrix a(1, static_cast<int>(c.values.size()));
        // The vector counts from 0 and the matrix from 1, hence the + 1 on the column.
        for (std::size_t j = 0; j < c.values.size(); ++j) a.Set(1, static_cast<int>(j) + 1, c.values[j]);
        EXPECT_EQ(IlpModel(a, 1).Scale(), c.scale) << gms::FormatNumber(c.values.back(), ".");
    }
}

TEST(IlpModel, TextOfTheWorkedExampleShowsTheTablesNumbers)
{
    const IlpModel model(WorkedExample(), 2);
    // The size of this table must lead to the full text by itself; the next line then asks for
    // that detail explicitly.
    ASSERT_EQ(DetailFor(model), TextDetail::Full);
    const std::string text = ModelText(model, ",", TextDetail::Full);
    // The totals follow from the 5 x 5 table: 25 limits x ≤ y, 5 sums of x, 5 bounds on z and 1
    // sum of y make 36 constraints; 25 x, 5 y and z make 31 variables.
    for (const char* expected : {"F = z → min", "y[1] + y[2] + y[3] + y[4] + y[5] = 2",
                                 "x[1,1] + x[1,2] + x[1,3] + x[1,4] + x[1,5] = 1",
                                 "x[5,1] ≤ y[1]; x[5,2] ≤ y[2]; x[5,3] ≤ y[3]; x[5,4] ≤ y[4]; x[5,5] ≤ y[5]",
                                 "z ≥ 0·x[1,1] + 16·x[1,2] + 2·x[1,3] + 7·x[1,4] + 17·x[1,5]",
                                 "z ≥ 17·x[5,1] + 21·x[5,2] + 17·x[5,3] + 7·x[5,4] + 0·x[5,5]",
                                 "x[i,j] ∈ [0, 1]", "Ограничения (36)", "Переменные (31)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The full text must leave nothing out, so the ellipsis that stands for skipped terms in a
    // summary may not appear.
    EXPECT_EQ(text.find("…"), std::string::npos);
}

TEST(IlpModel, TextShowsNegativeAndFractionalNumbersAndRanks)
{
    // The no-link value among small numbers forces the scale of ranks; the same table without it,
    // further down, is written with its values.
    ValueMatrix a(2, 3);
    const long double values[2][3] = {{-2.5L, 1.5L, 0}, {3, gms::NoLinkValue, -1}};
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) a.Set(i, j, values[i - 1][j - 1]);
    const std::string ranks = ModelText(IlpModel(a, 2), ",", TextDetail::Full);
    // The distinct values in order are -2.5, -1, 0, 1.5, 3 and the no-link value, ranked 1 to 6.
    // The first row -2.5, 1.5, 0 therefore has the coefficients 1, 4 and 3.
    EXPECT_NE(ranks.find("z ≥ 1·x[1,1] + 4·x[1,2] + 3·x[1,3]"), std::string::npos) << ranks;
    EXPECT_NE(ranks.find("6 → 999999999"), std::string::npos) << ranks;
    // The list of ranks writes the table's number with a plain hyphen, while the formulas below
    // use the minus sign "−". The two are different characters, and a search for the wrong one
    // finds nothing.
    EXPECT_NE(ranks.find("1 → -2,5"), std::string::npos) << ranks;

    // With 4 in place of the no-link value all six numbers are small binary fractions, which the
    // solver can take as they are.
    a.Set(2, 2, 4);
    const std::string direct = ModelText(IlpModel(a, 2), ",", TextDetail::Full);
    EXPECT_NE(direct.find("z ≥ −2,5·x[1,1] + 1,5·x[1,2] + 0·x[1,3]"), std::string::npos) << direct;
    // A negative coefficient after the first term is joined by a minus and written without its own
    // sign: "− 1·x[2,3]", not "+ −1·x[2,3]".
    EXPECT_NE(direct.find("z ≥ 3·x[2,1] + 4·x[2,2] − 1·x[2,3]"), std::string::npos) << direct;
}

TEST(IlpModel, SummaryOfALargeTableIsShortAndSaysWhereTheFullModelIs)
{
    const ValueMatrix a = Generate(35, 35, Kind::NoLinks, 7);
    const IlpModel model(a, 10);
    ASSERT_EQ(DetailFor(model), TextDetail::Summary);
    const std::string summary = ModelText(model, ",", TextDetail::Summary);
    const std::string full = ModelText(model, ",", TextDetail::Full);
    // size() counts bytes, not characters, so Cyrillic letters and signs such as "≤" weigh more
    // than one each in this limit.
    EXPECT_LT(summary.size(), 6000u);
    EXPECT_GT(full.size(), 5 * summary.size());
    EXPECT_NE(summary.find("y[1] + y[2] + y[3] + … + y[35] = 10"), std::string::npos) << summary;
    EXPECT_NE(summary.find("полная модель — в экспорте"), std::string::npos);
    // The summary shortens the formulas but not the totals: 35 * 35 limits x ≤ y, 35 sums of x, 35
    // bounds on z and 1 sum of y are 1296.
    EXPECT_NE(summary.find("Ограничения (1296)"), std::string::npos);
}

// ---------------------------------------------------------------- glpsol

struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        // mkdtemp writes the generated name over the X's, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/gms_ilp_XXXXXX";
        path = mkdtemp(pattern);
    }
    // The directory goes with everything in it when the object leaves its scope. Pass a TempDir by
    // reference: the destructor of a copy would remove the directory while the original is still
    // in use.
    ~TempDir() { std::filesystem::remove_all(path); }
};

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is complete on disk
    // before glpsol is started.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that can't be opened gives an empty string and no failure, so this can be called
    // inside a failure message when glpsol has left no report.
    text << in.rdbuf();
    return text.str();
}

// Runs glpsol with the arguments and reads the objective of its solution report.
std::optional<double> GlpsolObjective(const std::string& arguments, const std::filesystem::path& report)
{
    // The result is taken from the report file, so the console output is dropped. The path is
    // quoted for the shell; callers quote the paths inside their arguments themselves.
    const std::string command = std::string(GLPSOL_PROGRAM) + " " + arguments + " -o '" + report.string() + "' >/dev/null 2>&1";
    // An exit code other than 0 gives no objective at all, which keeps a report left by an earlier
    // run from being read as this run's answer.
    if (std::system(command.c_str()) != 0) return std::nullopt;
    // "Objective:  F = 9 (MINimum)"
    std::istringstream lines(ReadFile(report));
    std::string line;
    while (std::getline(lines, line)) {
        // rfind with position 0 tests the start of the line only, so the word elsewhere in a line
        // does not match.
        if (line.rfind("Objective:", 0) != 0) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        // strtod skips the space after "=" and stops at the first character that is no part of the
        // number: " 9 (MINimum)" gives 9.
        return std::strtod(line.c_str() + equals + 1, nullptr);
    }
    return std::nullopt;
}

TEST(IlpFiles, GlpsolReadsBothExportsAndFindsTheSameOptimum)
{
    struct Case {
        const char* name;
        ValueMatrix numbers;
        int k;
    };
    const Case cases[] = {
        {"worked example", WorkedExample(), 2},
        {"with \"-\"", Generate(6, 7, Kind::NoLinks, 11), 3},
        {"negative and fractional", Generate(7, 5, Kind::NegativeFractional, 12), 2},
        {"negative binary fractions", Generate(6, 6, Kind::ExactFractions, 14), 3},
        {"one cell", Generate(1, 1, Kind::FewValues, 3), 1},
        {"extreme", Generate(5, 6, Kind::Extreme, 13), 2},
    };
    // One directory serves all cases, and each case writes over the files of the one before.
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IlpModel model(c.numbers, c.k);
        // The expected value comes from the exact search on the table, before either export is
        // written.
        const long double V = gms::FindOptimalStrategy(c.numbers, gms::TStrategyList(model.M(), c.k)).Optimum.Result;
        WriteFile(dir.path / "f.lp", LpText(model));
        WriteFile(dir.path / "f.mod", MathProgText(model));

        const auto lp = GlpsolObjective("--lp '" + (dir.path / "f.lp").string() + "'", dir.path / "lp.txt");
        // On failure the report and the exported program are both printed, as the directory is
        // gone once the test ends.
        ASSERT_TRUE(lp) << ReadFile(dir.path / "lp.txt") << LpText(model);
        // The file's objective is on the model's scale, which may be ranks. TableValueOf takes it
        // back to a number of the table, so the comparison with V can be exact although glpsol
        // prints a rounded decimal.
        EXPECT_EQ(model.TableValueOf(*lp), V);

        const auto math = GlpsolObjective("--math '" + (dir.path / "f.mod").string() + "'", dir.path / "mod.txt");
        ASSERT_TRUE(math) << ReadFile(dir.path / "mod.txt") << MathProgText(model);
        // TableValueOf still gives V for an objective somewhat off, so the raw objective is
        // checked too. Its tolerance grows with the coefficient: 1e-5 for a coefficient of 9.
        EXPECT_EQ(model.TableValueOf(*math), V);
        // The objective is the coefficient of V itself, not only the nearest one.
        EXPECT_NEAR(*math, model.CoefficientOf(V), 1e-6 * (1 + std::abs(model.CoefficientOf(V))));
    }
}

// ------------------------------------------- the search at many centres, by glpsol

// Whether at most `size` columns of from..M cover every row of `rows` within
// `radius`, one of them in mustFrom..mustTo when that is not empty: glpsol's
// least cover in the set-cover program (each row's columns sum to 1 at least).
bool GlpsolCovers(const ValueMatrix& a, long double radius, const std::vector<int>& rows, int from, int mustFrom,
                  int mustTo, int size, const TempDir& dir)
{
    // The program is written in the CPLEX LP format. Each column from `from` on is a binary
    // variable of cost 1, so the least objective is the least number of columns.
    std::ostringstream lp;
    lp << "Minimize\n obj:";
    for (int c = from; c <= a.Columns(); ++c) lp << " + x" << c;
    lp << "\nSubject To\n";
    for (int r : rows) {
        lp << " r" << r << ":";
        // A row that no column reaches within the radius can't be covered by any choice. The
        // answer is then known without glpsol, and no constraint with an empty left side is
        // written.
        bool any = false;
        for (int c = from; c <= a.Columns(); ++c)
            if (a.At(r, c) <= radius) {
                lp << " + x" << c;
                any = true;
            }
        if (!any) return false;
        lp << " >= 1\n";
    }
    // Callers pass 1 and 0 when no column is prescribed.
    if (mustFrom <= mustTo) {
        lp << " must:";
        for (int c = mustFrom; c <= mustTo; ++c) lp << " + x" << c;
        lp << " >= 1\n";
    }
    lp << "Binary\n";
    for (int c = from; c <= a.Columns(); ++c) lp << " x" << c << "\n";
    lp << "End\n";
    WriteFile(dir.path / "cover.lp", lp.str());
    const auto least = GlpsolObjective("--lp '" + (dir.path / "cover.lp").string() + "'", dir.path / "cover.txt");
    // A glpsol that fails is recorded as a test failure. Without this the function would return
    // false, which the callers expecting "no cover" would accept as a result.
    EXPECT_TRUE(least) << ReadFile(dir.path / "cover.txt");
    // The objective is a whole count read as a double. The half absorbs rounding: with size 20 a
    // result of 20.0000001 passes and 21 does not.
    return least && *least <= size + 0.5;
}

TEST(ManyCentres, GlpsolFindsTheRadiusLeastAndTheStrategyFirst)
{
    // pmed1's 100 vertices at p = 20 and 33 (more centres than the window
    // offers): glpsol finds p centres within the radius and none within the
    // next smaller distance, and at each place of the strategy no centres for
    // the vertices still unserved that start with an earlier column.
    const gms::ProblemContent problem = gms::ReadProblemFile(std::string(GMS_PMED_DIR) + "/pmed1.txt", {});
    gms::TVariableTable table;
    gms::TModelState state;
    gms::OpenTable(table, state, problem.Table);
    const ValueMatrix a = gms::ReadValues(table, state, ",");
    const TempDir dir;
    for (const int p : {20, 33}) {
        SCOPED_TRACE("p = " + std::to_string(p));
        const auto optimum = gms::FindOptimalStrategy(a, gms::TStrategyList(a.Columns(), p)).Optimum;
        const long double radius = optimum.Result;
        // Starts under any distance. If no cell were smaller than the radius it would stay -1, no
        // cell would lie within it, and the cover below would be refused at the first row.
        long double below = -1;
        for (int r = 1; r <= a.Rows(); ++r)
            for (int c = 1; c <= a.Columns(); ++c)
                if (a.At(r, c) < radius) below = std::max(below, a.At(r, c));
        std::vector<int> open(static_cast<std::size_t>(a.Rows()));
        for (int r = 1; r <= a.Rows(); ++r) open[static_cast<std::size_t>(r - 1)] = r;
        // A cover with fewer than p columns is enough, since further columns can't raise a row's
        // least distance.
        EXPECT_TRUE(GlpsolCovers(a, radius, open, 1, 1, 0, p, dir));
        // A strategy's value is one of the table's cells, so ruling out the next smaller one rules
        // out all smaller values.
        EXPECT_FALSE(GlpsolCovers(a, below, open, 1, 1, 0, p, dir));
        int previous = 0;
        for (std::size_t i = 0; i < optimum.Columns.size(); ++i) {
            const int column = optimum.Columns[i];
            const int first = previous + 1;
            // The places left, this one included: p at the first place and 1 at the last.
            const int size = p - static_cast<int>(i);
            // When the column directly follows the previous one, no earlier column could stand at
            // this place and there is nothing to ask.
            if (first < column) {
                // A cover of the open rows by columns from `first` on, one of them before
                // `column`, would complete the places already fixed to a strategy of the same
                // radius and a lower number. None may exist.
                EXPECT_FALSE(GlpsolCovers(a, radius, open, first, first, column - 1, size, dir)) << "place " << i + 1;
            }
            // Rows this column serves put no demand on later places. Once none are open, just the
            // demand for an earlier column remains and a single column meets it, so the rest of
            // the strategy has to follow without gaps.
            std::erase_if(open, [&](int r) { return a.At(r, column) <= radius; });
            previous = column;
        }
    }
}

// ---------------------------------------------------------------- cancelling

TEST(IlpSolve, CancelFromTheProgressStopsTheSearch)
{
    // Distinct values on 35 x 35: the branch and bound takes many nodes.
    ValueMatrix a(35, 35);
    // A fixed seed and a plain remainder give the same table with every standard library, which
    // the distributions of <random> do not promise.
    std::mt19937 rng(1225);
    for (int i = 1; i <= 35; ++i)
        for (int j = 1; j <= 35; ++j) a.Set(i, j, static_cast<long double>(rng() % 100000));
    const IlpModel model(a, 6);
    std::atomic<bool> cancel{false};
    int reports = 0;
    IlpSolveOptions options;
    options.Cancel = &cancel;
    // No waiting between reports, so the callback gets its chance to cancel however fast the nodes
    // go by.
    options.ProgressIntervalSeconds = 0;
    options.Progress = [&](const SolverProgress& progress) {
        ++reports;
        EXPECT_GE(progress.Seconds, 0);
        // The flag is raised from inside the solver's own callback, while Solve is still running.
        // As it is raised at 3 nodes or more, the solution can't report fewer.
        if (progress.Nodes >= 3) cancel = true;
    };
    const IlpSolution solution = Solve(model, options);
    EXPECT_EQ(solution.Status, IlpStatus::Cancelled);
    EXPECT_GE(solution.Nodes, 3);
    EXPECT_GE(reports, 1);

    // A flag set before the start stops at once, and a time limit stops too.
    cancel = true;
    EXPECT_EQ(Solve(model, options).Status, IlpStatus::Cancelled);
    IlpSolveOptions limited;
    // Fresh options without a cancel flag: the flag above is still raised and would end the run as
    // cancelled before the time limit could.
    limited.TimeLimitMs = 1;
    const IlpSolution stopped = Solve(IlpModel(a, 10), limited);
    EXPECT_EQ(stopped.Status, IlpStatus::TimeLimit);
}

// ---------------------------------------------------------------- the case behind the window

TEST(IlpCase, ReadsTheTableAsTheComputationAndExplainsMissingStrategies)
{
    gms::TVariableTable table;
    gms::TModelState state;
    gms::RandomState random;
    // This sets the sizes and fills the cells with dashes but builds no strategies, hence the
    // first message.
    gms::FormTable(table, state, "5", "5");
    EXPECT_EQ(ErrorOf([&] { (void)PrepareIlpCase(table, state, ","); }),
              "Стратегии ещё не рассчитаны: задайте число стратегий и нажмите «Расчитать Стратегии»");
    (void)gms::BuildStrategies(state, "5", "5", 7);
    EXPECT_EQ(ErrorOf([&] { (void)PrepareIlpCase(table, state, ","); }),
              "Нет ни одной стратегии: число стратегий 7 больше числа столбцов y = 5");

    gms::FillTable(table, random);
    (void)gms::BuildStrategies(state, "5", "5", 2);
    // The separator is a comma, so a point makes the cell unreadable. The next change puts back
    // "11", the number the fill had drawn there, and with it the worked example.
    table.SetCell(3, 2, "1.5");
    EXPECT_EQ(ErrorOf([&] { (void)PrepareIlpCase(table, state, ","); }), "'1.5' is not a valid floating point value");
    table.SetCell(3, 2, "11");
    const IlpCase c = PrepareIlpCase(table, state, ",");
    EXPECT_EQ(c.K, 2);
    // Number 6 is {2, 4}. The least distances of the five rows are 7, 0, 9, 0 and 7, so the value
    // is 9.
    EXPECT_EQ(c.Exact.Optimum.Number, 6u);
    EXPECT_EQ(c.Exact.Optimum.Result, 9);

    // Strategies of fewer columns than the table: the program's columns only.
    (void)gms::BuildStrategies(state, "5", "3", 2);
    // BuildStrategies has just set M to 3; setting it back to 5 gives a state wider than its list.
    // The case must take its columns from the list.
    state.M = 5;
    const IlpCase narrow = PrepareIlpCase(table, state, ",");
    EXPECT_EQ(narrow.Numbers.Columns(), 3);
}

// The latest computation's optimum serves the window only for the numbers and
// strategies it was found on.
TEST(IlpCase, TakesTheLatestOptimumOnlyForItsOwnNumbersAndStrategies)
{
    gms::test_support::WorkedExample worked(5, 2);
    gms::TVariableTable& table = worked.table;
    gms::TModelState& state = worked.state;
    const gms::TExampleResult latest = gms::EvaluateExample(table, state, ",");
    ASSERT_EQ(latest.Optimum.Number, 6u); // the worked example: strategy {2, 4}, V = 9
    EXPECT_TRUE(IsOptimumOf(latest, ReadIlpCase(table, state, ","), state));

    // A result that does not hold together: a number not its columns', a value they do not reach.
    gms::TExampleResult otherNumber = latest;
    // The columns stay {2, 4}, whose number is 6, so the 1 contradicts them.
    otherNumber.Optimum.Number = 1;
    EXPECT_FALSE(IsOptimumOf(otherNumber, ReadIlpCase(table, state, ","), state));
    gms::TExampleResult wrongValue = latest;
    wrongValue.Optimum.Result = latest.Optimum.Result - 1;
    EXPECT_FALSE(IsOptimumOf(wrongValue, ReadIlpCase(table, state, ","), state));

    // A cell changed since, and changed back.
    const std::string cell = table.Cell(3, 2);
    // The cell is in column 3, which the strategy {2, 4} does not use, and the value stays 9. The
    // result is refused all the same: the numbers must match, not just the outcome.
    table.SetCell(3, 2, "12");
    EXPECT_FALSE(IsOptimumOf(latest, ReadIlpCase(table, state, ","), state));
    table.SetCell(3, 2, cell);
    EXPECT_TRUE(IsOptimumOf(latest, ReadIlpCase(table, state, ","), state));

    // Strategies built again, even of the same size.
    (void)gms::BuildStrategies(state, "5", "5", 2);
    // The new list holds the same ten strategies as the old one, so it is the building that counts
    // and not the contents.
    EXPECT_FALSE(IsOptimumOf(latest, ReadIlpCase(table, state, ","), state));
}

TEST(IlpCase, RefusesWhatTheComputationRefusesInItsWords)
{
    for (const auto& c : gms::test_support::kUnfitTables) {
        SCOPED_TRACE(c.name);
        gms::TVariableTable table;
        gms::TModelState state;
        // Without a text for x no strategies are built, which is an unfit case of its own.
        if (c.x) (void)gms::BuildStrategies(state, c.x, c.y, c.k);
        // Formed after the strategies, because both calls store sizes in the state. In this order
        // the table's sizes stand last and can differ from those of the list.
        gms::FormTable(table, state, c.formX, c.formY);
        const std::string computation = ErrorOf([&] { (void)gms::PrepareExample(table, state, ","); });
        // Two empty messages would be equal too, so the computation must really have refused the
        // table.
        ASSERT_FALSE(computation.empty());
        EXPECT_EQ(ErrorOf([&] { (void)PrepareIlpCase(table, state, ","); }), computation);
    }
}

// ---------------------------------------------------------------- the texts beside the program's optimum

TEST(IlpReport, ResultTextSaysHowTheSolverEnded)
{
    // The solutions are filled in by hand, so each ending of the solver can be shown without
    // bringing it about.
    IlpCase exact;
    exact.Numbers = WorkedExample();
    exact.K = 3;
    // At k = 3 the exact search gives {1, 2, 4}, number 2, with V = 7. The solver's {2, 3, 4}
    // below is number 7 with the same value, which leads to the text about different strategies.
    exact.Exact = gms::FindOptimalStrategy(exact.Numbers, gms::TStrategyList(5, 3));
    IlpSolution other;
    other.Status = IlpStatus::Optimal;
    other.HasStrategy = true;
    other.F = other.StrategyValue = 7;
    other.Columns = {2, 3, 4};
    other.Seconds = 0.25;
    other.Nodes = 9;
    IlpSolution stopped = other;
    stopped.Status = IlpStatus::TimeLimit;
    // Only the message is set; the other fields keep their defaults, and the text must be built
    // from the message.
    IlpSolution failed;
    failed.Message = "нет допустимого решения";

    struct Case {
        const IlpSolution* solution;
        LowestSearch lowest;
        std::vector<std::string> expected;
    } const cases[] = {
        {&other, {true, gms::TStrategy{1, 2, 4}},
         {"Решатель GLPK: F = 7, стратегия № 7 {2, 3, 4}; время 0,250 с, узлов ветвей и границ 9.",
          "F = V, но стратегии разные", "порядку: y[j] = 1, если модель остаётся совместной): № 2 {1, 2, 4}."}},
        {&other, {true, std::nullopt}, {"F = V, но стратегии разные", "совместной): поиск не завершён."}},
        {&stopped, {},
         {"Истёк лимит времени (время 0,250 с, узлов ветвей и границ 9).",
          "Лучшая найденная стратегия № 7 {2, 3, 4}: F = 7 (оптимальность не доказана).",
          "Программа (точный поиск): B = 2, стратегия {1, 2, 4}; V = 7."}},
        {&failed, {}, {"Решатель GLPK не нашёл решения: нет допустимого решения."}},
    };
    for (const Case& c : cases) {
        const std::string text = ResultText(*c.solution, exact, c.lowest, ",");
        for (const std::string& part : c.expected) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
}

} // namespace
