// analysis_bench: speed of the solution panel's computations on 35 x 35
// tables for k = 1..10: inspecting one strategy, and counting and listing the
// strategies that tie with the optimum, beside a straightforward count that
// visits every strategy (where that takes seconds, not minutes).
//
// One line per case, space-separated key=value fields; see bench/README.md.
#include "auto_fill.h"
#include "evaluation.h"
#include "model_state.h"
#include "reference_evaluation.h"
#include "solution_analysis.h"
#include "solution_texts.h"
#include "strategies.h"
#include "variable_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// Rows and columns of each table; it has to match the "35" texts passed to FormTable and
// BuildStrategies.
constexpr int kSide = 35;

// Takes the samples by value, so sorting leaves the caller's order alone. An even count averages
// the two middle ones: 1, 3, 5, 9 gives 4. At least one sample is required.
double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// The processor time of this thread: on a shared machine the wall clock
// also counts the time other programs had the processor.
double ThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Runs the action reps times, without a warm-up, and returns the median of its processor times.
// main raises reps to at least 1, so Median gets a sample.
template <typename Action>
double MedianMicroseconds(int reps, Action&& action)
{
    std::vector<double> samples;
    for (int i = 0; i < reps; ++i) {
        const double from = ThreadMicroseconds();
        action();
        samples.push_back(ThreadMicroseconds() - from);
    }
    return Median(samples);
}

struct Table {
    std::string name;
    gms::TVariableTable table;
};

// The same three tables as gms_bench: the first automatic fill after start,
// a permutation of 1..1225 (seed 1225), values 0..2 (seed 3).
std::vector<Table> Tables()
{
    std::vector<Table> tables;
    gms::TModelState state;
    {
        Table t{"autofill35", {}};
        gms::RandomState random;
        gms::FormTable(t.table, state, "35", "35");
        gms::FillTable(t.table, random);
        tables.push_back(std::move(t));
    }
    // Draws evenly from 0..n-1: limit is a multiple of n, and raw values at or above it are drawn
    // again. For n = 3, UINT32_MAX % 3 is 0, so limit is 4294967295 and that single value is
    // rejected.
    auto below = [](std::mt19937& rng, std::uint32_t n) {
        const std::uint32_t limit = UINT32_MAX - UINT32_MAX % n;
        for (;;) {
            const auto x = static_cast<std::uint32_t>(rng());
            if (x < limit) return x % n;
        }
    };
    {
        Table t{"distinct35", {}};
        gms::FormTable(t.table, state, "35", "35");
        std::vector<int> values(kSide * kSide);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i) + 1;
        std::mt19937 rng(1225);
        // A Fisher-Yates shuffle from the back, each position swapping with one from 0..i. It is
        // written out because std::shuffle leaves its way of drawing to the library, and the table
        // could then differ between platforms.
        for (std::size_t i = values.size() - 1; i > 0; --i)
            std::swap(values[i], values[below(rng, static_cast<std::uint32_t>(i + 1))]);
        std::size_t next = 0;
        for (int r = 1; r <= kSide; ++r)
            for (int c = 1; c <= kSide; ++c) t.table.SetCell(c, r, std::to_string(values[next++]));
        tables.push_back(std::move(t));
    }
    {
        Table t{"few35", {}};
        gms::FormTable(t.table, state, "35", "35");
        std::mt19937 rng(3);
        for (int r = 1; r <= kSide; ++r)
            for (int c = 1; c <= kSide; ++c) t.table.SetCell(c, r, std::to_string(below(rng, 3)));
        tables.push_back(std::move(t));
    }
    return tables;
}

// Every strategy visited in number order: how many reach the threshold, and the first `limit` of them.
std::uint64_t CountByVisitingAll(const gms::ValueMatrix& a, const gms::TStrategyList& list, long double threshold,
                                 std::vector<std::uint64_t>& first, std::size_t limit)
{
    std::uint64_t count = 0;
    // number keeps pace with strategy: both start at the first one, and each successful Next goes
    // with one increment. The numbers in first are therefore rising, as the comparison with the
    // listed ties needs.
    gms::TStrategy strategy = list.Strategy(1);
    std::uint64_t number = 1;
    do {
        // The caller passes the optimum's own value as the threshold, so a strategy that passes
        // this test ties with the optimum.
        if (gms::reference::StrategyValue(a, strategy.data(), list.K()) <= threshold) {
            if (first.size() < limit) first.push_back(number);
            ++count;
        }
        ++number;
    } while (list.Next(strategy));
    return count;
}

} // namespace

// For each chosen table and k, main builds the strategies, evaluates the example once untimed,
// then times inspection, tie search and analysis on that result. It returns 0 if no visited case
// disagrees, 1 if one does, and 2 for an unknown argument.
int main(int argc, char** argv)
{
    int reps = 21;
    std::string onlyTable;
    int onlyK = 0;
    double visitLimit = 3e9; // row-value comparisons the straightforward count may make (a few seconds)
    for (int i = 1; i < argc; ++i) {
        // atoi gives 0 for text that is no number: --reps=x then means one run, and --k=x means
        // every k.
        if (std::strncmp(argv[i], "--reps=", 7) == 0) reps = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--table=", 8) == 0) onlyTable = argv[i] + 8;
        else if (std::strncmp(argv[i], "--k=", 4) == 0) onlyK = std::atoi(argv[i] + 4);
        else if (std::strcmp(argv[i], "--visit-all") == 0) visitLimit = 1e300;
        else if (std::strcmp(argv[i], "--no-visit") == 0) visitLimit = 0;
        else {
            std::fprintf(stderr, "usage: analysis_bench [--reps=N] [--table=NAME] [--k=K] [--visit-all | --no-visit]\n");
            return 2;
        }
    }

    std::printf("# analysis_bench reps=%d visit_limit=%g\n", reps, visitLimit);
    double worstInspect = 0;
    double worstTies = 0;
    bool allAgree = true;
    for (Table& t : Tables()) {
        if (!onlyTable.empty() && t.name != onlyTable) continue;
        for (int k = 1; k <= 10; ++k) {
            if (onlyK != 0 && k != onlyK) continue;
            gms::TModelState state;
            // A copy for each k, because the evaluation writes its result column and row into the
            // table it is given.
            gms::TVariableTable table = t.table;
            (void)gms::BuildStrategies(state, "35", "35", k);
            const gms::TExampleResult result = gms::EvaluateExample(table, state, ",");
            const gms::TStrategyList& list = state.Strategies;
            const gms::ValueMatrix& numbers = state.Values.Numbers();

            // Inspection of strategies spread over the whole list, the last one included.
            std::mt19937_64 rng(static_cast<std::uint64_t>(k));
            const std::uint64_t total = list.Count().get_ui(); // 35 columns: within 64 bits
            // The optimum and the last strategy come first, then 14 numbers in 1..total drawn from
            // a generator seeded with k, so repeated runs inspect the same strategies. The timed
            // loop takes them in turn: 21 reps go round once and begin again, fewer than 16 leave
            // some out.
            std::vector<std::uint64_t> targets{result.Optimum.Number.get_ui(), total};
            while (targets.size() < 16) targets.push_back(1 + rng() % total);
            std::size_t next = 0;
            long double sink = 0;
            const double inspectUs = MedianMicroseconds(reps, [&] {
                sink += gms::InspectStrategy(state, targets[next++ % targets.size()]).Result;
            });

            // Overwritten by each timed run; the last result is the one checked against the full
            // visit and printed.
            gms::TiedStrategies ties;
            const double tiesUs = MedianMicroseconds(reps, [&] { ties = gms::FindTies(numbers, list, result.Optimum.Result); });
            const double countUs = MedianMicroseconds(reps, [&] { (void)gms::FindTies(numbers, list, result.Optimum.Result, 0); });
            const double analyseUs = MedianMicroseconds(reps, [&] { (void)gms::AnalyseSolution(result, total, ","); });

            std::string visited = "skipped";
            std::string agree = "-";
            const double comparisons = static_cast<double>(total) * kSide * k;
            // With S strategies this is S * 35 * k. For k = 7 it is 6724520 * 245, about 1.6e9,
            // and within the default limit; for k = 8 it is 23535820 * 280, about 6.6e9, and
            // skipped. A limit of 0 skips every case, as the product is at least 1225.
            if (comparisons <= visitLimit) {
                std::vector<std::uint64_t> first;
                const double from = ThreadMicroseconds();
                const std::uint64_t count = CountByVisitingAll(numbers, list, result.Optimum.Result, first, gms::TieListLimit);
                visited = std::to_string(ThreadMicroseconds() - from);
                // Drops the decimals that to_string adds: 1234.567000 becomes 1234.
                visited.resize(visited.find('.'));
                // Given both end iterators, std::equal also compares the lengths, so a missing or
                // surplus tie counts as a difference. An inexact count cannot agree.
                const bool same = ties.Exact && count == ties.Count
                               && std::equal(first.begin(), first.end(), ties.Listed.begin(), ties.Listed.end());
                agree = same ? "yes" : "NO";
                allAgree = allAgree && same;
            }
            worstInspect = std::max(worstInspect, inspectUs);
            // Takes the slower of the bare tie search and the whole analysis, so worst_ties_us and
            // under_2ms cover both.
            worstTies = std::max(worstTies, std::max(tiesUs, analyseUs));
            std::printf("table=%s k=%d S=%llu B=%llu V=%s ties=%s%llu listed=%zu inspect_us=%.1f count_us=%.1f ties_us=%.1f "
                        "analyse_us=%.1f visit_all_us=%s agree=%s\n",
                        t.name.c_str(), k, static_cast<unsigned long long>(total),
                        static_cast<unsigned long long>(result.Optimum.Number.get_ui()), std::to_string(static_cast<double>(result.Optimum.Result)).c_str(),
                        ties.Exact ? "" : ">=", static_cast<unsigned long long>(ties.Count.get_ui()), ties.Listed.size(),
                        inspectUs, countUs, tiesUs, analyseUs, visited.c_str(), agree.c_str());
            std::fflush(stdout);
            if (sink == 12345.678L) std::printf("#\n"); // keeps the inspections from being optimised away
        }
    }
    std::printf("# summary worst_inspect_us=%.1f worst_ties_us=%.1f under_2ms=%s visited_agree=%s\n", worstInspect,
                worstTies, worstInspect < 2000 && worstTies < 2000 ? "yes" : "no", allAgree ? "yes" : "NO");
    // Skipped cases leave allAgree true, so a run with --no-visit ends with 0. The times do not
    // affect the exit code.
    return allAgree ? 0 : 1;
}
