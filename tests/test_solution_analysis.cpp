// The solution explained: inspection of any strategy, the ties of the optimum
// against the straightforward evaluation, the inspection field's text and the
// texts of the solution panel.
#include "auto_fill.h"
#include "evaluation.h"
#include "model_state.h"
#include "large_search.h"
#include "solution_analysis.h"
#include "solution_texts.h"
#include "strategy_input.h"
#include "random_tables.h"
#include "reference_evaluation.h"
#include "worked_example.h"

#include "error_of.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace gms;

namespace {

// The worked example (the first automatic fill of a side x side table), computed with k columns.
struct Example : test_support::WorkedExample {
    // Initialised after the WorkedExample base, so the table and the state already hold the
    // example when EvaluateExample reads them. Tests that change the table or the state later keep
    // this result as it was computed.
    TExampleResult result;

    Example(int side, int k) : WorkedExample(side, k), result(EvaluateExample(table, state, ",")) {}
};

// Small tables with few distinct values, duplicates, "-" cells and fractions; kinds 0..3.
constexpr test_support::TableKind kKinds[] = {
    test_support::TableKind::FourValues, test_support::TableKind::FourValuesWithNoLinks,
    test_support::TableKind::Eighths, test_support::TableKind::MostlyNoLinks};
// The kind indexes kKinds without a check, so callers must keep it within 0..3. The generator is
// taken by reference: each table advances the caller's sequence, and adding or reordering a draw
// changes all the tables that follow.
ValueMatrix Generate(std::mt19937& rng, int n, int m, int kind)
{
    return test_support::Generate(rng, n, m, kKinds[kind]);
}

// Strategies with a value at most the threshold, from every strategy's value.
std::vector<std::uint64_t> ReferenceTies(const std::vector<long double>& values, long double threshold)
{
    // Index s holds the value of strategy s + 1, and the walk goes upwards, so the numbers come
    // out ascending. Values {9, 7, 7} with threshold 7 give {2, 3}. The prefix comparisons in the
    // tests below depend on this order.
    std::vector<std::uint64_t> ties;
    for (std::size_t s = 0; s < values.size(); ++s)
        if (values[s] <= threshold) ties.push_back(s + 1);
    return ties;
}

// Tables stay small enough to evaluate every strategy: with at most 13 columns there are no more
// than C(13, 6) = 1716 of them. The fixed seed repeats the same 500 rounds on each run, so a
// failing trace can be reproduced.
TEST(FindTies, AgreesWithEveryStrategyVisited)
{
    std::mt19937 rng(151226);
    for (int round = 0; round < 500; ++round) {
        const int n = 1 + static_cast<int>(rng() % 12);
        const int m = 1 + static_cast<int>(rng() % 13);
        // The remainder is at most m - 1, so k lies in 1..m and at least one strategy exists.
        const int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(m));
        const int kind = static_cast<int>(rng() % 4);
        const ValueMatrix a = Generate(rng, n, m, kind);
        const TStrategyList list(m, k);
        // The reference visits the strategies one by one: values holds one result per strategy in
        // number order, and V is the smallest of them, which makes it the optimum.
        const auto reference = reference::Evaluate(a, reference::StoredStrategies(m, k), k);
        // The optimum, and another value of the table as the threshold.
        const long double other = a.At(1 + static_cast<int>(rng() % static_cast<unsigned>(n)),
                                       1 + static_cast<int>(rng() % static_cast<unsigned>(m)));
        // Every third round passes a short limit of 7, so the list is also cut at a caller's limit
        // and not just at TieListLimit.
        const std::size_t limit = round % 3 == 0 ? 7 : TieListLimit;
        // The second threshold is a random cell. It may lie below the optimum, where the expected
        // list is empty and the count must be an exact zero, or above it, where strategies worse
        // than the optimum count as well.
        for (long double threshold : {reference.V, other}) {
            SCOPED_TRACE("n=" + std::to_string(n) + " m=" + std::to_string(m) + " k=" + std::to_string(k)
                         + " kind=" + std::to_string(kind) + " threshold=" + std::to_string(static_cast<double>(threshold)));
            const auto expected = ReferenceTies(reference.values, threshold);
            const TiedStrategies ties = FindTies(a, list, threshold, limit);
            ASSERT_TRUE(ties.Exact);
            // ListComplete does not mean that each tie is listed. It holds here even when the
            // limit cuts the list: with 50 ties and a limit of 7, Count is 50, Listed has 7
            // entries and the flag is still true.
            ASSERT_TRUE(ties.ListComplete);
            ASSERT_EQ(ties.Count, expected.size());
            // The prefix is cut to the smaller of the limit and the number of ties, since an
            // iterator past the end of expected would be undefined behaviour.
            const std::vector<StrategyNumber> first(expected.begin(),
                                                   expected.begin() + static_cast<std::ptrdiff_t>(std::min(limit, expected.size())));
            ASSERT_EQ(ties.Listed, first);
        }
    }
}

TEST(FindTies, ManyTiesOnWiderTablesAgreeWithEveryStrategyVisited)
{
    // Few distinct values, "-" cells and k up to every column: many ties.
    std::mt19937 rng(2512);
    for (int round = 0; round < 300; ++round) {
        const int n = 4 + static_cast<int>(rng() % 13);
        const int m = 6 + static_cast<int>(rng() % 11);
        // Even rounds take k from m - 3 to m, where few columns are left out; odd rounds take any
        // k from 2 to m. As m is at least 6, k never drops below 2.
        const int k = round % 2 == 0 ? m - static_cast<int>(rng() % 4) : 2 + static_cast<int>(rng() % static_cast<unsigned>(m - 1));
        const ValueMatrix a = Generate(rng, n, m, static_cast<int>(rng() % 4));
        const TStrategyList list(m, k);
        const auto reference = reference::Evaluate(a, reference::StoredStrategies(m, k), k);
        // The optimum, and the greatest value below the table's largest: most strategies reach it.
        long double high = reference.V;
        // Starting from V is harmless because V is itself a value of the table, so high ends as
        // the table's largest value.
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= m; ++c) high = std::max(high, a.At(r, c));
        // With values 0..3 and V = 1, high is 3 and second becomes 2: a strategy misses that
        // threshold only if some row holds 3 in all its chosen columns. If V is already the
        // largest value, second stays at V and both passes use the same threshold.
        long double second = reference.V;
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= m; ++c)
                if (a.At(r, c) < high) second = std::max(second, a.At(r, c));
        for (long double threshold : {reference.V, second}) {
            SCOPED_TRACE("round=" + std::to_string(round) + " n=" + std::to_string(n) + " m=" + std::to_string(m)
                         + " k=" + std::to_string(k) + " threshold=" + std::to_string(static_cast<double>(threshold)));
            const auto expected = ReferenceTies(reference.values, threshold);
            const TiedStrategies ties = FindTies(a, list, threshold);
            ASSERT_TRUE(ties.Exact);
            ASSERT_EQ(ties.Count, expected.size());
            const std::vector<StrategyNumber> first(
                expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(std::min(TieListLimit, expected.size())));
            ASSERT_EQ(ties.Listed, first);
        }
    }
}

TEST(FindTies, NoCoverByMoreColumnsThanAreLeftRefutesNothing)
{
    // Every column is chosen (k = M): the count meets parts with fewer
    // columns left than still to choose, which hold no such subset, and yet
    // fewer columns of them may cover the same rows in another part.
    const std::vector<std::vector<int>> rows = {
        {1, 0, 1, 0, 1, 0, 2, 2, 1, 0, 2}, {1, 0, 3, 3, 1, 1, 0, 2, 1, 2, 0}, {1, 2, 2, 1, 1, 2, 3, 1, 1, 0, 3},
        {2, 3, 0, 0, 1, 1, 2, 1, 0, 2, 3}, {3, 2, 0, 2, 3, 0, 3, 0, 2, 2, 1}, {0, 0, 3, 1, 3, 1, 2, 3, 3, 1, 3},
        {2, 0, 3, 1, 2, 1, 3, 1, 1, 3, 0}, {1, 1, 3, 1, 0, 2, 0, 2, 3, 2, 1}, {1, 1, 2, 1, 1, 2, 0, 3, 0, 3, 1},
        {0, 1, 0, 1, 2, 0, 2, 0, 1, 0, 2}, {3, 0, 1, 3, 3, 2, 1, 0, 1, 3, 2}, {3, 2, 0, 1, 2, 1, 0, 2, 3, 1, 1},
        {2, 1, 2, 1, 1, 1, 1, 0, 0, 2, 1}, {1, 2, 1, 3, 0, 3, 1, 0, 0, 1, 3}, {3, 2, 3, 3, 3, 2, 3, 0, 2, 3, 0}};
    // The matrix counts rows and columns from 1 while the nested vectors count from 0, hence the +
    // 1 on both indices below.
    ValueMatrix a(static_cast<int>(rows.size()), 11);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < 11; ++c) a.Set(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
    // With threshold 0 a strategy ties when each row has a zero in a chosen column. At k = 11 the
    // single strategy does. At k = 10 the third row has its only zero in column 10, so leaving out
    // that column fails and leaving out any other works: 10 ties out of 11.
    for (int k : {11, 10, 9}) {
        SCOPED_TRACE("k=" + std::to_string(k));
        const auto reference = reference::Evaluate(a, reference::StoredStrategies(11, k), k);
        const auto expected = ReferenceTies(reference.values, 0);
        const TiedStrategies ties = FindTies(a, TStrategyList(11, k), 0);
        EXPECT_TRUE(ties.Exact);
        EXPECT_EQ(ties.Count, expected.size());
        // There are at most C(11, 9) = 55 strategies here, so the whole expected list is compared
        // without cutting it to a limit.
        EXPECT_EQ(ties.Listed, std::vector<StrategyNumber>(expected.begin(), expected.end()));
    }
}

TEST(FindTies, LargeTablesAreListedByCoveringQuestions)
{
    // The listing that serves tables beyond 64 rows or columns, on tables the
    // exhaustive evaluation covers: the count and the first in number order.
    std::mt19937 rng(4242);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + static_cast<int>(rng() % 10);
        const int m = 1 + static_cast<int>(rng() % 11);
        const int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(m));
        const ValueMatrix a = Generate(rng, n, m, static_cast<int>(rng() % 4));
        const auto reference = reference::Evaluate(a, reference::StoredStrategies(m, k), k);
        const long double other = a.At(1 + static_cast<int>(rng() % static_cast<unsigned>(n)),
                                       1 + static_cast<int>(rng() % static_cast<unsigned>(m)));
        // ListStrategies takes a threshold as a position among the distinct values, not as a
        // value, so the ranks are prepared once per table and used for both thresholds.
        const ValueRanks ranks = RankValues(a, m);
        for (long double threshold : {reference.V, other}) {
            SCOPED_TRACE("n=" + std::to_string(n) + " m=" + std::to_string(m) + " k=" + std::to_string(k));
            const auto expected = ReferenceTies(reference.values, threshold);
            // Both thresholds occur in the table, so the search always finds them and the position
            // is valid. With distinct values {0, 1, 3}, threshold 3 becomes rank 2.
            const auto rank = static_cast<int>(std::find(ranks.distinct.begin(), ranks.distinct.end(), threshold)
                                               - ranks.distinct.begin());
            LargeSearch search(ranks);
            // Seven strategies are asked for, with a budget large enough that the listing must
            // finish. Count still has to cover all ties, not just the seven returned.
            const auto listing = search.ListStrategies(rank, k, 7, 1000000);
            ASSERT_TRUE(listing.Complete);
            ASSERT_EQ(listing.Count, expected.size());
            ASSERT_EQ(listing.First.size(), std::min<std::size_t>(7, expected.size()));
            const TStrategyList list(m, k);
            // The listing returns sets of columns, so each is turned into its number first.
            // Comparing position by position checks the order as well as the membership.
            for (std::size_t i = 0; i < listing.First.size(); ++i) ASSERT_EQ(list.Number(listing.First[i]), expected[i]);
        }
    }
}

TEST(FindTies, PairsAndSingleColumnsOfLargeTablesAgreeWithEveryStrategyVisited)
{
    // k = 1 and 2 beyond 64 rows or columns, counted directly over the
    // columns and pairs: every tie counted, the first hundred in number order.
    std::mt19937 rng(6565);
    for (int round = 0; round < 24; ++round) {
        const int n = 1 + static_cast<int>(rng() % 140);
        // More than 64 rows allow any width from 2 to 71; otherwise the width starts at 65. So at
        // least one side always exceeds 64, and m is never too small for k = 2. The widest case,
        // 134 columns, has only C(134, 2) = 8911 pairs, which the reference can still visit.
        const int m = (n > 64 ? 2 : 65) + static_cast<int>(rng() % 70);
        const int k = 1 + round % 2;
        const ValueMatrix a = Generate(rng, n, m, static_cast<int>(rng() % 4));
        SCOPED_TRACE("n=" + std::to_string(n) + " m=" + std::to_string(m) + " k=" + std::to_string(k));
        const auto reference = reference::Evaluate(a, reference::StoredStrategies(m, k), k);
        const TStrategyList list(m, k);
        const auto optimum = FindOptimalStrategy(a, list);
        // Comparing numbers, not just values, also checks the choice among equal strategies.
        ASSERT_EQ(optimum.Optimum.Number, reference.B);
        const auto expected = ReferenceTies(reference.values, reference.V);
        const TiedStrategies ties = FindTies(a, list, reference.V);
        EXPECT_TRUE(ties.Exact);
        ASSERT_EQ(ties.Count, expected.size());
        const std::vector<std::uint64_t> firstHundred(expected.begin(),
                                                      expected.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(100, expected.size())));
        // The sizes must match before the loop below indexes Listed by the length of the expected
        // prefix; a shorter list would be read past its end.
        ASSERT_EQ(ties.Listed.size(), firstHundred.size());
        for (std::size_t i = 0; i < firstHundred.size(); ++i) EXPECT_EQ(ties.Listed[i], firstHundred[i]);
    }
}

TEST(FindTies, AListingThatCannotFinishStillNamesTheFirstTie)
{
    // Budgets too small to list one strategy: the first tie in number order
    // and "at least one", or an exact "none" where no strategy reaches the
    // threshold; never a count of none beside a strategy that ties.
    std::mt19937 rng(9090);
    for (int round = 0; round < 60; ++round) {
        // Up to 80 rows, so the rounds fall on both sides of the 64-row mark while at most 14
        // columns keep the reference cheap.
        const int n = 1 + static_cast<int>(rng() % 80);
        const int m = 2 + static_cast<int>(rng() % 13);
        const int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(m - 1));
        const ValueMatrix a = Generate(rng, n, m, static_cast<int>(rng() % 4));
        const auto reference = reference::Evaluate(a, reference::StoredStrategies(m, k), k);
        const ValueRanks ranks = RankValues(a, m);
        const auto optimum = static_cast<int>(std::find(ranks.distinct.begin(), ranks.distinct.end(), reference.V)
                                              - ranks.distinct.begin());
        SCOPED_TRACE("n=" + std::to_string(n) + " m=" + std::to_string(m) + " k=" + std::to_string(k));
        for (const std::uint64_t budget : {std::uint64_t{0}, std::uint64_t{1}}) {
            LargeSearch search(ranks);
            const auto listing = search.ListStrategies(optimum, k, 7, budget);
            const auto expected = ReferenceTies(reference.values, reference.V);
            // Even a budget of 0 or 1 may be enough for some tables. Then the answer claims to be
            // complete and must be the exact count; the lower-bound checks below apply only to
            // listings that stopped early.
            if (listing.Complete) {
                ASSERT_EQ(listing.Count, expected.size()); // everything fitted the budget after all
                continue;
            }
            ASSERT_GE(listing.Count, 1u);
            // An unfinished count may fall short but must never exceed the real number of ties.
            // Together with the check above, this pins it between 1 and the true count.
            ASSERT_LE(listing.Count, expected.size());
            ASSERT_FALSE(listing.First.empty());
            EXPECT_EQ(TStrategyList(m, k).Number(listing.First.front()), expected.front());
        }
        // One rank below the optimum no strategy can qualify, so even with no budget the answer
        // must be a complete, empty listing and not an open one. At rank 0 there is no smaller
        // value to ask about.
        if (optimum > 0) {
            LargeSearch search(ranks);
            const auto below = search.ListStrategies(optimum - 1, k, 7, 0);
            EXPECT_TRUE(below.Complete);
            EXPECT_EQ(below.Count, 0u);
            EXPECT_TRUE(below.First.empty());
        }
    }
}

TEST(InspectStrategy, NumbersBeyondSixtyFourBits)
{
    // Strategy 2^64 + 12345 of C(1000, 10), unranked by an independent Python
    // computation: columns 1, 2, 173, 206, 421, 485, 609, 627, 632, 977.
    ValueMatrix a(2, 1000);
    // Row 1 grows with the column and row 2 falls, so a strategy's row values are its first column
    // and 2000 minus its last. For columns 1 to 977 that gives 1 and 2000 - 977 = 1023; the larger
    // one, in row 2, is the result.
    for (int c = 1; c <= 1000; ++c) {
        a.Set(1, c, c);
        a.Set(2, c, 2000 - c);
    }
    const TStrategyList list(1000, 10);
    // The 1 is converted to StrategyNumber before the shift, because shifting an int by 64 bits is
    // undefined.
    const StrategyNumber number = (StrategyNumber(1) << 64) + 12345;
    const EvaluatedStrategy inspected = InspectStrategy(a, list, number);
    EXPECT_EQ(inspected.Columns, (TStrategy{1, 2, 173, 206, 421, 485, 609, 627, 632, 977}));
    EXPECT_EQ(inspected.RowValues, (std::vector<long double>{1, 1023}));
    EXPECT_EQ(inspected.Result, 1023);
    EXPECT_EQ(inspected.DecidingRows, (std::vector<int>{2}));
    EXPECT_EQ(ParseStrategyInput(NumberText(number), list), number);
    EXPECT_EQ(ParseStrategyInput("1 2 173 206 421 485 609 627 632 977", list), number);
    EXPECT_EQ(NumberText(list.Count()), "263409560461970212832400");
    // The last strategy is 991..1000. The one before it lowers the first column to 990 and keeps
    // 992..1000, which checks the unranking at the far end of the range.
    EXPECT_EQ(list.Strategy(list.Count() - 1), (TStrategy{990, 992, 993, 994, 995, 996, 997, 998, 999, 1000}));
    EXPECT_THROW((void)InspectStrategy(a, list, list.Count() + 1), std::out_of_range);
}

TEST(FindTies, ManyTiesAreListedInNumberOrder)
{
    // Thousands of ties: the first hundred are found without enumerating them all.
    std::mt19937 rng(2026);
    // Counts the rounds with more than 10000 ties, so that the check at the end can tell whether
    // the tables were hard enough. A 16-column table with k = 5 has only 4368 strategies and can
    // never add to it.
    int manyTies = 0;
    for (int round = 0; round < 8; ++round) {
        const int n = 6 + static_cast<int>(rng() % 7);
        const int m = 16 + static_cast<int>(rng() % 5);
        const int k = 5 + static_cast<int>(rng() % 5);
        const ValueMatrix a = Generate(rng, n, m, round % 2 == 0 ? 0 : 1);
        const TStrategyList list(m, k);
        const auto reference = reference::Evaluate(a, reference::StoredStrategies(m, k), k);
        const auto expected = ReferenceTies(reference.values, reference.V);
        SCOPED_TRACE("n=" + std::to_string(n) + " m=" + std::to_string(m) + " k=" + std::to_string(k));
        const TiedStrategies ties = FindTies(a, list, reference.V);
        EXPECT_TRUE(ties.Exact);
        EXPECT_EQ(ties.Count, expected.size());
        // An assertion and not an expectation: std::equal below walks expected by the length of
        // Listed, so a longer list would run past the end.
        ASSERT_EQ(ties.Listed.size(), std::min<std::size_t>(expected.size(), TieListLimit));
        EXPECT_TRUE(std::equal(ties.Listed.begin(), ties.Listed.end(), expected.begin()));
        if (expected.size() > 10000) ++manyTies;
    }
    // Without this floor, a change to the generator could leave only tables with few ties, and the
    // test would pass without exercising what it is for.
    EXPECT_GE(manyTies, 3);
}

TEST(FindTies, FullSizeTablesAgreeWithTheCountOverAllStrategies)
{
    std::mt19937 rng(35);
    // Kind 3 is left out here. With 35 columns the reference visits C(35, 2) = 595 or C(35, 3) =
    // 6545 strategies per table.
    for (int kind = 0; kind < 3; ++kind)
        for (int k : {2, 3}) {
            const ValueMatrix a = Generate(rng, 35, 35, kind);
            const TStrategyList list(35, k);
            const auto reference = reference::Evaluate(a, reference::StoredStrategies(35, k), k);
            const auto expected = ReferenceTies(reference.values, reference.V);
            const TiedStrategies ties = FindTies(a, list, reference.V);
            EXPECT_TRUE(ties.Exact);
            EXPECT_EQ(ties.Count, expected.size()) << "kind=" << kind << " k=" << k;
            EXPECT_EQ(ties.Listed.size(), std::min<std::size_t>(expected.size(), TieListLimit));
            EXPECT_TRUE(std::equal(ties.Listed.begin(), ties.Listed.end(), expected.begin()));
        }
}

TEST(FindTies, BeyondTheBudgetGivesAMarkedLowerBoundAndACorrectPrefix)
{
    // Many strategies tie: few distinct values on a wide table.
    std::mt19937 rng(3);
    const ValueMatrix a = Generate(rng, 30, 16, 0);
    const TStrategyList list(16, 5);
    const auto reference = reference::Evaluate(a, reference::StoredStrategies(16, 5), 5);
    const auto expected = ReferenceTies(reference.values, reference.V);
    // More than 200 ties among the C(16, 5) = 4368 strategies ensure that a complete list is a
    // full one, which the size check inside the loop relies on.
    ASSERT_GT(expected.size(), 200u);
    bool sawLowerBound = false;
    // The budgets run from hopeless to ample. At each of them the count may not exceed the truth,
    // and whatever is listed must be a true prefix of the ties, even when the search stopped
    // early.
    for (std::uint64_t budget : {1u, 5u, 20u, 100u, 1000u, 1000000u}) {
        SCOPED_TRACE("budget=" + std::to_string(budget));
        const TiedStrategies ties = FindTies(a, list, reference.V, TieListLimit, budget);
        EXPECT_LE(ties.Count, expected.size());
        if (ties.Exact) {
            EXPECT_EQ(ties.Count, expected.size());
        } else {
            sawLowerBound = true;
        }
        ASSERT_LE(ties.Listed.size(), expected.size());
        EXPECT_TRUE(std::equal(ties.Listed.begin(), ties.Listed.end(), expected.begin()));
        if (ties.ListComplete) {
            EXPECT_EQ(ties.Listed.size(), TieListLimit);
        }
    }
    // Some budget must really have cut the search short, otherwise the branch for a lower bound
    // was never tested. The last line checks the opposite end: the largest budget gives an exact
    // count.
    EXPECT_TRUE(sawLowerBound);
    EXPECT_TRUE(FindTies(a, list, reference.V, TieListLimit, 1000000).Exact);
}

TEST(InspectStrategy, AStrategyBeyondTheListOnTheKeptNumbers)
{
    Example ex(20, 10);
    // C(20, 10) = 184756, so number 123456 below is a valid strategy.
    ASSERT_EQ(ex.state.Strategies.Count(), 184756u);
    const std::uint64_t number = 123456;
    const TStrategy columns = ex.state.Strategies.Strategy(number);
    // The table changes after the computation; the kept numbers do not.
    ex.table.SetCell(columns.front(), 1, "-1000");
    const EvaluatedStrategy inspection = InspectStrategy(ex.state, number);
    EXPECT_EQ(inspection.Number, number);
    EXPECT_EQ(inspection.Columns, columns);
    // The numbers kept in the state, not the edited table, are the basis for the expected values.
    // An inspection that read the table again would see -1000 in the first row and disagree.
    const ValueMatrix& a = ex.state.Values.Numbers();
    ASSERT_EQ(inspection.RowValues.size(), 20u);
    std::vector<int> deciding;
    const long double result = reference::StrategyValue(a, columns.data(), 10);
    for (int r = 1; r <= 20; ++r) {
        EXPECT_EQ(inspection.RowValues[static_cast<std::size_t>(r - 1)], reference::RowValue(a, r, columns.data(), 10));
        // Exact comparison of floating-point values is sound here: minimum and maximum pick stored
        // values and do no arithmetic. Several rows may reach the result, and each of them must be
        // reported, in row order.
        if (reference::RowValue(a, r, columns.data(), 10) == result) deciding.push_back(r);
    }
    EXPECT_EQ(inspection.Result, result);
    EXPECT_EQ(inspection.Result, ex.state.Values.At(number));
    EXPECT_EQ(inspection.DecidingRows, deciding);
    EXPECT_FALSE(deciding.empty());
}

TEST(InspectStrategy, NeedsAComputationAndAnExistingNumber)
{
    // Two columns out of five give C(5, 2) = 10 strategies, so 11 and 0 are the nearest numbers
    // outside the range on each side.
    Example ex(5, 2);
    EXPECT_EQ(ErrorOf([&] { (void)InspectStrategy(ex.state, 11); }), "Стратегии № 11 нет: номера стратегий от 1 до 10");
    EXPECT_EQ(ErrorOf([&] { (void)InspectStrategy(ex.state, 0); }), "Стратегии № 0 нет: номера стратегий от 1 до 10");
    (void)BuildStrategies(ex.state, "5", "5", 3);
    // Building new strategies discards the earlier results. Number 1 exists in the new list too,
    // so the error must come from the missing computation and not from the range.
    EXPECT_EQ(ErrorOf([&] { (void)InspectStrategy(ex.state, 1); }), "Нет результатов расчёта: нажмите «Расчитать пример»");
}

TEST(ParseStrategyInput, NumbersAndColumns)
{
    const TStrategyList list(35, 10);
    // Pairs of five columns in number order are 1 2, 1 3, 1 4, 1 5, 2 3, 2 4, which makes 2 4
    // strategy 6. Both notations in the cases below therefore expect the same number.
    const TStrategyList pairs(5, 2);
    const TStrategyList singles(5, 1);
    struct Case {
        const TStrategyList* list;
        const char* text;
        std::uint64_t expected;
    };
    // Where strategies have several columns, one plain number is a strategy number, and several
    // numbers are columns in any order. The string literals with byte escapes are split before 2
    // and 4 because a hexadecimal escape takes in every hexadecimal digit that follows it.
    const Case cases[] = {
        {&pairs, "6", 6},
        {&pairs, " 2 4 ", 6},
        {&pairs, "2, 4", 6},
        {&pairs, "4;2", 6},
        {&pairs, "Y2 Y4", 6},
        {&pairs, "y2,y4", 6},
        {&pairs, "\xD0\xA3" "2 \xD1\x83" "4", 6},
        {&singles, "3", 3},
        {&singles, "Y5", 5},
        {&list, "183579396", 183579396},
        {&list, "26 27 28 29 30 31 32 33 34 35", 183579396},
        {&list, "1 2 3 4 5 6 7 8 9 10", 1},
        {&list, "123456789", 123456789},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseStrategyInput(c.text, *c.list), c.expected);
    }
    EXPECT_EQ(list.Strategy(ParseStrategyInput("2 5 7 11 13 17 19 23 29 31", list)),
              (TStrategy{2, 5, 7, 11, 13, 17, 19, 23, 29, 31}));
}

TEST(ParseStrategyInput, TellsWhatIsWrong)
{
    const TStrategyList pairs(5, 2);
    struct Case {
        const char* text;
        const char* message;
    };
    // A plain 11 is out of range as a strategy number, while in "2 6" the 6 is refused as a
    // column. A lone "Y2" counts as one column and not as a strategy number, so its message is
    // about the count. The long number does not fit 64 bits and must still be quoted digit by
    // digit.
    const Case cases[] = {
        {"", "Введите номер стратегии (от 1 до 10) или её столбцы, например «1 2»"},
        {" , ", "Введите номер стратегии (от 1 до 10) или её столбцы, например «1 2»"},
        {"0", "Стратегии № 0 нет: номера стратегий от 1 до 10"},
        {"11", "Стратегии № 11 нет: номера стратегий от 1 до 10"},
        {"99999999999999999999999", "Стратегии № 99999999999999999999999 нет: номера стратегий от 1 до 10"},
        {"2 4 5", "В стратегии 2 столбца, а указано 3; введите номер стратегии или ровно 2 столбца"},
        {"Y2", "В стратегии 2 столбца, а указано 1; введите номер стратегии или ровно 2 столбца"},
        {"2 6", "Столбца «6» нет: столбцы от Y1 до Y5"},
        {"Y0 Y1", "Столбца «Y0» нет: столбцы от Y1 до Y5"},
        {"4 4", "Столбец Y4 указан дважды"},
        {"2.4", "«2.4» — не номер стратегии и не номер столбца; введите номер стратегии (от 1 до 10) или её столбцы, например «1 2»"},
        {"-3", "«-3» — не номер стратегии и не номер столбца; введите номер стратегии (от 1 до 10) или её столбцы, например «1 2»"},
        {"X2 Y4", "«X2» — не номер стратегии и не номер столбца; введите номер стратегии (от 1 до 10) или её столбцы, например «1 2»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ErrorOf([&] { (void)ParseStrategyInput(c.text, pairs); }), c.message);
    }
    // Five columns need a different Russian word form from two, so the count message is checked
    // with a second list.
    EXPECT_EQ(ErrorOf([&] { (void)ParseStrategyInput("2 3 4 5 6 7", TStrategyList(35, 5)); }),
              "В стратегии 5 столбцов, а указано 6; введите номер стратегии или ровно 5 столбцов");
    // A default-built list has no strategies, so even number 1 gets the advice to build them first
    // and not a range from 1 to 0.
    EXPECT_EQ(ErrorOf([&] { (void)ParseStrategyInput("1", TStrategyList()); }),
              "Стратегии ещё не рассчитаны: задайте число стратегий и нажмите «Расчитать Стратегии»");
}

TEST(SolutionText, WorkedExampleHasOneOptimum)
{
    Example ex(5, 2);
    const TExampleResult& analysis = ex.result;
    // The ties of this table, from every strategy's value.
    const auto reference = reference::Evaluate(ex.state.Values.Numbers(), reference::StoredStrategies(5, 2), 2);
    // The reference confirms that strategy 6 is the only tie before the texts are compared, so a
    // changed example fails here and not in the wording.
    EXPECT_EQ(ReferenceTies(reference.values, reference.V), (std::vector<std::uint64_t>{6}));
    EXPECT_EQ(analysis.Ties.Listed, (std::vector<StrategyNumber>{6}));
    EXPECT_EQ(analysis.Optimum.DecidingRows, (std::vector<int>{3}));
    EXPECT_EQ(SolutionText(analysis, ","),
              "Оптимальная стратегия № 6 — столбцы Y2, Y4.\n"
              "Гарантированный результат: 9 — наибольшее по строкам из наименьших значений в выбранных столбцах.\n"
              "Результат определяет строка X3: F(X3,y) = 9.\n"
              "Стратегий с результатом 9: 1 из 10 — других с таким результатом нет.");
}

TEST(SolutionText, TiesAreCountedAndListed)
{
    Example ex(5, 3);
    const TExampleResult& analysis = ex.result;
    EXPECT_EQ(SolutionText(analysis, ","),
              "Оптимальная стратегия № 2 — столбцы Y1, Y2, Y4.\n"
              "Гарантированный результат: 7 — наибольшее по строкам из наименьших значений в выбранных столбцах.\n"
              "Результат определяет строка X5: F(X5,y) = 7.\n"
              "Стратегий с результатом 7: 4 из 10. Из равных выбрана стратегия с наименьшим номером.\n"
              "Номера: 2, 3, 7, 8.");

    // Strategy 3 has the optimum's value 7 but a larger number than 2, so the text must explain
    // the choice by number. Strategy 10 below, with 11, covers the case of a worse result.
    const EvaluatedStrategy third = InspectStrategy(ex.state, 3);
    EXPECT_EQ(InspectionText(third, analysis, ","),
              "Стратегия № 3 — столбцы Y1, Y2, Y5.\n"
              "Гарантированный результат: 7 (у оптимальной № 2: 7).\n"
              "Результат определяет строка X4: F(X4,y) = 7.\n"
              "Результат равен оптимальному, но номер больше: выбрана № 2.");
    const EvaluatedStrategy last = InspectStrategy(ex.state, 10);
    EXPECT_EQ(InspectionText(last, analysis, ","),
              "Стратегия № 10 — столбцы Y3, Y4, Y5.\n"
              "Гарантированный результат: 11 (у оптимальной № 2: 7).\n"
              "Результат определяет строка X2: F(X2,y) = 11.\n"
              "Результат больше оптимального: эта стратегия хуже.");
}

TEST(SolutionText, LongNumbersAreGroupedLikeTheRestOfThePanel)
{
    // 2 x 1000 at k = 10: the optimum is № 991 = {1..9, 1000} with 1000;
    // strategy 2^64 + 12345 is {1, 2, 173, 206, 421, 485, 609, 627, 632, 977}
    // (unranked by an independent Python computation) with 1023.
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "2", "1000");
    // SetCell takes the column first and then the row, the reverse of ValueMatrix::Set.
    for (int c = 1; c <= 1000; ++c) {
        table.SetCell(c, 1, std::to_string(c));
        table.SetCell(c, 2, std::to_string(2000 - c));
    }
    (void)BuildStrategies(state, "2", "1000", 10);
    const TExampleResult result = EvaluateExample(table, state, ",");
    // Strategies 1 to 991 share columns 1..9 and differ in the last one, from 10 to 1000, so last
    // column 1000 is number 991. Row 2 then gives 2000 - 1000 = 1000, the least it can give, and
    // row 1 stays below that for any choice.
    ASSERT_EQ(result.Optimum.Columns, (TStrategy{1, 2, 3, 4, 5, 6, 7, 8, 9, 1000}));
    ASSERT_EQ(result.Optimum.Number, 991);
    const EvaluatedStrategy far = InspectStrategy(state, ParseStrategyInput("18446744073709563961", state.Strategies));
    ASSERT_EQ(far.Result, 1023);
    // A no-break space separates the groups of three digits in strategy numbers. The result 1000
    // is expected without one, so the grouping applies to the numbers of strategies and not to
    // values.
    const std::string nb = "\u00A0";
    const std::string farText = "18" + nb + "446" + nb + "744" + nb + "073" + nb + "709" + nb + "563" + nb + "961";
    const std::string optimumText = "991";
    EXPECT_NE(InspectionText(far, result, ",").find("Стратегия № " + farText + " — столбцы"), std::string::npos);
    EXPECT_NE(InspectionText(far, result, ",").find("(у оптимальной № " + optimumText + ": 1000)"), std::string::npos);
    EXPECT_EQ(CompareRowsHeader(far, result.Optimum),
              (std::vector<std::string>{"Строка", "№ " + farText, "№ " + optimumText + " (оптимум)"}));
}

TEST(SolutionText, ManyTiesFractionsAndSeveralDecidingRows)
{
    // Every cell "-" except two fractions: every strategy of 12 columns, 3 at a time, ties.
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "3", "12");
    // This is column 1 of row X1, and the next call fills column 2 of row X3. Row X2 keeps only
    // "-" cells, which count as 999999999, so all C(12, 3) = 220 strategies get that result.
    table.SetCell(1, 1, "0,5");
    table.SetCell(2, 3, "0,25");
    (void)BuildStrategies(state, "3", "12", 3);
    const TExampleResult result = EvaluateExample(table, state, ",");
    const TExampleResult& analysis = result;
    EXPECT_EQ(SolutionText(analysis, "."),
              "Оптимальная стратегия № 1 — столбцы Y1, Y2, Y3.\n"
              "Гарантированный результат: 999999999 — наибольшее по строкам из наименьших значений в выбранных столбцах.\n"
              "Результат определяет строка X2: F(X2,y) = 999999999.\n"
              "Стратегий с результатом 999999999: 220 из 220. Из равных выбрана стратегия с наименьшим номером.\n"
              "Номера: 1, 2, 3, 4, 5 и ещё 215.");
    // 55 strategies begin with column 1 and 45 with column 2, so 3 4 5 is number 101. It avoids
    // both columns with fractions, and all three rows decide its result.
    const EvaluatedStrategy later = InspectStrategy(state, ParseStrategyInput("3 4 5", state.Strategies));
    EXPECT_EQ(InspectionText(later, analysis, "."),
              "Стратегия № 101 — столбцы Y3, Y4, Y5.\n"
              "Гарантированный результат: 999999999 (у оптимальной № 1: 999999999).\n"
              "Результат определяют строки X1, X2, X3: в каждой F(X,y) = 999999999.\n"
              "Результат равен оптимальному, но номер больше: выбрана № 1.");
    // The arrow marks a deciding row separately for each strategy. In X1 the inspected strategy
    // has 999999999 and the arrow, while the optimum has 0.5 from column Y1 and none. The fraction
    // was entered with a comma and is shown with the separator passed here.
    const auto rows = CompareRows(later, analysis.Optimum, ".");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Row, "X1");
    EXPECT_EQ(rows[0].Inspected, "999999999 \u25C4");
    EXPECT_EQ(rows[0].Optimum, "0.5");
    EXPECT_EQ(rows[1].Optimum, "999999999 \u25C4");
    EXPECT_EQ(CompareRowsHeader(later, analysis.Optimum), (std::vector<std::string>{"Строка", "№ 101", "№ 1 (оптимум)"}));
    EXPECT_EQ(rows[2].Optimum, "0.25");
    EXPECT_TRUE(rows[1].DecidesOptimum);
    EXPECT_TRUE(rows[0].DecidesInspected);
    EXPECT_FALSE(rows[0].DecidesOptimum);
}

TEST(SolutionText, TheFullListOfTiesNamesTheirColumnsAndMarksTheChosenOne)
{
    Example ex(5, 3);
    const TExampleResult& analysis = ex.result;
    // C(5, 3) in number order: 1 = Y1 Y2 Y3, 2 = Y1 Y2 Y4, 3 = Y1 Y2 Y5, ..., 7 = Y2 Y3 Y4, 8 = Y2 Y3 Y5.
    EXPECT_EQ(TiesListText(analysis),
              "№ 2 — Y1, Y2, Y4 (выбрана)\n№ 3 — Y1, Y2, Y5\n№ 7 — Y2, Y3, Y4\n№ 8 — Y2, Y3, Y5\n");
    // Only the list is shortened in this copy; Count still says 4. The closing line about the
    // limit must come from that difference.
    TExampleResult cut = analysis;
    cut.Ties.Listed.resize(2);
    EXPECT_EQ(TiesListText(cut),
              "№ 2 — Y1, Y2, Y4 (выбрана)\n№ 3 — Y1, Y2, Y5\nСписок ограничен первыми 2 стратегиями по номеру.\n");
}

TEST(SolutionText, TheOptimumOutOfTheListIsSaidInWords)
{
    const std::string nbsp = "\u00A0";
    EXPECT_EQ(OutOfListText(26693103, 29999), "Оптимальная стратегия: номер 26" + nbsp + "693" + nbsp
                                                 + "103 — за пределами списка из 29" + nbsp
                                                 + "999 строк, строка не выделена.");
    // The word for rows changes with the number: 21 and 1 take one form, 22 another. An empty
    // list, checked last, gets a sentence of its own without a row count.
    EXPECT_NE(OutOfListText(30, 21).find("из 21 строки,"), std::string::npos);
    EXPECT_NE(OutOfListText(30, 22).find("из 22 строк,"), std::string::npos);
    EXPECT_NE(OutOfListText(30, 1).find("из 1 строки,"), std::string::npos);
    EXPECT_EQ(OutOfListText(6, 0), "Оптимальная стратегия № 6: список стратегий пуст, строка не выделена.");
}

TEST(SolutionText, ACountBeyondTheBudgetIsALowerBound)
{
    Example ex(5, 3);
    TExampleResult analysis = ex.result;
    // The search supplies the first three ties, 2, 3 and 7; Count and Exact are then overwritten,
    // so the wording does not depend on how far a budget of 1 gets.
    analysis.Ties = FindTies(ex.state.Values.Numbers(), ex.state.Strategies, analysis.Optimum.Result, 3, 1);
    analysis.Ties.Count = 3; // as a search stopped early would answer
    analysis.Ties.Exact = false;
    const std::string text = SolutionText(analysis, ",");
    EXPECT_NE(text.find("Стратегий с результатом 7: не менее 3 из 10 (поиск остановлен, точное число не найдено). "
                        "Из равных выбрана стратегия с наименьшим номером.\nНомера: 2, 3, 7 и, возможно, другие."),
              std::string::npos)
        << text;
    // With three listed and a bound of 3, more ties are only possible. With a bound of 4 and two
    // listed, others certainly exist, so the text drops the word for "possibly".
    analysis.Ties.Count = 4;
    analysis.Ties.Listed.pop_back();
    const std::string fewerListed = SolutionText(analysis, ",");
    EXPECT_NE(fewerListed.find("не менее 4 из 10"), std::string::npos) << fewerListed;
    EXPECT_NE(fewerListed.find("Номера: 2, 3 и другие."), std::string::npos) << fewerListed;
}

TEST(SolutionText, HintAndOutOfDate)
{
    // Neither text takes an argument, so each is compared whole, and a change to a step number or
    // a button name in the wording has to be repeated here.
    EXPECT_EQ(SolutionHintText(),
              "Здесь появится разбор решения. Сформируйте таблицу (шаг 1), заполните её (шаг 2), задайте число "
              "стратегий и нажмите «Расчитать Стратегии» (шаг 3), затем «Расчитать пример» (шаг 4).");
    EXPECT_EQ(OutOfDateText(),
              "Таблица изменена после расчёта: разбор ниже устарел. Нажмите «Расчитать пример», чтобы пересчитать.");
}

} // namespace
