// gms_large_bench: the optimum of tables from 100 x 100 to 1000 x 1000 and
// of the field's standard graphs, beside solvers of the same problem.
//
//   gms_large_bench --families[=uniform,euclid,graph] [--sizes=100,200,500,1000] [--k=1,..,10]
//   gms_large_bench --pmed=DIR [--k=...]         pmed1..pmed40 at k = 1..10
//   gms_large_bench --pmed=DIR --own-p [--peers=cbc,glpk] [--peer-seconds=S] [--instances=1,5,...]
//   --limit=S: the program's own search is cancelled after S seconds (default 120); "+" marks a time cut
//
// Families: uniform random values, Euclidean distances of random points
// (two decimals), shortest paths of random sparse graphs. Each line: the
// time of FindOptimalStrategy (the table's numbers read already), its nodes,
// the rows the row generation kept, and the process's peak resident memory.
// With --own-p each graph is solved at its own p and compared with the
// published radius of the README beside the graphs; --peers adds a radius
// search by halving over the distinct values, each step a set-cover integer
// program (min Σ y, every row covered by a column within the radius) solved
// by CBC or GLPK's glpsol as separate programs, and its time.
#include "evaluation.h"
#include "large_search.h"
#include "model_state.h"
#include "problem_file.h"
#include "table_text.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes. It is a high-water mark for the whole process, so a
    // small table after a large one still shows the larger figure.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// An empty text gives an empty list; an item that does not start with a number makes std::stoi
// throw.
std::vector<int> ParseList(const std::string& text)
{
    std::vector<int> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(std::stoi(item));
    return values;
}

gms::ValueMatrix Uniform(int n, std::mt19937& rng)
{
    gms::ValueMatrix a(n, n);
    std::uniform_int_distribution<int> value(1, 1000000);
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) a.Set(r, c, value(rng));
    return a;
}

gms::ValueMatrix Euclidean(int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> coordinate(0, 1000);
    std::vector<std::pair<double, double>> points(static_cast<std::size_t>(n));
    for (auto& p : points) p = {coordinate(rng), coordinate(rng)};
    gms::ValueMatrix a(n, n);
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) {
            const auto& p = points[static_cast<std::size_t>(r - 1)];
            const auto& q = points[static_cast<std::size_t>(c - 1)];
            // Scaled, rounded and scaled back: 12.3456 becomes 1234.56, then 1235, then 12.35. The
            // last division is in long double. The table is symmetric with a zero diagonal, as
            // rows and columns are the same points.
            a.Set(r, c, std::round(std::hypot(p.first - q.first, p.second - q.second) * 100) / 100.0L);
        }
    return a;
}

// A connected graph: a random tree and 2n more edges, costs 1..100; the
// table of its shortest paths through the program's own network reader.
gms::ValueMatrix Graph(int n, std::mt19937& rng)
{
    std::uniform_int_distribution<int> cost(1, 100);
    std::ostringstream text;
    std::vector<std::string> edges;
    // Each vertex v joins a random one among 1..v-1, so every vertex leads back to 1 and no pair
    // is without a path. For v = 2 the modulus is 1, which leaves only vertex 1.
    for (int v = 2; v <= n; ++v)
        edges.push_back(std::to_string(1 + static_cast<int>(rng() % static_cast<unsigned>(v - 1))) + " " + std::to_string(v));
    // Draws that hit the same vertex twice are dropped, so fewer than 2n edges may be added;
    // repeated pairs are kept.
    for (int e = 0; e < 2 * n; ++e) {
        const int a = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
        const int b = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
        if (a != b) edges.push_back(std::to_string(a) + " " + std::to_string(b));
    }
    // The edges are gathered before anything is written because this first line needs their final
    // number.
    text << n << " " << edges.size() << " 1\n";
    for (const auto& e : edges) text << e << " " << cost(rng) << "\n";
    const gms::ProblemContent problem =
        gms::ProblemFromText(text.str(), gms::ProblemKind::OrLibraryGraph, gms::ProblemOptions{});
    gms::TVariableTable table;
    gms::TModelState state;
    gms::OpenTable(table, state, problem.Table);
    return gms::ReadValues(table, state, ",");
}

struct Loaded {
    gms::ValueMatrix numbers;
    std::optional<int> p;
    double seconds = 0;
};

Loaded LoadGraph(const std::filesystem::path& path)
{
    const auto start = Clock::now();
    const gms::ProblemContent problem = gms::ReadProblemFile(path, gms::ProblemOptions{});
    gms::TVariableTable table;
    gms::TModelState state;
    gms::OpenTable(table, state, problem.Table);
    // The zero only fills the place: the time is taken after construction so that it includes
    // ReadValues as well as reading the file and opening the table.
    Loaded loaded{gms::ReadValues(table, state, ","), problem.Centres, 0};
    loaded.seconds = SecondsSince(start);
    return loaded;
}

// After a stop, result is still as constructed, because the assignment from the search never
// happened. Check stopped before comparing the optimum with anything.
struct Solved {
    gms::TExampleResult result;
    gms::SearchReport report;
    double seconds = 0;
    bool stopped = false; // the time limit ran out first
};

// The search, cancelled after `limitSeconds` by a watchdog thread.
Solved Solve(const gms::ValueMatrix& a, int k, double limitSeconds)
{
    const gms::TStrategyList list(a.Columns(), k);
    Solved solved;
    gms::SearchControl control;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Testing finished under the lock covers both spurious wake-ups and a search that ends before
    // this thread begins to wait: it then returns at once.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // wait_for gives false only if the limit passed with finished still unset. Setting Cancel
        // is a request; the search ends by throwing SearchCancelled, so the measured time can
        // exceed the limit.
        if (!done.wait_for(lock, std::chrono::duration<double>(limitSeconds), [&] { return finished; }))
            control.Cancel = true;
    });
    const auto start = Clock::now();
    try {
        solved.result = gms::FindOptimalStrategy(a, list, gms::DefaultNodeBudget, &solved.report, &control);
    } catch (const gms::SearchCancelled&) {
        solved.stopped = true;
    }
    // Taken before the watchdog is shut down, so waking and joining it are not counted as search
    // time.
    solved.seconds = SecondsSince(start);
    {
        // Changed under the mutex so that the watchdog cannot miss it between testing the flag and
        // going to sleep. Without the notification the join would wait out the rest of the limit.
        const std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_one();
    watchdog.join();
    return solved;
}

// Seconds allowed for each run of the program's own search in both modes; outside solvers have
// their own limit, peerSeconds.
double LimitSeconds = 120;

// The published radii of the README beside the graphs: "| pmedN | n | p | radius |".
std::map<std::string, long double> PublishedRadii(const std::filesystem::path& folder)
{
    std::map<std::string, long double> radii;
    // A missing README leaves the map empty, and the published column then shows "-".
    std::ifstream in(folder / "README.md");
    std::string line;
    while (std::getline(in, line)) {
        // Skips the table's heading and separator rows along with the surrounding prose.
        if (line.rfind("| pmed", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '|')) {
            // On an all-blank cell the search finds nothing, and this erase empties it. The next
            // one then starts at npos + 1, which wraps to 0, and is harmless.
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            // Dropping empty pieces removes the one before the leading bar, so a full row gives
            // exactly four cells: name, n, p and radius.
            if (!cell.empty()) cells.push_back(cell);
        }
        if (cells.size() == 4) radii[cells[0]] = std::stold(cells[3]);
    }
    return radii;
}

// A radius search with an outside solver: halving over the distinct values
// between the rows' least values and the greatest value, each step the least
// number of columns covering every row within the radius.
struct PeerResult {
    // True only when the range has closed to a single value. Otherwise radius is merely the lower
    // end reached when time ran out.
    bool finished = false;
    long double radius = 0;
    double seconds = 0;
    int programs = 0;
};

// Returns the size of a proven least cover. No value can mean that no cover exists, that the
// solver ran out of time, or that it gave no usable answer; the caller consults the clock.
std::optional<int> LeastCover(const std::string& solver, const gms::ValueMatrix& a, long double radius,
                              const std::filesystem::path& folder, double secondsLeft)
{
    const auto lp = folder / "cover.lp";
    const auto out = folder / "cover.out";
    {
        // The enclosing block closes the file, and so flushes it, before the solver opens it.
        std::ofstream file(lp);
        file << "Minimize\n obj:";
        for (int c = 1; c <= a.Columns(); ++c) file << " + y" << c;
        file << "\nSubject To\n";
        for (int r = 1; r <= a.Rows(); ++r) {
            file << " r" << r << ":";
            bool any = false;
            for (int c = 1; c <= a.Columns(); ++c)
                if (a.At(r, c) <= radius) {
                    file << " + y" << c;
                    any = true;
                }
            // Spares a solver run. The half-written file does no harm, since the next call
            // truncates it.
            if (!any) return std::nullopt; // no column reaches this row: no cover at all
            file << " >= 1\n";
        }
        file << "Binary\n";
        for (int c = 1; c <= a.Columns(); ++c) file << " y" << c << "\n";
        file << "End\n";
    }
    // The file name is the same at each step, so an old output left in place could be read as this
    // step's answer if the solver wrote none.
    std::filesystem::remove(out);
    // Whole seconds, cut down but at least one: 7.9 gives 7 and 0.4 gives 1, so the last program
    // may run slightly past the limit.
    const int limit = std::max(1, static_cast<int>(secondsLeft));
    // Any solver name other than "cbc" runs glpsol.
    const std::string command = solver == "cbc"
        ? "cbc " + lp.string() + " -sec " + std::to_string(limit) + " -solve -solu " + out.string() + " >/dev/null 2>&1"
        : "glpsol --lp " + lp.string() + " --tmlim " + std::to_string(limit) + " -o " + out.string() + " >/dev/null 2>&1";
    // -1 means that no child process could be started. A solver that starts and fails is noticed
    // by the missing or unsuitable output below.
    if (std::system(command.c_str()) == -1) return std::nullopt;
    std::ifstream result(out);
    std::string text;
    for (std::string line; std::getline(result, line);) text += line + "\n";
    if (solver == "cbc") {
        if (text.rfind("Optimal", 0) != 0) return std::nullopt;
        const auto at = text.find("objective value");
        // 15 is the length of "objective value"; stod skips the blanks after it. Rounding turns a
        // result such as 4.9999999 into 5.
        return static_cast<int>(std::lround(std::stod(text.substr(at + 15))));
    }
    if (text.find("INTEGER OPTIMAL") == std::string::npos) return std::nullopt;
    // The label must match the objective's name "obj" written into the LP file; 6 is the length of
    // "obj = ".
    const auto at = text.find("obj = ");
    return static_cast<int>(std::lround(std::stod(text.substr(at + 6))));
}

PeerResult RadiusSearch(const std::string& solver, const gms::ValueMatrix& a, int k, double limitSeconds)
{
    // The process number keeps runs at the same time from overwriting each other's files.
    const auto folder = std::filesystem::temp_directory_path() / ("gms_large_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<long double> values;
    // The greatest of the rows' least values: below it some row has no column in reach, whatever k
    // is. Row minima 2, 5 and 3 give 5.
    long double lowest = 0;
    for (int r = 1; r <= a.Rows(); ++r) {
        long double least = a.At(r, 1);
        for (int c = 1; c <= a.Columns(); ++c) {
            values.push_back(a.At(r, c));
            least = std::min(least, a.At(r, c));
        }
        lowest = r == 1 ? least : std::max(lowest, least);
    }
    std::sort(values.begin(), values.end());
    // With duplicates gone, each index stands for a different radius, so low == high names a
    // single answer.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    auto low = static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), lowest) - values.begin());
    // At the greatest value any single column covers every row, so high is feasible from the start
    // for k of at least 1 and needs no solver run.
    std::size_t high = values.size() - 1;
    PeerResult peer;
    const auto start = Clock::now();
    // Keeps high at a radius known to suffice. With values 2, 5, 7, 9 and low at 5, the first test
    // is 7; if k columns suffice, 5 is tested next, and if they do not, low moves up to meet high
    // at 7.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const double left = limitSeconds - SecondsSince(start);
        if (left <= 0) break;
        const auto cover = LeastCover(solver, a, values[middle], folder, left);
        ++peer.programs;
        // Past the limit, a missing cover may only mean that the solver was cut off, so it must
        // not raise low; the search ends unfinished instead.
        if (!cover && SecondsSince(start) >= limitSeconds) break;
        if (cover && *cover <= k) high = middle;
        else low = middle + 1;
    }
    peer.seconds = SecondsSince(start);
    peer.finished = low == high;
    peer.radius = values[low];
    std::filesystem::remove_all(folder);
    return peer;
}

int Families(const std::vector<std::string>& families, const std::vector<int>& sizes, const std::vector<int>& ks)
{
    std::printf("%-9s %5s %3s %14s %9s %10s %6s %8s\n", "family", "n", "k", "V", "seconds", "nodes", "rows", "peak_MB");
    double worst = 0;
    for (const std::string& family : families)
        for (int n : sizes) {
            // The seed depends on the size and the length of the family's name, so repeated runs
            // and different k meet the same table: "uniform" at n = 100 uses 100 * 31 + 7 = 3107.
            std::mt19937 rng(static_cast<unsigned>(n) * 31u + static_cast<unsigned>(family.size()));
            // Names other than "uniform" and "euclid" build a graph table.
            const gms::ValueMatrix a = family == "uniform" ? Uniform(n, rng) : family == "euclid" ? Euclidean(n, rng) : Graph(n, rng);
            for (int k : ks) {
                const Solved s = Solve(a, k, LimitSeconds);
                worst = std::max(worst, s.seconds);
                std::printf("%-9s %5d %3d %14.2Lf %8.3f%s %10llu %6d %8.0f\n", family.c_str(), n, k, s.result.Optimum.Result, s.seconds,
                            s.stopped ? "+" : " ",
                            static_cast<unsigned long long>(s.report.nodes), s.report.rowsKept, PeakMegabytes());
                // Shows each line before the next search starts, even when the output goes to a
                // file or pipe.
                std::fflush(stdout);
            }
        }
    std::printf("# slowest: %.3f s\n", worst);
    return 0;
}

int Graphs(const std::filesystem::path& folder, const std::vector<int>& instances, const std::vector<int>& ks, bool ownP,
           const std::vector<std::string>& peers, double peerSeconds)
{
    const auto published = PublishedRadii(folder);
    int mismatches = 0;
    double worst = 0;
    std::printf("%-7s %4s %4s %8s %9s %8s %9s %10s %6s", "graph", "n", "k", "radius", "published", "read_s", "seconds",
                "nodes", "rows");
    for (const auto& peer : peers) std::printf(" %12s %8s", (peer + "_s").c_str(), "x_faster");
    std::printf("\n");
    for (int i : instances) {
        const std::string name = "pmed" + std::to_string(i);
        const Loaded graph = LoadGraph(folder / (name + ".txt"));
        std::vector<int> own = ks;
        // The graph's own p replaces the whole --k list; 1 stands in if the file gave none.
        if (ownP) own = {graph.p.value_or(1)};
        for (int k : own) {
            const Solved s = Solve(graph.numbers, k, LimitSeconds);
            worst = std::max(worst, s.seconds);
            std::string expected = "-";
            // A published radius belongs to the graph's own p, so nothing is compared for other k.
            if (ownP && published.count(name)) {
                const long double radius = published.at(name);
                expected = std::to_string(static_cast<long long>(radius));
                // A stopped search has no optimum to compare, so it is not counted as a mismatch.
                if (!s.stopped && radius != s.result.Optimum.Result) ++mismatches;
            }
            std::printf("%-7s %4d %4d %8.0Lf %9s %8.3f %8.3f%s %10llu %6d", name.c_str(), graph.numbers.Rows(), k,
                        s.result.Optimum.Result, expected.c_str(), graph.seconds, s.seconds, s.stopped ? "+" : " ",
                        static_cast<unsigned long long>(s.report.nodes), s.report.rowsKept);
            for (const auto& peer : peers) {
                const PeerResult r = RadiusSearch(peer, graph.numbers, k, peerSeconds);
                // Compared only if both sides ran to the end; a cut on either side says nothing
                // about the radius.
                if (r.finished && !s.stopped && r.radius != s.result.Optimum.Result) ++mismatches;
                // How many times longer the peer took: 12 s against 0.5 s prints 24.0. The floor
                // of a microsecond prevents division by zero.
                std::printf(" %11.2f%s %8.1f", r.seconds, r.finished ? " " : "+", r.seconds / std::max(s.seconds, 1e-6));
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    std::printf("# slowest: %.3f s; radii differing from the published or a peer's: %d; peak %.0f MB\n", worst,
                mismatches, PeakMegabytes());
    // A mismatch makes the process exit with 1, so a script can use the run as a check.
    return mismatches == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes{100, 200, 500, 1000};
    std::vector<int> ks{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<int> instances;
    for (int i = 1; i <= 40; ++i) instances.push_back(i);
    std::optional<std::filesystem::path> pmed;
    std::vector<std::string> peers;
    bool families = false;
    std::vector<std::string> familyNames{"uniform", "euclid", "graph"};
    bool ownP = false;
    double peerSeconds = 120;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Gives the text after "name=": "--k=3,5" yields "3,5". A bare "--k" yields nothing and
        // ends as an unknown option. Including "=" in the prefix keeps options with a common
        // beginning apart.
        const auto value = [&arg](const char* name) -> std::optional<std::string> {
            const std::string prefix = std::string(name) + "=";
            if (arg.rfind(prefix, 0) == 0) return arg.substr(prefix.size());
            return std::nullopt;
        };
        const auto sizesText = value("--sizes");
        const auto kText = value("--k");
        const auto instancesText = value("--instances");
        const auto pmedText = value("--pmed");
        const auto peerSecondsText = value("--peer-seconds");
        const auto peersText = value("--peers");
        const auto limitText = value("--limit");
        if (arg == "--families") families = true;
        else if (arg.rfind("--families=", 0) == 0) {
            families = true;
            // A list replaces the three default families; 11 is the length of "--families=".
            familyNames.clear();
            std::stringstream in(arg.substr(11));
            for (std::string name; std::getline(in, name, ',');) familyNames.push_back(name);
        }
        else if (arg == "--own-p") ownP = true;
        else if (sizesText) sizes = ParseList(*sizesText);
        else if (kText) ks = ParseList(*kText);
        else if (instancesText) instances = ParseList(*instancesText);
        else if (pmedText) pmed = *pmedText;
        else if (peerSecondsText) peerSeconds = std::stod(*peerSecondsText);
        else if (limitText) LimitSeconds = std::stod(*limitText);
        else if (peersText) {
            std::stringstream in(*peersText);
            std::string peer;
            while (std::getline(in, peer, ',')) peers.push_back(peer);
        } else {
            std::fprintf(stderr, "gms_large_bench: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (!families && !pmed) {
        std::fprintf(stderr, "usage: gms_large_bench --families | --pmed=DIR [--own-p] [--peers=cbc,glpk]\n");
        return 2;
    }
    // Both modes may run in one call. Families returns 0, so a nonzero status here comes from
    // Graphs; usage errors have already left with 2.
    int status = 0;
    if (families) status |= Families(familyNames, sizes, ks);
    if (pmed) status |= Graphs(*pmed, instances, ks, ownP, peers, peerSeconds);
    return status;
}
