/*
 * Anneals integer tables to make gms::FindOptimalStrategy as costly as possible. Hunt divides its
 * time evenly over the starting families; in each, Start or a kept table gives the first cells,
 * Move changes a copy, ToMatrix converts it and NodesOf measures it. The measure decides whether
 * the copy replaces the current table. The permutation f travels with the cells, because a
 * circulant table is rebuilt from it. One seeded generator feeds starts, moves and acceptance, but
 * the clock decides how many steps run.
 */
#include "hunt.h"

#include "evaluation.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <numeric>
#include <vector>

namespace bench::hunt {

namespace {

constexpr int kSide = 35;
constexpr int kCells = kSide * kSide;
// The hunt's own limit: far above the evaluation's budget, so that the
// count shows how far a table would drive the search without it.
constexpr std::uint64_t kHuntBudget = 50'000'000;

using Cells = std::vector<int>; // row-major, kSide x kSide

// Cells count from 0 and the matrix from 1: index 36 (r = 1, c = 1) becomes row 2, column 2.
gms::ValueMatrix ToMatrix(const Cells& cells)
{
    gms::ValueMatrix a(kSide, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) a.Set(r + 1, c + 1, cells[static_cast<std::size_t>(r * kSide + c)]);
    return a;
}

int Below(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); }

enum class Family { Circulant, Distinct, FewValues, Kept };

const char* FamilyName(Family family)
{
    switch (family) {
    case Family::Circulant: return "circulant";
    case Family::Distinct: return "distinct";
    case Family::FewValues: return "few";
    case Family::Kept: return "kept";
    }
    return "?";
}

// Circulant: a[r][c] = f((c - r) mod 35) for a random permutation f of 1..35.
// Distinct: a random permutation of 1..1225. Few values: 0..5 at random.
Cells Start(Family family, std::mt19937& rng, std::vector<int>& f)
{
    Cells cells(kCells);
    switch (family) {
    case Family::Circulant:
        f.resize(kSide);
        std::iota(f.begin(), f.end(), 1);
        std::shuffle(f.begin(), f.end(), rng);
        // Adding kSide keeps the index from going negative: r = 3, c = 1 gives (1 - 3 + 35) % 35 =
        // 33.
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                cells[static_cast<std::size_t>(r * kSide + c)] = f[static_cast<std::size_t>((c - r + kSide) % kSide)];
        break;
    case Family::Distinct:
        std::iota(cells.begin(), cells.end(), 1);
        std::shuffle(cells.begin(), cells.end(), rng);
        break;
    case Family::FewValues:
        for (int& v : cells) v = Below(rng, 6);
        break;
    case Family::Kept: break; // the caller fills it
    }
    return cells;
}

// One move: in the circulant family's first half, swap two values of f
// (the table stays circulant); otherwise swap two cells, or for few values
// give a cell another value.
void Move(Family family, bool keepCirculant, Cells& cells, std::vector<int>& f, std::mt19937& rng)
{
    // Once this branch is left, cell swaps make the table drift away from f. That is sound because
    // progress only grows, so a later move never rebuilds the cells from f.
    if (family == Family::Circulant && keepCirculant) {
        std::swap(f[static_cast<std::size_t>(Below(rng, kSide))], f[static_cast<std::size_t>(Below(rng, kSide))]);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                cells[static_cast<std::size_t>(r * kSide + c)] = f[static_cast<std::size_t>((c - r + kSide) % kSide)];
        return;
    }
    // Half of these moves redraw a cell, which can change how often each value occurs; a swap
    // alone never could.
    if (family == Family::FewValues && Below(rng, 2) == 0) {
        cells[static_cast<std::size_t>(Below(rng, kCells))] = Below(rng, 6);
        return;
    }
    std::swap(cells[static_cast<std::size_t>(Below(rng, kCells))], cells[static_cast<std::size_t>(Below(rng, kCells))]);
}

} // namespace

std::uint64_t NodesOf(Objective objective, const gms::ValueMatrix& a, const gms::TStrategyList& list)
{
    if (objective == Objective::Time) {
        std::uint64_t least = ~std::uint64_t{0};
        for (int run = 0; run < 3; ++run) {
            // The thread's processor clock leaves out time spent waiting to be scheduled, and
            // would not see work done on other threads.
            timespec t0{};
            timespec t1{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
            (void)gms::FindOptimalStrategy(a, list, kHuntBudget);
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
            // A negative nanosecond part is balanced by the seconds: from 1 s 900,000,000 ns to 2
            // s 100,000,000 ns gives 1,000,000,000 - 800,000,000 = 200,000,000.
            const auto ns = static_cast<std::uint64_t>((t1.tv_sec - t0.tv_sec) * 1'000'000'000LL + (t1.tv_nsec - t0.tv_nsec));
            least = std::min(least, ns);
        }
        return least;
    }
    gms::SearchReport report;
    (void)gms::FindOptimalStrategy(a, list, kHuntBudget, &report);
    return report.nodes;
}

Found Hunt(int k, Objective objective, double seconds, std::uint32_t seed, const std::vector<gms::ValueMatrix>& kept)
{
    using Clock = std::chrono::steady_clock;
    const gms::TStrategyList list(kSide, k);
    std::mt19937 rng(seed);
    Found best;
    std::vector<Family> families = {Family::Circulant, Family::Distinct, Family::FewValues};
    Cells keptStart;
    std::uint64_t keptMeasure = 0;
    for (const gms::ValueMatrix& a : kept) {
        if (a.Rows() != kSide || a.Columns() != kSide) continue;
        const std::uint64_t measure = NodesOf(objective, a, list);
        // The empty test admits the first fitting table even if it measures 0; on a tie the
        // earlier table stays.
        if (!keptStart.empty() && measure <= keptMeasure) continue;
        keptMeasure = measure;
        keptStart.assign(kCells, 0);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                keptStart[static_cast<std::size_t>(r * kSide + c)] = static_cast<int>(a.At(r + 1, c + 1));
    }
    if (!keptStart.empty()) families.push_back(Family::Kept);
    // 60 seconds give 20 to each of three families, or 15 to each of four when a kept table joins.
    const double share = seconds / static_cast<double>(families.size());
    for (Family family : families) {
        std::vector<int> f;
        Cells cells = family == Family::Kept ? keptStart : Start(family, rng, f);
        std::uint64_t nodes = NodesOf(objective, ToMatrix(cells), list);
        // Started after the first measurement, and read only between trials, so a family can
        // overrun its share by slow searches.
        const auto start = Clock::now();
        for (;;) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (elapsed >= share) break;
            const double progress = elapsed / share;
            // Temperature on the logarithm of the node count, from 0.3 down to 0.01.
            const double temperature = 0.3 * std::pow(0.01 / 0.3, progress);
            // The move works on copies, so a rejected trial leaves cells and f untouched and in
            // step.
            Cells trial = cells;
            std::vector<int> trialF = f;
            Move(family, progress < 0.5, trial, trialF, rng);
            const gms::ValueMatrix a = ToMatrix(trial);
            const std::uint64_t trialNodes = NodesOf(objective, a, list);
            ++best.evaluations;
            // The logarithm makes losses relative, and the + 1 keeps it defined at zero. From 1000
            // to 900 nodes delta is about -0.105: accepted with probability 0.70 at temperature
            // 0.3, but about 0.00003 at 0.01.
            const double delta = std::log(static_cast<double>(trialNodes) + 1) - std::log(static_cast<double>(nodes) + 1);
            if (delta >= 0 || std::uniform_real_distribution<double>(0, 1)(rng) < std::exp(delta / temperature)) {
                cells = std::move(trial);
                f = std::move(trialF);
                nodes = trialNodes;
                if (nodes > best.nodes) {
                    best.nodes = nodes;
                    best.table = a;
                    best.family = FamilyName(family);
                }
            }
        }
    }
    return best;
}

} // namespace bench::hunt
