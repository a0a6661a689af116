// gms-solve as a user runs it: its answers on the sample road network against
// an exhaustive search written here, its JSON, and its exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Both macros must be supplied by the build as string literals; without them the test does not
// compile.
const std::string kSolve = GMS_SOLVE_PROGRAM;
const std::string kExamples = GMS_EXAMPLES_DIR;

struct Outcome {
    // Stays -1 when the program did not exit normally, so a crash matches none of the statuses the
    // tests expect.
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Reads a whole file as raw bytes. If the size cannot be obtained, for example because the file is
// absent, the result is an empty string rather than an exception.
std::string Slurp(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::ifstream(path, std::ios::binary).read(text.data(), static_cast<std::streamsize>(size));
    return text;
}

Outcome RunSolve(const std::string& arguments)
{
    // Names of this process's own: ctest runs the tests side by side.
    const auto dir = std::filesystem::temp_directory_path();
    // Successive runs within one process reuse these names, so RunSolve must not be called
    // concurrently from several threads.
    const std::string stem = "gms_solve_test_" + std::to_string(::getpid());
    const auto out = dir / (stem + ".out");
    const auto err = dir / (stem + ".err");
    // The paths are quoted here, but the arguments go to the shell as given, so callers quote
    // their own file names. Separate redirections let the tests check the two streams
    // independently.
    const std::string command = "'" + kSolve + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    // system() returns a wait status, not an exit code, hence the macros. Both files have to be
    // read before the removals below.
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return outcome;
}

// The sample network read line by line, distances by Floyd and Warshall, and
// every k-subset of the towns tried in lexicographic order.
struct Exhaustive {
    // Starts above even the inf used in SolveByHand, so the first subset tried is always accepted.
    long long Radius = std::numeric_limits<long long>::max();
    // Position of the winning subset in lexicographic order, counted from 1.
    long long Number = 0;
    std::vector<std::string> Centres;
    // Towns whose distance to their nearest centre equals Radius.
    std::vector<std::string> Deciding;
    // Subsets reaching Radius, the winning one included, so at least 1 after a search.
    long long Ties = 0;
};

Exhaustive SolveByHand(const std::string& edgeFile, int k)
{
    std::ifstream in(edgeFile);
    std::string line;
    std::getline(in, line); // header
    std::vector<std::string> names;
    std::map<std::string, std::size_t> index;
    std::vector<std::tuple<std::size_t, std::size_t, long long>> edges;
    // Numbers towns in order of first appearance. That order fixes which subset comes first, and
    // so both Number and the choice between equal answers. The size is taken before the push,
    // which keeps names[index[name]] equal to name.
    const auto id = [&](const std::string& name) {
        if (!index.count(name)) {
            index[name] = names.size();
            names.push_back(name);
        }
        return index[name];
    };
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF file, and it would make a blank line look
        // non-empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string a;
        std::string b;
        std::string cost;
        std::getline(fields, a, ';');
        std::getline(fields, b, ';');
        std::getline(fields, cost, ';');
        const std::size_t i = id(a);
        const std::size_t j = id(b);
        edges.emplace_back(i, j, std::stoll(cost));
    }
    const std::size_t n = names.size();
    // A quarter of the maximum, so that adding two unreachable distances below cannot overflow.
    constexpr long long inf = std::numeric_limits<long long>::max() / 4;
    std::vector<std::vector<long long>> d(n, std::vector<long long>(n, inf));
    // Roads run both ways, so each cost fills both halves of the matrix.
    for (const auto& [i, j, cost] : edges) d[i][j] = d[j][i] = cost;
    // A centre serves its own town at no cost. Done after the edges, so that a road from a town to
    // itself cannot override it.
    for (std::size_t i = 0; i < n; ++i) d[i][i] = 0;
    // The intermediate town m must be the outermost loop: each pass relies on shortest paths
    // through all earlier intermediates being final.
    for (std::size_t m = 0; m < n; ++m)
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) d[i][j] = std::min(d[i][j], d[i][m] + d[m][j]);

    Exhaustive best;
    std::vector<int> chosen(static_cast<std::size_t>(k));
    // The first subset is 0, 1, ..., k-1, which requires 1 <= k <= n.
    for (int i = 0; i < k; ++i) chosen[static_cast<std::size_t>(i)] = i;
    long long number = 0;
    while (true) {
        ++number;
        long long radius = 0;
        for (std::size_t r = 0; r < n; ++r) {
            long long nearest = inf;
            for (const int c : chosen) nearest = std::min(nearest, d[r][static_cast<std::size_t>(c)]);
            radius = std::max(radius, nearest);
        }
        // Strictly less, so among equal radii the earliest subset is kept.
        if (radius < best.Radius) {
            // Ties restarts at 0 because the line after this block counts the current subset too.
            best = {radius, number, {}, {}, 0};
            for (const int c : chosen) best.Centres.push_back(names[static_cast<std::size_t>(c)]);
            // A second pass is needed because the radius is known only once all towns have been
            // examined.
            for (std::size_t r = 0; r < n; ++r) {
                long long nearest = inf;
                for (const int c : chosen) nearest = std::min(nearest, d[r][static_cast<std::size_t>(c)]);
                if (nearest == radius) best.Deciding.push_back(names[r]);
            }
        }
        best.Ties += radius == best.Radius;
        // Find the rightmost position that can still grow; position p tops out at n - k + p. With
        // n = 5 and k = 3, {0, 3, 4} has its last two positions at their limits 3 and 4, so p
        // becomes 0, and the next subset is {1, 2, 3}.
        int p = k - 1;
        while (p >= 0 && chosen[static_cast<std::size_t>(p)] == static_cast<int>(n) - k + p) --p;
        // Every position is at its limit, so the last subset has been tried.
        if (p < 0) break;
        ++chosen[static_cast<std::size_t>(p)];
        for (int q = p + 1; q < k; ++q) chosen[static_cast<std::size_t>(q)] = chosen[static_cast<std::size_t>(q - 1)] + 1;
    }
    return best;
}

std::string Joined(const std::vector<std::string>& names, const std::string& separator)
{
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? separator : "") + names[i];
    return out;
}

} // namespace

TEST(GmsSolve, AnswersAsAnExhaustiveSearchOnTheSampleNetwork)
{
    const std::string file = kExamples + "/roads.csv";
    // Small k keeps the search cheap: with 20 towns, k = 4 means 4845 subsets.
    for (int k = 1; k <= 4; ++k) {
        const Exhaustive expected = SolveByHand(file, k);
        const Outcome outcome = RunSolve("'" + file + "' -k " + std::to_string(k));
        ASSERT_EQ(outcome.Status, 0) << outcome.Err;
        EXPECT_TRUE(outcome.Err.empty()) << outcome.Err;
        const std::string& out = outcome.Out;
        // The closing newline pins the whole number: an expected 12 would otherwise also match
        // 120.
        EXPECT_NE(out.find("Гарантированный результат: " + std::to_string(expected.Radius) + "\n"), std::string::npos)
            << out;
        EXPECT_NE(out.find("Оптимальная стратегия № " + std::to_string(expected.Number) + ": "
                           + Joined(expected.Centres, ", ") + "\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("Решающие строки: " + Joined(expected.Deciding, ", ") + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Стратегий с тем же результатом: " + std::to_string(expected.Ties) + "\n"),
                  std::string::npos)
            << out;
        // Only the label is checked, since timings differ from run to run.
        EXPECT_NE(out.find("Время: чтение "), std::string::npos) << out;
    }
}

TEST(GmsSolve, WritesTheSameAnswerAsJson)
{
    const std::string file = kExamples + "/roads.csv";
    const Exhaustive expected = SolveByHand(file, 3);
    // Options precede the file and values are attached here, unlike the previous test, so both
    // spellings are exercised.
    const Outcome outcome = RunSolve("--format=json -k3 '" + file + "'");
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    const std::string& out = outcome.Out;
    EXPECT_NE(out.find("\"kind\": \"edge-list\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"result\": " + std::to_string(expected.Radius) + ",\n"), std::string::npos) << out;
    // The strategy number is expected as a quoted string, whereas the result above is a bare
    // number. The separator passed to Joined closes one name's quotes and opens the next.
    EXPECT_NE(out.find("\"strategy\": {\"number\": \"" + std::to_string(expected.Number) + "\", \"columns\": [\""
                       + Joined(expected.Centres, "\", \"") + "\"]}"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"deciding_rows\": [\"" + Joined(expected.Deciding, "\", \"") + "\"]"), std::string::npos)
        << out;
    EXPECT_EQ(out.front(), '{');
    EXPECT_EQ(out.substr(out.size() - 2), "}\n");
}

TEST(GmsSolve, ExitStatusesAndMessages)
{
    const auto dir = std::filesystem::temp_directory_path();
    const auto bad = dir / ("gms_solve_bad_" + std::to_string(::getpid()) + ".txt");
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the program runs. Its third line mentions vertex 4, which the last case expects to be
    // rejected.
    std::ofstream(bad) << "3 2 1\n1 2 5\n2 4 5\n";
    const std::string roads = "'" + kExamples + "/roads.csv'";
    struct Case {
        std::string Arguments;
        int Status;
        std::string Err; // a part of stderr; stdout is empty unless the status is 0
    };
    // Status 2 goes with unusable arguments, including a k beyond the table's 20 columns; status 1
    // goes with a file that is absent or malformed.
    const std::vector<Case> cases = {
        {"--help", 0, ""},
        {"", 2, "не задан файл задачи"},
        {roads + " --bogus", 2, "неизвестный параметр «--bogus»"},
        {roads + " -k", 2, "после «-k» нет значения"},
        {roads + " -k x", 2, "число центров «x»"},
        {roads + " -k 0", 2, "число центров «0»"},
        {roads + " --format xml", 2, "формат «xml»"},
        {roads + " --decimals 7", 2, "знаков после запятой «7»"},
        {roads + " " + roads, 2, "лишний аргумент"},
        {roads + " -k 21", 2, "k = 21, а столбцов в таблице 20"},
        {"'" + (dir / "gms_no_such_file.csv").string() + "'", 1, "файл не найден"},
        {"'" + bad.string() + "'", 1, ", строка 3: вершины «4» нет в графе"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunSolve(c.Arguments);
        // EXPECT rather than ASSERT, so one failing case neither hides the others nor skips the
        // removal at the end.
        EXPECT_EQ(outcome.Status, c.Status) << c.Arguments << "\n" << outcome.Err;
        EXPECT_NE(outcome.Err.find(c.Err), std::string::npos) << c.Arguments << "\n" << outcome.Err;
        if (c.Status == 0) {
            EXPECT_NE(outcome.Out.find("Использование: gms-solve ФАЙЛ"), std::string::npos);
        } else {
            EXPECT_TRUE(outcome.Out.empty()) << c.Arguments;
            EXPECT_TRUE(outcome.Err.starts_with("gms-solve: ")) << outcome.Err;
        }
        // The pointer to the help text is required only for argument errors; file errors are not
        // checked for it.
        if (c.Status == 2) {
            EXPECT_NE(outcome.Err.find("Подробнее: gms-solve --help"), std::string::npos) << outcome.Err;
        }
    }
    std::filesystem::remove(bad);
}
