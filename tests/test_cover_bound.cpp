// The covering core's bound from the linear relaxation: a "no" is never
// wrong (against the exhaustive evaluation and the published radii of
// OR-Library graphs), and each "no" carries weights that prove it.
#include "cover_bound.h"
#include "cover_search.h"
#include "model_state.h"
#include "problem_file.h"
#include "reference_evaluation.h"
#include "table_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#ifndef GMS_PMED_DIR
#error "GMS_PMED_DIR: the folder of the OR-Library graphs the tests read"
#endif

using namespace gms;

namespace {

// The rows each column covers at `threshold` (a rank).
template <int W>
std::vector<BitSet<W>> CoversAt(const ValueRanks& ranks, int threshold)
{
    std::vector<BitSet<W>> covers(static_cast<std::size_t>(ranks.columns));
    for (int c = 1; c <= ranks.columns; ++c)
        for (int r = 0; r < ranks.rows; ++r)
            if (static_cast<int>(ranks.Column(c)[r]) <= threshold) covers[static_cast<std::size_t>(c - 1)].Set(r);
    return covers;
}

// The certificate checked from scratch: non-negative weights whose total
// exceeds the sum of the j largest column loads.
template <int W>
::testing::AssertionResult ProvesNoCover(const std::vector<std::int64_t>& weights, const std::vector<BitSet<W>>& covers,
                                         int rows, int j)
{
    long double total = 0;
    for (int r = 0; r < rows; ++r) {
        if (weights[static_cast<std::size_t>(r)] < 0) return ::testing::AssertionFailure() << "negative weight of row " << r;
        total += static_cast<long double>(weights[static_cast<std::size_t>(r)]);
    }
    std::vector<long double> loads;
    for (const auto& cover : covers) {
        long double load = 0;
        for (int r = 0; r < rows; ++r)
            if (cover.Has(r)) load += static_cast<long double>(weights[static_cast<std::size_t>(r)]);
        loads.push_back(load);
    }
    std::sort(loads.begin(), loads.end(), std::greater<>());
    long double largest = 0;
    for (int i = 0; i < j && i < static_cast<int>(loads.size()); ++i) largest += loads[static_cast<std::size_t>(i)];
    if (total > largest) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "total weight " << total << " within the " << j << " largest loads " << largest;
}

} // namespace

TEST(CoverBound, ANoIsNeverWrongAndCarriesItsProof)
{
    // Small tables with ties, every k and every threshold: where the bound
    // says no k columns reach a value, the exhaustive optimum is above it.
    std::mt19937 rng(2519);
    int refuted = 0;
    for (int round = 0; round < 250; ++round) {
        const int n = 2 + static_cast<int>(rng() % 13);
        const int m = 2 + static_cast<int>(rng() % 11);
        const int range = round % 3 == 0 ? 4 : round % 3 == 1 ? 20 : 1000;
        ValueMatrix a(n, m);
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= m; ++c) a.Set(r, c, 1 + static_cast<int>(rng() % static_cast<unsigned>(range)));
        const ValueRanks ranks = RankValues(a, m);
        for (int k = 1; k < m; ++k) {
            const long double optimum = reference::EvaluateUnstored(a, m, k).V;
            CoverBound<1> bound;
            for (int t = 0; t < static_cast<int>(ranks.distinct.size()); ++t) {
                const auto covers = CoversAt<1>(ranks, t);
                BitSet<1> reached;
                for (const auto& cover : covers) reached |= cover;
                if (reached != BitSet<1>::Low(n)) continue; // a row no column covers: nothing to bound
                if (!bound.Refutes(BitSet<1>::Low(n), BitSet<1>::Low(m), covers, k, 30)) continue;
                ++refuted;
                ASSERT_LT(ranks.distinct[static_cast<std::size_t>(t)], optimum)
                    << "n=" << n << " m=" << m << " k=" << k << " round=" << round;
                ASSERT_TRUE(ProvesNoCover(bound.Certificate(), covers, n, k)) << "round=" << round << " k=" << k;
            }
        }
    }
    EXPECT_GT(refuted, 500); // the bound decides often enough to be tested
}

TEST(CoverBound, StaysBelowThePublishedRadiiOfOrLibraryGraphs)
{
    // pmed1 (p = 5, radius 127) and pmed40 (p = 90, radius 13): no "no" at
    // the published radius, and the least radius the bound leaves open lies
    // between the greatest distance to a nearest other vertex and the radius.
    struct Case {
        const char* file;
        int p;
        long double radius;
    };
    for (const Case& c : {Case{"pmed1.txt", 5, 127}, Case{"pmed40.txt", 90, 13}}) {
        const ProblemContent problem = ReadProblemFile(std::string(GMS_PMED_DIR) + "/" + c.file, {});
        TVariableTable table;
        TModelState state;
        OpenTable(table, state, problem.Table);
        const ValueMatrix a = ReadValues(table, state, ",");
        const ValueRanks ranks = RankValues(a, a.Columns());
        const auto radius = static_cast<int>(std::find(ranks.distinct.begin(), ranks.distinct.end(), c.radius)
                                             - ranks.distinct.begin());
        ASSERT_LT(radius, static_cast<int>(ranks.distinct.size()));
        CoverBound<16> bound;
        const auto all = BitSet<16>::Low(a.Rows());
        const auto columns = BitSet<16>::Low(a.Columns());
        int open = 0;
        while (open < radius && bound.Refutes(all, columns, CoversAt<16>(ranks, open), c.p, 300)) {
            EXPECT_TRUE(ProvesNoCover(bound.Certificate(), CoversAt<16>(ranks, open), a.Rows(), c.p)) << c.file;
            ++open;
        }
        EXPECT_FALSE(bound.Refutes(all, columns, CoversAt<16>(ranks, radius), c.p, 300)) << c.file;
        EXPECT_GT(open, 1) << c.file; // more than the zero distances of each vertex to itself
    }
}
