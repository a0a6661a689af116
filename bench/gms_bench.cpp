// gms_bench: speed and memory of the two model operations behind the buttons
// "Расчитать Стратегии" (BuildStrategies) and "Расчитать пример"
// (EvaluateExample) on 35 x 35 tables for k = 1..10, compared with the
// straightforward exhaustive evaluation that stores every strategy. With
// --hunt, it searches for slow tables instead (bench/hunt.cpp).
//
// One line per case, space-separated key=value fields; see bench/README.md.
#include "auto_fill.h"
#include "evaluation.h"
#include "glpk_bench.h"
#include "heap_counter.h"
#include "hunt.h"
#include "model_state.h"
#include "number_text.h"
#include "reference_evaluation.h"
#include "strategies.h"
#include "table_files.h"
#include "variable_table.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifndef GMS_BENCH_TABLE_DIR
// A relative path, resolved against the working directory, for builds that define no folder of
// their own.
#define GMS_BENCH_TABLE_DIR "bench/tables"
#endif

#ifndef GMS_BENCH_BUILD_TYPE
// Only printed, as the build= field of the header line.
#define GMS_BENCH_BUILD_TYPE "unknown"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 35;
// The same size as kSide, as the text that FormTable and BuildStrategies take; change the two
// together.
constexpr const char* kSideText = "35";
constexpr int kMaxK = 10;
// FileTable writes cell texts with this separator and the evaluation reads them with it, so both
// sides have to use the same one.
constexpr const char* kDecimalSeparator = ",";

// Seeds of the generated tables; --seed=N replaces both.
constexpr std::uint32_t kDistinctSeed = 1225;
constexpr std::uint32_t kFewValuesSeed = 3;

// The processor time of this thread in microseconds: on a shared machine it
// leaves out the time slices of other programs that the clock includes.
double ThreadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Expects readings of the steady clock, which does not jump when the system time is set.
double MicrosecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

double Median(std::vector<double> samples)
{
    // No samples give 0 instead of indexing an empty vector.
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    if (samples.size() % 2 == 1) return samples[middle];
    return (samples[middle - 1] + samples[middle]) / 2;
}

// Plain digits without an exponent, rounded to the given decimals: 12.345 with one decimal gives
// 12.3.
std::string Fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

double Kilobytes(std::size_t bytes) { return static_cast<double>(bytes) / 1024.0; }
double Megabytes(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// A value as one field: blanks and other awkward characters become '_'.
std::string FieldText(std::string_view text)
{
    // Keeps the output line splittable at blanks. A run of awkward characters gives a single '_':
    // "model  x @ 3.00GHz" becomes "model_x_3.00GHz".
    std::string out;
    for (char ch : text) {
        const bool plain = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')
                        || ch == '.' || ch == '-' || ch == '+' || ch == '(' || ch == ')';
        if (plain) out.push_back(ch);
        else if (out.empty() || out.back() != '_') out.push_back('_');
    }
    return out;
}

// ---------------------------------------------------------------- tables

struct TableCase {
    std::string name;
    gms::TVariableTable table; // as the student would have it before pressing the buttons
    gms::TModelState state;    // after "Сформировать таблицу" (N and M set)
};

// An unbiased draw in 0..n-1 from the raw 32-bit outputs of mt19937, the
// same on every standard library.
std::uint32_t DrawBelow(std::mt19937& rng, std::uint32_t n)
{
    // limit is a multiple of n. For n = 10 it is 4294967290, and the six raw values from there up
    // are drawn again; without that, the remainders 0..5 would come up slightly more often than
    // 6..9.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    for (;;) {
        const std::uint32_t x = static_cast<std::uint32_t>(rng());
        if (x < limit) return x % n;
    }
}

// The first automatic fill after program start: x = y = 35, "Сформировать
// таблицу", then "Заполнить автоматически" with the generator as it is at start.
TableCase AutoFillTable(std::optional<std::uint32_t>)
{
    // The seed parameter has no name because this fill does not use it; it is there to fit
    // TableMaker::make, so --seed leaves this table unchanged.
    TableCase c;
    c.name = "autofill35";
    gms::RandomState random;
    gms::FormTable(c.table, c.state, kSideText, kSideText);
    gms::FillTable(c.table, random);
    return c;
}

// Every value cell distinct: a fixed-seed random permutation of 1..1225.
TableCase DistinctTable(std::optional<std::uint32_t> seed)
{
    TableCase c;
    c.name = "distinct35";
    gms::FormTable(c.table, c.state, kSideText, kSideText);
    std::vector<int> values(static_cast<std::size_t>(kSide * kSide));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i) + 1;
    std::mt19937 rng(seed.value_or(kDistinctSeed));
    // A Fisher-Yates shuffle from the back, i swapping with a position in 0..i. DrawBelow is used
    // because std::shuffle may draw differently in another standard library, which would change
    // the table behind a given seed.
    for (std::size_t i = values.size() - 1; i > 0; --i)
        std::swap(values[i], values[DrawBelow(rng, static_cast<std::uint32_t>(i + 1))]);
    // Runs through the permutation row by row; SetCell takes the column before the row.
    std::size_t next = 0;
    for (int r = 1; r <= kSide; ++r)
        for (int col = 1; col <= kSide; ++col) c.table.SetCell(col, r, std::to_string(values[next++]));
    return c;
}

// Only three distinct values: fixed-seed random 0, 1 and 2.
TableCase FewValuesTable(std::optional<std::uint32_t> seed)
{
    TableCase c;
    c.name = "few35";
    gms::FormTable(c.table, c.state, kSideText, kSideText);
    // One draw per cell, row by row, so changing the loop order would change the table that a seed
    // stands for.
    std::mt19937 rng(seed.value_or(kFewValuesSeed));
    for (int r = 1; r <= kSide; ++r)
        for (int col = 1; col <= kSide; ++col) c.table.SetCell(col, r, std::to_string(DrawBelow(rng, 3)));
    return c;
}

// A table name with a slash or ending in .txt is the path of a table file.
bool IsTablePath(std::string_view name)
{
    // "a/b" and "few.txt" are paths; ".txt" alone is not, as something has to stand before the
    // ending.
    return name.find('/') != std::string_view::npos
        || (name.size() > 4 && name.substr(name.size() - 4) == ".txt");
}

// A table kept as a file, in bench/tables by its name (the hunted slow
// tables) or at its path, written into the cells as texts.
TableCase FileTable(const std::string& name)
{
    TableCase c;
    // For a table given by path, the whole path becomes its name in the output lines.
    c.name = name;
    const gms::ValueMatrix a = gms::tables::ReadTableFile(
        IsTablePath(name) ? name : std::string(GMS_BENCH_TABLE_DIR) + "/" + name + ".txt");
    // The other code here counts on kSide rows and columns, so another size ends the run through
    // main's general handler, with exit code 3.
    if (a.Rows() != kSide || a.Columns() != kSide) throw std::runtime_error(name + ": not a 35 x 35 table");
    gms::FormTable(c.table, c.state, kSideText, kSideText);
    for (int r = 1; r <= kSide; ++r)
        for (int col = 1; col <= kSide; ++col) c.table.SetCell(col, r, gms::FormatNumber(a.At(r, col), kDecimalSeparator));
    return c;
}

// Pairs a name that --table accepts with the function that generates the table.
struct TableMaker {
    const char* name;
    TableCase (*make)(std::optional<std::uint32_t> seed); // nullptr: read from the file of that name
};

// The hunted tables: hard35_kK maximise the search's time at k = K (see
// --hunt), hardold35_kK were hunted against an earlier version of it.
constexpr TableMaker kTables[] = {
    {"autofill35", AutoFillTable}, {"distinct35", DistinctTable}, {"few35", FewValuesTable},
    {"hard35_k6", nullptr},        {"hard35_k7", nullptr},        {"hard35_k8", nullptr},
    {"hard35_k9", nullptr},        {"hard35_k10", nullptr},       {"hardold35_k7", nullptr},
    {"hardold35_k8", nullptr},     {"hardold35_k9", nullptr},     {"hardold35_k10", nullptr},
};

// The seed reaches generated tables only; a table from a file is the same whatever --seed says.
TableCase MakeTable(const TableMaker& maker, std::optional<std::uint32_t> seed)
{
    return maker.make ? maker.make(seed) : FileTable(maker.name);
}

// ---------------------------------------------------------------- fast operations

struct FastResult {
    // Times come from the recorded runs, without the warm-up. The four search fields leave out
    // reading the cells and writing the results, which evaluateUs includes.
    double buildUs = 0;          // median
    double evaluateUs = 0;       // median
    std::size_t buildPeak = 0;   // bytes, the largest over the runs
    std::size_t evaluatePeak = 0;
    gms::TExampleResult result;  // of the first timed run
    bool repeatable = true;      // every run gave the same B and V
    double evaluateMaxUs = 0;
    // FindOptimalStrategy alone on the numbers.
    double searchUs = 0;         // median
    double searchMaxUs = 0;
    double searchCpuUs = 0;      // median processor time
    double searchCpuMaxUs = 0;
    gms::SearchReport report;
};

// Measures three things in turn: building the strategies, the whole evaluation, and the search
// alone. Each has one unrecorded warm-up and then reps recorded runs. They share the samples
// vector, so it is cleared between them, after its median has been taken.
FastResult RunFast(const TableCase& c, int k, int reps)
{
    FastResult out;
    std::vector<double> samples;

    // "Расчитать Стратегии" on the state the table was formed with. The copy
    // of the state is made before the clock starts.
    auto buildOnce = [&](bool record) {
        gms::TModelState state = c.state;
        std::size_t added = 0;
        double us = 0;
        {
            const bench::heap::PeakWindow window;
            const auto t0 = Clock::now();
            const gms::TStrategyList& list = gms::BuildStrategies(state, kSideText, kSideText, k);
            const auto t1 = Clock::now();
            // Read after the second clock reading, so the heap bookkeeping is not part of the
            // time.
            added = window.AddedPeak();
            us = MicrosecondsBetween(t0, t1);
            // If the build had kept a different k, the times would be printed under the wrong
            // case, so the run stops here.
            if (list.K() != k) throw std::runtime_error("BuildStrategies kept another k");
        }
        if (record) {
            samples.push_back(us);
            out.buildPeak = std::max(out.buildPeak, added);
        }
    };
    // The warm-up's memory is dropped along with its time, unlike in evaluateOnce below.
    buildOnce(false); // warm-up
    for (int i = 0; i < reps; ++i) buildOnce(true);
    out.buildUs = Median(samples);

    // "Расчитать пример" on a fresh copy of the table each time, so that every
    // run reads all cells and writes the result column and row as the first
    // evaluation after the fill does.
    gms::TModelState prepared = c.state;
    (void)gms::BuildStrategies(prepared, kSideText, kSideText, k);
    // The build times are already in buildUs; left in the vector, they would mix into the
    // evaluation's median.
    samples.clear();
    bool first = true;
    auto evaluateOnce = [&](bool record) {
        // Both copies are made before the memory window opens and the clock starts, so they count
        // in neither figure.
        gms::TVariableTable table = c.table;
        gms::TModelState state = prepared;
        const bench::heap::PeakWindow window;
        const auto t0 = Clock::now();
        gms::TExampleResult result = gms::EvaluateExample(table, state, kDecimalSeparator);
        const auto t1 = Clock::now();
        const std::size_t added = window.AddedPeak();
        // The warm-up's memory counts too: the search's memo is allocated at the first call.
        out.evaluatePeak = std::max(out.evaluatePeak, added);
        if (!record) return;
        samples.push_back(MicrosecondsBetween(t0, t1));
        // The first recorded run supplies the result for the output and the checks; each later run
        // only has to give the same number and value.
        if (first) {
            out.result = std::move(result);
            first = false;
        } else if (result.Optimum.Number != out.result.Optimum.Number || result.Optimum.Result != out.result.Optimum.Result) {
            out.repeatable = false;
        }
    };
    evaluateOnce(false); // warm-up
    for (int i = 0; i < reps; ++i) evaluateOnce(true);
    out.evaluateUs = Median(samples);
    // max_element returns the end iterator for an empty range, so at least one recorded run is
    // required; ParseOptions accepts no reps below 1.
    out.evaluateMaxUs = *std::max_element(samples.begin(), samples.end());

    // c.table still holds the plain cells, since evaluateOnce works on copies. The numbers are
    // read once here, so the search is timed without any text conversion.
    const gms::ValueMatrix numbers = gms::ReadValues(c.table, c.state, kDecimalSeparator);
    const gms::TStrategyList& list = prepared.Strategies;
    // Measures each run by the clock and by the thread's processor time, and gives median and
    // maximum of both. A clock maximum far above the processor maximum points to time lost to
    // other programs, not to a slow search.
    auto timeSearch = [&](auto&& search, double& median, double& worst, double& cpuMedian, double& cpuWorst) {
        samples.clear();
        std::vector<double> cpu;
        search(); // warm-up
        for (int i = 0; i < reps; ++i) {
            // Processor time is read outside the clock's interval, so the cost of reading it does
            // not enter the clock time.
            const double c0 = ThreadCpuMicroseconds();
            const auto t0 = Clock::now();
            search();
            samples.push_back(MicrosecondsBetween(t0, Clock::now()));
            cpu.push_back(ThreadCpuMicroseconds() - c0);
        }
        median = Median(samples);
        worst = *std::max_element(samples.begin(), samples.end());
        cpuMedian = Median(cpu);
        cpuWorst = *std::max_element(cpu.begin(), cpu.end());
    };
    timeSearch([&] { (void)gms::FindOptimalStrategy(numbers, list, gms::DefaultNodeBudget, &out.report); },
               out.searchUs, out.searchMaxUs, out.searchCpuUs, out.searchCpuMaxUs);
    return out;
}

// V is the guaranteed result of strategy B, and B's number and columns match.
bool SelfConsistent(const TableCase& c, int k, const gms::TExampleResult& result)
{
    // Built anew from kSide and k, so the check does not rely on the list that the timed runs
    // used.
    const gms::TStrategyList list(kSide, k);
    // The range is tested first because the next line asks the list for the strategy of that
    // number.
    if (result.Optimum.Number < 1 || result.Optimum.Number > list.Count()) return false;
    if (list.Strategy(result.Optimum.Number) != result.Optimum.Columns) return false;
    const gms::ValueMatrix numbers = gms::ReadValues(c.table, c.state, kDecimalSeparator);
    // Works out the value again from the cells and compares it exactly. This shows that V belongs
    // to B, not that no strategy is better; the latter is what the exhaustive evaluation tests.
    return gms::GuaranteedResult(numbers, result.Optimum.Columns) == result.Optimum.Result;
}

// ---------------------------------------------------------------- exhaustive evaluation

// The straightforward way: every strategy stored as k column numbers, then
// each one visited, its row values found by long double comparisons, the
// value of every strategy kept, the optimum the first least value.
struct ExhaustiveResult {
    // Counted from 1 in the order of storing, so it can be compared directly with the fast
    // result's number.
    std::uint64_t B = 0;
    long double V = 0;
    double storeUs = 0;
    double evaluateUs = 0;
    double totalUs = 0;
    std::size_t peak = 0;
};

// Reports progress on the error stream, which keeps standard output to the result lines. A line
// appears once the share has grown by at least 10 points. With the 23535820 strategies of k = 8
// and a call every 1048576, the lines read 0, 13, 26, 40 and so on.
class Progress {
public:
    Progress(std::string label, std::uint64_t total) : label_(std::move(label)), total_(total) {}
    void Report(std::uint64_t done)
    {
        // Small totals stay quiet; for 35 columns output starts at k = 8. Callers pass a total of
        // 0 to switch reports off, and returning here also keeps the division below from dividing
        // by 0.
        if (total_ < kQuietBelow) return;
        const int percent = static_cast<int>(done * 100 / total_);
        if (percent < nextPercent_) return;
        std::cerr << "  " << label_ << ' ' << percent << "%\n" << std::flush;
        nextPercent_ = percent + 10;
    }

private:
    static constexpr std::uint64_t kQuietBelow = 20'000'000;
    std::string label_;
    std::uint64_t total_;
    int nextPercent_ = 0;
};

// Lists all strategies into one flat array, k numbers each, then values them one after another.
// The two phases are timed separately, while the peak covers both, since the stored strategies
// stay alive during the evaluation.
ExhaustiveResult RunExhaustiveOnce(const TableCase& c, int k, const std::string& label, bool showProgress)
{
    ExhaustiveResult out;
    const std::uint64_t count = gms::StrategyCount(kSide, k).get_ui();
    const bench::heap::PeakWindow window;
    const auto t0 = Clock::now();

    // Inside the timed part on purpose: the fast evaluation it is compared with reads the cells as
    // well.
    const gms::ValueMatrix a = gms::ReadValues(c.table, c.state, kDecimalSeparator);
    const int m = c.state.M;
    std::vector<int> stored;
    // Reserved in one piece, because a growing vector would copy its contents and hold the old and
    // the new block at once, raising both time and peak.
    stored.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(k));
    {
        Progress progress(label + " storing", showProgress ? count : 0);
        std::vector<int> current(static_cast<std::size_t>(k));
        // The first strategy is 1, 2, ..., k, the lowest columns in rising order.
        for (int d = 0; d < k; ++d) current[static_cast<std::size_t>(d)] = d + 1;
        for (std::uint64_t s = 0;; ++s) {
            // True once every 1048576 strategies, so reporting costs the loop next to nothing.
            if ((s & 0xFFFFF) == 0) progress.Report(s);
            stored.insert(stored.end(), current.begin(), current.end());
            // Looks from the right for a column that can still grow. Position d ends at m - (k - 1
            // - d), because k - 1 - d larger columns must follow it. With m = 35 and k = 3, after
            // 4 34 35 the search passes 35 and 34 and stops at 4, and the next strategy is 5 6 7.
            int d = k - 1;
            while (d >= 0 && current[static_cast<std::size_t>(d)] == m - (k - 1 - d)) --d;
            // Every position is at its maximum, as in 33 34 35 for k = 3. That strategy is already
            // stored, so this is the loop's way out; the for statement has no condition.
            if (d < 0) break;
            ++current[static_cast<std::size_t>(d)];
            // The columns after the raised one restart as its direct successors, the smallest that
            // keep the order rising; anything larger would skip strategies.
            for (int e = d + 1; e < k; ++e)
                current[static_cast<std::size_t>(e)] = current[static_cast<std::size_t>(e - 1)] + 1;
        }
    }
    const auto t1 = Clock::now();

    // Taken from what was really stored and not from the formula, so that the two can be compared
    // at the end.
    const std::size_t storedCount = stored.size() / static_cast<std::size_t>(k);
    std::vector<long double> values;
    values.reserve(storedCount);
    // Only a starting value: the test for s == 0 below replaces it with the first strategy's
    // value, so tables of any sign work.
    long double best = 0;
    {
        Progress progress(label + " evaluating", showProgress ? storedCount : 0);
        for (std::size_t s = 0; s < storedCount; ++s) {
            if ((s & 0xFFFFF) == 0) progress.Report(s);
            const long double worst =
                gms::reference::StrategyValue(a, stored.data() + s * static_cast<std::size_t>(k), k);
            values.push_back(worst);
            // Strictly less, so among equal values the lowest number stays. Values 5, 3, 3 give B
            // = 2; with <= it would be 3, and the comparison with the fast result would fail on
            // ties.
            if (s == 0 || worst < best) {
                best = worst;
                out.B = s + 1;
            }
        }
    }
    out.V = best;
    const auto t2 = Clock::now();

    out.peak = window.AddedPeak();
    out.storeUs = MicrosecondsBetween(t0, t1);
    out.evaluateUs = MicrosecondsBetween(t1, t2);
    out.totalUs = MicrosecondsBetween(t0, t2);
    // Tested after the last clock reading, so it costs no measured time. With a strategy missing
    // or doubled, B would no longer be a valid number to compare.
    if (storedCount != count) throw std::runtime_error("exhaustive: wrong number of strategies stored");
    return out;
}

// B and V in first come from the first run, but its peak is raised to the largest of all runs. The
// times beside it are medians.
struct ExhaustiveSummary {
    ExhaustiveResult first;
    double totalUs = 0; // median
    double storeUs = 0;
    double evaluateUs = 0;
    int runs = 0;
    bool repeatable = true;
};

// Repeated while cheap (up to `reps` runs or about a second), once when big.
ExhaustiveSummary RunExhaustive(const TableCase& c, int k, int reps)
{
    ExhaustiveSummary out;
    std::vector<double> total, store, evaluate;
    double spent = 0;
    const std::string label = "exhaustive " + c.name + " k=" + std::to_string(k);
    // The first run takes place however long it lasts; further ones start only while less than a
    // second has been spent. Runs of 0.4 s each stop after the third, at 1.2 s.
    while (out.runs < reps && (out.runs == 0 || spent < 1e6)) {
        // Progress is shown for the first run only; repeats are short enough without it.
        const ExhaustiveResult r = RunExhaustiveOnce(c, k, label, out.runs == 0);
        if (out.runs == 0) out.first = r;
        else if (r.B != out.first.B || r.V != out.first.V) out.repeatable = false;
        out.first.peak = std::max(out.first.peak, r.peak);
        total.push_back(r.totalUs);
        store.push_back(r.storeUs);
        evaluate.push_back(r.evaluateUs);
        spent += r.totalUs;
        ++out.runs;
    }
    out.totalUs = Median(total);
    out.storeUs = Median(store);
    out.evaluateUs = Median(evaluate);
    return out;
}

// MemAvailable from /proc/meminfo in bytes; nullopt where unknown.
std::optional<std::uint64_t> AvailableMemory()
{
    // Where the file does not exist, the first read fails and the function returns nullopt, which
    // the caller treats as no known limit.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t value = 0;
    std::string unit;
    // Each pass takes a name, a number and a unit, such as "MemAvailable: 8000000 kB"; the unit is
    // 1024 bytes, hence the factor.
    while (meminfo >> key >> value >> unit)
        if (key == "MemAvailable:") return value * 1024;
    return std::nullopt;
}

std::uint64_t ExhaustiveBytes(int k)
{
    const std::uint64_t count = gms::StrategyCount(kSide, k).get_ui();
    return count * static_cast<std::uint64_t>(k) * sizeof(int) + count * sizeof(long double);
}

// ---------------------------------------------------------------- machine

std::string CpuName()
{
    // The first "model name" line is enough, as the file repeats it for each processor. A system
    // without this file or line gets "unknown".
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(colon + 1);
                while (!name.empty() && name.front() == ' ') name.erase(name.begin());
                return name;
            }
        }
    return "unknown";
}

// clang is tested first because it defines __GNUC__ as well and would otherwise be reported as
// gcc.
std::string CompilerName()
{
#if defined(__clang__)
    return std::string("clang-") + __clang_version__;
#elif defined(__GNUC__)
    return std::string("gcc-") + __VERSION__;
#elif defined(_MSC_VER)
    return "msvc-" + std::to_string(_MSC_FULL_VER);
#else
    return "unknown";
#endif
}

// ---------------------------------------------------------------- options

enum class ExhaustiveMode { Default, None, All };

// Empty tables or ks mean that none were named; ParseOptions fills in the defaults before it
// returns, so Run finds both lists complete.
struct Options {
    std::vector<std::string> tables;
    std::vector<int> ks;
    ExhaustiveMode exhaustive = ExhaustiveMode::Default;
    int reps = 21;
    // Empty means that each generated table uses its own fixed seed.
    std::optional<std::uint32_t> seed;
    int huntSeconds = 0; // > 0: hunt for slow tables instead of timing
    std::string huntOut = ".";
    bool huntByTime = true; // the search's processor time, else its nodes
    std::string huntStart;  // a folder of kept tables to start from as well
};

// The stream is a parameter because --help writes to standard output and a wrong argument to the
// error stream.
void PrintUsage(std::ostream& out)
{
    out << "Usage: gms_bench [--table=NAME[,NAME...]] [--k=K[,K...]] [--reps=N] [--seed=N]\n"
           "                 [--no-exhaustive | --exhaustive-all]\n"
           "Tables: autofill35, distinct35, few35, hard35_k6..hard35_k10, hardold35_k7..hardold35_k10,\n"
           "or the path of a table file (with a slash, or ending in .txt)\n"
           "(all by default); k from 1 to 10 (all by default).\n"
           "The exhaustive evaluation runs on autofill35 by default, on every table with\n"
           "--exhaustive-all, and never with --no-exhaustive. At k = 10 it needs about 10 GB.\n"
           "--seed=N generates distinct35 and few35 from seed N instead of their fixed seeds.\n"
           "--hunt=SECONDS [--hunt-out=DIR] [--hunt-objective=time|nodes] [--hunt-start=DIR]:\n"
           "hunt for slow tables for each k given (7..10 by default), SECONDS for each k\n"
           "(the search's processor time, or its nodes); writes hard35_kK.txt into DIR.\n"
           "--hunt-start adds the slowest of the tables kept in DIR (hard35_k*.txt,\n"
           "hardold35_k*.txt) as a fourth start.\n";
}

// Empty parts are dropped: "7,,9," gives 7 and 9. An option with nothing after its '=' therefore
// adds no entry, and the default list applies.
std::vector<std::string> SplitCommas(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

int ParseSmallInt(const std::string& text, int low, int high, const char* what)
{
    std::size_t used = 0;
    int value = 0;
    try {
        // stoi stops at the first character that does not fit and reports how many it used. For
        // "7x" that is 1 of 2 characters, so the length test below rejects the text instead of
        // taking 7.
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        // For text without a number, or one too large for int, the 0 makes the length test fail,
        // so the caller gets the message with the allowed range and not stoi's own.
        used = 0;
    }
    if (used != text.size() || value < low || value > high)
        throw std::invalid_argument(std::string(what) + " must be from " + std::to_string(low) + " to "
                                    + std::to_string(high) + ", not '" + text + "'");
    return value;
}

// Throws std::invalid_argument for anything it does not accept, before any measuring starts; main
// answers with the usage text and exit code 2. The exhaustive switches are only noted in the loop
// and settled after it, so their order does not matter.
Options ParseOptions(int argc, char** argv)
{
    Options options;
    bool none = false;
    bool all = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cout);
            std::exit(0);
        } else if (arg == "--no-exhaustive") {
            none = true;
        } else if (arg == "--exhaustive-all") {
            all = true;
        } else if (arg.rfind("--table=", 0) == 0) {
            for (auto& name : SplitCommas(arg.substr(8))) {
                const bool known = std::any_of(std::begin(kTables), std::end(kTables),
                                               [&](const TableMaker& t) { return name == t.name; });
                // Misspelt names are refused here, not after the earlier tables have been timed.
                // Whether a path can be read shows only when its turn comes.
                if (!known && !IsTablePath(name)) throw std::invalid_argument("unknown table '" + name + "'");
                options.tables.push_back(name);
            }
        } else if (arg.rfind("--k=", 0) == 0) {
            for (auto& part : SplitCommas(arg.substr(4))) options.ks.push_back(ParseSmallInt(part, 1, kMaxK, "k"));
        } else if (arg.rfind("--seed=", 0) == 0) {
            // Parsed as an int, so only the lower half of the 32-bit range can be given.
            options.seed = static_cast<std::uint32_t>(
                ParseSmallInt(std::string(arg.substr(7)), 0, 2147483647, "seed"));
        } else if (arg.rfind("--hunt=", 0) == 0) {
            options.huntSeconds = ParseSmallInt(std::string(arg.substr(7)), 1, 3600, "hunt seconds");
        } else if (arg.rfind("--hunt-out=", 0) == 0) {
            options.huntOut = std::string(arg.substr(11));
        } else if (arg == "--hunt-objective=time" || arg == "--hunt-objective=nodes") {
            options.huntByTime = arg == "--hunt-objective=time";
        } else if (arg.rfind("--hunt-start=", 0) == 0) {
            options.huntStart = std::string(arg.substr(13));
        } else if (arg.rfind("--reps=", 0) == 0) {
            // The lower bound of 1 matters: RunFast takes the maximum of its samples and needs at
            // least one.
            options.reps = ParseSmallInt(std::string(arg.substr(7)), 1, 100001, "reps");
        } else {
            throw std::invalid_argument("unknown argument '" + std::string(arg) + "'");
        }
    }
    if (none && all) throw std::invalid_argument("--no-exhaustive and --exhaustive-all exclude each other");
    options.exhaustive = none ? ExhaustiveMode::None : all ? ExhaustiveMode::All : ExhaustiveMode::Default;
    if (options.tables.empty())
        for (const auto& t : kTables) options.tables.emplace_back(t.name);
    // A hunt without --k starts at 7, the timing run at 1.
    if (options.ks.empty())
        for (int k = options.huntSeconds > 0 ? 7 : 1; k <= kMaxK; ++k) options.ks.push_back(k);
    return options;
}

// By default only autofill35 gets the costly evaluation, whatever k is; a lack of memory is
// handled later, in Run.
bool ExhaustiveWanted(const Options& options, const std::string& table)
{
    switch (options.exhaustive) {
    case ExhaustiveMode::None: return false;
    case ExhaustiveMode::All: return true;
    case ExhaustiveMode::Default: return table == "autofill35";
    }
    return false;
}

// ---------------------------------------------------------------- the run

struct Worst {
    // Lower than any time, size or node count, so the first offer is taken even if it is 0. An
    // equal later offer does not replace the earlier case.
    double value = -1;
    std::string where;
    void Offer(double candidate, const std::string& at)
    {
        if (candidate > value) {
            value = candidate;
            where = at;
        }
    }
};

// The tables kept in a folder by earlier hunts, for the hunt to start from.
std::vector<gms::ValueMatrix> KeptTables(const std::string& folder)
{
    std::vector<gms::ValueMatrix> kept;
    if (folder.empty()) return kept;
    for (const char* prefix : {"hard35_k", "hardold35_k"})
        for (int k = 1; k <= kMaxK; ++k) {
            const std::string path = folder + "/" + prefix + std::to_string(k) + ".txt";
            // The temporary stream only tests whether the file opens. Names without a file are
            // skipped, so a folder may hold just some of the tables.
            if (std::ifstream(path)) kept.push_back(gms::tables::ReadTableFile(path));
        }
    return kept;
}

// The hunt: for each k, the slowest table found, with the search's nodes and
// time on it.
int RunHunt(const Options& options)
{
    using bench::hunt::Objective;
    std::cout << "# gms_bench hunt seconds_per_k=" << options.huntSeconds << " out=" << options.huntOut
              << " objective=" << (options.huntByTime ? "time" : "nodes")
              << " start=" << (options.huntStart.empty() ? "-" : options.huntStart) << '\n';
    const std::vector<gms::ValueMatrix> kept = KeptTables(options.huntStart);
    const Objective objective = options.huntByTime ? Objective::Time : Objective::Nodes;
    for (int k : options.ks) {
        const gms::TStrategyList list(kSide, k);
        const std::string name = "hard35_k" + std::to_string(k);
        std::cerr << "hunting " << name << '\n' << std::flush;
        // Adding k gives every hunt its own random sequence: with --seed=1, k = 7 starts from 8
        // and k = 8 from 9.
        const std::uint32_t seed = options.seed.value_or(20261215u) + static_cast<std::uint32_t>(k);
        const bench::hunt::Found found = bench::hunt::Hunt(k, objective, options.huntSeconds, seed, kept);
        // Written before the search below runs, so the table is on disk even if the run is stopped
        // there. A file of the same name comes from this k, since the name carries it.
        gms::tables::WriteTableFile(options.huntOut + "/" + name + ".txt", found.table);
        gms::SearchReport report;
        // A single run by clock and by processor time, not a median as in the timing mode, so
        // these figures vary more between runs.
        const auto t0 = Clock::now();
        const double c0 = ThreadCpuMicroseconds();
        const gms::TExampleResult result = gms::FindOptimalStrategy(found.table, list, gms::DefaultNodeBudget, &report);
        const double us = MicrosecondsBetween(t0, Clock::now());
        const double cpuUs = ThreadCpuMicroseconds() - c0;
        std::cout << "hunt table=" << name << " k=" << k << " family=" << found.family
                  << " evaluations=" << found.evaluations << " found_measure=" << found.nodes
                  << " nodes=" << report.nodes << " enumerated=" << (report.enumerated ? "yes" : "no")
                  << " search_us=" << Fixed(us, 1) << " search_cpu_us=" << Fixed(cpuUs, 1)
                  << " B=" << result.Optimum.Number << '\n'
                  << std::flush;
    }
    return 0;
}

// Takes every table with every k: fast operations, self-check, then GLPK and the exhaustive
// evaluation where wanted, with one output line per case and a summary at the end. A hunt replaces
// all of this.
int Run(const Options& options)
{
    if (options.huntSeconds > 0) return RunHunt(options);
    const char* exhaustiveText = options.exhaustive == ExhaustiveMode::None  ? "none"
                               : options.exhaustive == ExhaustiveMode::All ? "all"
                                                                            : "autofill35";
    std::cout << "# gms_bench cores=" << std::thread::hardware_concurrency() << " cpu=" << FieldText(CpuName())
              << " compiler=" << FieldText(CompilerName()) << " build=" << FieldText(GMS_BENCH_BUILD_TYPE)
#if defined(__OPTIMIZE__) || defined(NDEBUG)
              << " optimised=yes"
#else
              << " optimised=no"
#endif
              << " reps=" << options.reps << " exhaustive=" << exhaustiveText << " seed="
              << (options.seed ? std::to_string(*options.seed) : std::string("fixed")) << " units=us,KB,MB\n"
              << std::flush;
#if !defined(__OPTIMIZE__) && !defined(NDEBUG)
    // Goes to the error stream, so programs that read the result lines are not disturbed; the
    // header says optimised=no as well.
    std::cerr << "gms_bench: built without optimisation; the times say little\n";
#endif

    Worst worstBuild, worstEvaluate, worstBuildMemory, worstEvaluateMemory, worstEvaluateMax, worstNodes;
    int cases = 0;
    int compared = 0;
    int agreed = 0;
    bool allRepeatable = true;
    bool allConsistent = true;
    // Set only when autofill35 at k = 10 was compared exhaustively; otherwise the summary leaves
    // out both k10 fields.
    std::optional<double> ratioAtTen;
    std::string disagreements;

    for (const auto& tableName : options.tables) {
        // A name missing from kTables can only be a path here, as ParseOptions refuses other
        // names, so it goes straight to FileTable.
        const auto maker = std::find_if(std::begin(kTables), std::end(kTables),
                                        [&](const TableMaker& t) { return tableName == t.name; });
        // Built once and used for every k; the measurements work on copies or only read it, so one
        // k does not influence the next.
        const TableCase c = maker == std::end(kTables) ? FileTable(tableName) : MakeTable(*maker, options.seed);
        for (int k : options.ks) {
            const std::string at = c.name + "/k=" + std::to_string(k);
            std::cerr << "case " << at << '\n' << std::flush;
            const std::uint64_t count = gms::StrategyCount(kSide, k).get_ui();
            const FastResult fast = RunFast(c, k, options.reps);
            const bool consistent = SelfConsistent(c, k, fast.result);
            ++cases;
            allRepeatable = allRepeatable && fast.repeatable;
            allConsistent = allConsistent && consistent;
            worstBuild.Offer(fast.buildUs, at);
            worstEvaluate.Offer(fast.evaluateUs, at);
            worstEvaluateMax.Offer(fast.evaluateMaxUs, at);
            worstNodes.Offer(static_cast<double>(fast.report.nodes), at);
            worstBuildMemory.Offer(Kilobytes(fast.buildPeak), at);
            worstEvaluateMemory.Offer(Kilobytes(fast.evaluatePeak), at);

            std::ostringstream line;
            line << "table=" << c.name << " k=" << k << " S=" << count << " B=" << fast.result.Optimum.Number
                 << " V=" << gms::FormatNumber(fast.result.Optimum.Result, ".") << " build_us=" << Fixed(fast.buildUs, 3)
                 << " eval_us=" << Fixed(fast.evaluateUs, 3) << " build_kb=" << Fixed(Kilobytes(fast.buildPeak), 1)
                 << " eval_kb=" << Fixed(Kilobytes(fast.evaluatePeak), 1)
                 << " eval_max_us=" << Fixed(fast.evaluateMaxUs, 3) << " search_us=" << Fixed(fast.searchUs, 3)
                 << " search_max_us=" << Fixed(fast.searchMaxUs, 3) << " search_cpu_us=" << Fixed(fast.searchCpuUs, 3)
                 << " search_cpu_max_us=" << Fixed(fast.searchCpuMaxUs, 3) << " nodes=" << fast.report.nodes
                 << " enumerated=" << (fast.report.enumerated ? "yes" : "no")
                 << " check=" << (consistent && fast.repeatable ? "yes" : "no");
            // GLPK reads the numbers from the plain table and is measured against build plus
            // evaluation, the full cost of the fast way.
            if (const int glpkMs = bench::GlpkTimeLimitMs(); glpkMs > 0)
                line << bench::GlpkFields(gms::ReadValues(c.table, c.state, kDecimalSeparator), k, fast.result.Optimum.Result,
                                          fast.buildUs + fast.evaluateUs, glpkMs);

            if (ExhaustiveWanted(options, c.name)) {
                const auto available = AvailableMemory();
                const std::uint64_t needed = ExhaustiveBytes(k);
                // Asks for a tenth more than the two arrays need, which for k = 10 is about 11.3
                // GB. If the available memory is unknown, the evaluation runs anyway.
                if (available && needed + needed / 10 > *available) {
                    line << " ex=skipped_memory ex_need_mb=" << Fixed(static_cast<double>(needed) / 1048576.0, 0);
                    std::cerr << "  exhaustive skipped: needs " << needed / 1048576 << " MB, "
                              << *available / 1048576 << " MB available\n";
                } else {
                    const ExhaustiveSummary ex = RunExhaustive(c, k, options.reps);
                    // Agreement needs the same number as well as the same value, so a different
                    // strategy with an equal value counts as a disagreement.
                    const bool agree = ex.repeatable && ex.first.B == fast.result.Optimum.Number && ex.first.V == fast.result.Optimum.Result;
                    const double fastUs = fast.buildUs + fast.evaluateUs;
                    const double ratio = fastUs > 0 ? ex.totalUs / fastUs : 0;
                    // Counted only when the evaluation really ran; cases skipped for lack of
                    // memory do not enter the comparison.
                    ++compared;
                    if (agree) ++agreed;
                    else
                        disagreements += " " + at + "(fast_B=" + gms::NumberText(fast.result.Optimum.Number)
                                       + ",ex_B=" + std::to_string(ex.first.B) + ")";
                    if (k == 10 && c.name == "autofill35") ratioAtTen = ratio;
                    line << " ex_us=" << Fixed(ex.totalUs, 0) << " ex_store_us=" << Fixed(ex.storeUs, 0)
                         << " ex_eval_us=" << Fixed(ex.evaluateUs, 0) << " ex_runs=" << ex.runs
                         << " ex_mb=" << Fixed(Megabytes(ex.first.peak), 3) << " ex_B=" << ex.first.B
                         << " agree=" << (agree ? "yes" : "no") << " ratio=" << Fixed(ratio, 0);
                }
            }
            // Flushed after every case, so finished lines are kept if a later, longer case is
            // interrupted.
            std::cout << line.str() << '\n' << std::flush;
        }
    }

    // Judged by the medians in microseconds, so one slow run does not turn the answer to no;
    // worst_eval_max_us shows such runs.
    const bool fastUnder2ms = worstBuild.value < 2000 && worstEvaluate.value < 2000;
    // The peaks were offered in KB, so 10 * 1024 is 10 MB.
    const bool memoryUnder10MB = worstBuildMemory.value < 10 * 1024 && worstEvaluateMemory.value < 10 * 1024;
    std::cout << "# summary cases=" << cases << " worst_build_us=" << Fixed(worstBuild.value, 3) << '@'
              << worstBuild.where << " worst_eval_us=" << Fixed(worstEvaluate.value, 3) << '@' << worstEvaluate.where
              << " worst_eval_max_us=" << Fixed(worstEvaluateMax.value, 3) << '@' << worstEvaluateMax.where
              << " worst_nodes=" << Fixed(worstNodes.value, 0) << '@' << worstNodes.where
              << " worst_build_kb=" << Fixed(worstBuildMemory.value, 1) << '@' << worstBuildMemory.where
              << " worst_eval_kb=" << Fixed(worstEvaluateMemory.value, 1) << '@' << worstEvaluateMemory.where
              << " checks=" << (allConsistent && allRepeatable ? "yes" : "no") << " compared=" << compared
              << " agree=" << (compared == 0 ? "none" : agreed == compared ? "all" : "no")
              << " under_2ms=" << (fastUnder2ms ? "yes" : "no") << " under_10mb=" << (memoryUnder10MB ? "yes" : "no");
    if (ratioAtTen) std::cout << " k10_ratio=" << Fixed(*ratioAtTen, 0) << " k10_over_20000=" << (*ratioAtTen > 20000 ? "yes" : "no");
    // Each entry was added with a blank in front, and substr(1) removes the first one.
    if (!disagreements.empty()) std::cout << " disagreements=" << disagreements.substr(1);
    std::cout << bench::GlpkSummaryFields();
    std::cout << '\n';
    // With nothing compared, 0 equals 0 and the test passes. Slow times, high memory use and
    // differing GLPK results appear in the summary but leave the exit code alone.
    return agreed == compared && allConsistent && allRepeatable ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // invalid_argument must be caught first, since it is itself a std::exception and the general
    // handler would take it without printing the usage. Exit codes are 0 or 1 from Run, 2 for
    // wrong arguments and 3 for other errors, such as a table of the wrong size.
    try {
        return Run(ParseOptions(argc, argv));
    } catch (const std::invalid_argument& error) {
        std::cerr << "gms_bench: " << error.what() << '\n';
        PrintUsage(std::cerr);
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "gms_bench: " << error.what() << '\n';
        return 3;
    }
}
