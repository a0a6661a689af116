// The evaluation: the worked example, the failures, and the fast search
// against the straightforward evaluation on many generated tables.
#include "auto_fill.h"
#include "cover_core.h"
#include "cover_search.h"
#include "evaluation.h"
#include "large_search.h"
#include "model_state.h"
#include "number_text.h"
#include "reference_evaluation.h"
#include "random_tables.h"
#include "solution_analysis.h"
#include "solution_texts.h"
#include "table_files.h"
#include "unfit_tables.h"
#include "worked_example.h"

#include "error_of.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifndef GMS_HARD_TABLE_DIR
#error "GMS_HARD_TABLE_DIR: the folder of the hunted tables kept by the benchmark"
#endif

using namespace gms;

namespace {

// The worked example with strategies of k columns.
struct Example : test_support::WorkedExample {
    explicit Example(int k) : WorkedExample(5, k) {}
};

std::vector<std::string> ResultColumn(const TVariableTable& table, int m, int n)
{
    std::vector<std::string> column;
    for (int r = 1; r <= n; ++r) column.push_back(table.Cell(m + 1, r));
    return column;
}

TEST(EvaluateExample, WorkedExampleWithOneTwoAndThreeColumns)
{
    {
        Example ex(1);
        const auto result = EvaluateExample(ex.table, ex.state, ",");
        EXPECT_EQ(result.Optimum.Number, 1u);
        EXPECT_EQ(ResultColumn(ex.table, 5, 5), (std::vector<std::string>{"0", "16", "2", "7", "17"}));
        EXPECT_EQ(ex.table.Cell(6, 6), "17");
        std::vector<long double> values;
        for (std::uint64_t s = 1; s <= ex.state.Values.Size(); ++s) values.push_back(ex.state.Values.At(s));
        EXPECT_EQ(values, (std::vector<long double>{17, 22, 17, 22, 21}));
    }
    {
        Example ex(2);
        // Texts left in the result row's cells from earlier work are emptied.
        for (int c = 1; c <= 5; ++c) ex.table.SetCell(c, 6, "old");
        const auto result = EvaluateExample(ex.table, ex.state, ",");
        EXPECT_EQ(result.Optimum.Number, 6u);
        EXPECT_EQ(result.Optimum.Columns, (TStrategy{2, 4}));
        EXPECT_EQ(result.Optimum.RowValues, (std::vector<long double>{7, 0, 9, 0, 7}));
        EXPECT_EQ(result.Optimum.Result, 9.0L);
        EXPECT_EQ(ex.table.ColumnCount(), 7);
        EXPECT_EQ(ex.table.RowCount(), 7);
        EXPECT_EQ(ex.table.Cell(6, 0), "F(X,y)");
        EXPECT_EQ(ex.table.Cell(0, 6), "F(X,E(x))");
        EXPECT_EQ(ResultColumn(ex.table, 5, 5), (std::vector<std::string>{"7", "0", "9", "0", "7"}));
        EXPECT_EQ(ex.table.Cell(6, 6), "9");
        for (int c = 1; c <= 5; ++c) EXPECT_EQ(ex.table.Cell(c, 6), "");
        std::vector<long double> values;
        for (std::uint64_t s = 1; s <= ex.state.Values.Size(); ++s) values.push_back(ex.state.Values.At(s));
        EXPECT_EQ(values, (std::vector<long double>{17, 17, 16, 16, 17, 9, 16, 11, 11, 21}));

        // Evaluating again with the result column and row present gives the same result.
        const auto again = EvaluateExample(ex.table, ex.state, ",");
        EXPECT_EQ(again.Optimum.Number, 6u);
        EXPECT_EQ(ex.table.Cell(6, 6), "9");
    }
    {
        Example ex(3);
        const auto result = EvaluateExample(ex.table, ex.state, ",");
        EXPECT_EQ(result.Optimum.Number, 2u);
        EXPECT_EQ(result.Optimum.Columns, (TStrategy{1, 2, 4}));
        EXPECT_EQ(result.Optimum.Result, 7.0L);
        for (std::uint64_t s : {3u, 7u, 8u}) EXPECT_EQ(ex.state.Values.At(s), 7.0L);
    }
}

TEST(EvaluateExample, WritesResultsWithTheDecimalSeparator)
{
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "2", "2");
    table.SetCell(1, 1, "1,25");
    table.SetCell(2, 1, "-");
    table.SetCell(1, 2, "-");
    table.SetCell(2, 2, "-");
    (void)BuildStrategies(state, "2", "2", 1);
    const auto result = EvaluateExample(table, state, ",");
    // Column 1: rows 1.25 and no link -> 999999999; column 2: no link everywhere.
    EXPECT_EQ(result.Optimum.Number, 1u);
    EXPECT_EQ(table.Cell(3, 1), "1,25");
    EXPECT_EQ(table.Cell(3, 2), "999999999");
    EXPECT_EQ(table.Cell(3, 3), "999999999");
}

TEST(EvaluateExample, TheTrueGreatestRowValueDecidesBelowTheOldFloor)
{
    // Every value lies below -99999999: the better strategy must still win.
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "1", "2");
    table.SetCell(1, 1, "-200000000");
    table.SetCell(2, 1, "-300000000");
    (void)BuildStrategies(state, "1", "2", 1);
    const auto result = EvaluateExample(table, state, ",");
    EXPECT_EQ(result.Optimum.Number, 2u);
    EXPECT_EQ(table.Cell(3, 2), "-300000000");
    EXPECT_EQ(state.Values.At(1), -200000000.0L);
}

TEST(EvaluateExample, RefusesWhatItCannotComputeAndChangesNothing)
{
    for (const auto& c : test_support::kUnfitTables) {
        SCOPED_TRACE(c.name);
        TVariableTable table;
        TModelState state;
        RandomState random;
        if (c.x) (void)BuildStrategies(state, c.x, c.y, c.k);
        FormTable(table, state, c.formX, c.formY);
        FillTable(table, random);
        const int columns = table.ColumnCount();
        const std::string message = ErrorOf([&] { (void)EvaluateExample(table, state, ","); });
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(table.ColumnCount(), columns);
        EXPECT_TRUE(state.Values.Empty());
    }
}

TEST(EvaluateExample, RefusesSizesBeyondEveryFormedTable)
{
    // Strategies built for more than 1000 rows or columns than any table can have.
    for (const auto& [x, y] : {std::pair{"1001", "5"}, std::pair{"5", "1001"}}) {
        TVariableTable table;
        TModelState state;
        RandomState random;
        FormTable(table, state, "5", "5");
        FillTable(table, random);
        (void)BuildStrategies(state, x, y, 2);
        const std::string message = ErrorOf([&] { (void)EvaluateExample(table, state, ","); });
        EXPECT_NE(message.find("от 1 до 1000"), std::string::npos) << message;
        EXPECT_EQ(table.ColumnCount(), 6);
        EXPECT_TRUE(state.Values.Empty());
    }
}

TEST(EvaluateExample, ABadCellStopsBeforeAnythingChanges)
{
    Example ex(2);
    (void)EvaluateExample(ex.table, ex.state, ",");
    ex.table.SetCell(3, 4, "");
    ex.table.SetCell(6, 6, "keep");
    EXPECT_EQ(ErrorOf([&] { (void)EvaluateExample(ex.table, ex.state, ","); }),
              "'' is not a valid floating point value");
    EXPECT_EQ(ex.table.Cell(6, 6), "keep");
    EXPECT_EQ(ex.state.Values.Size(), 10u);
}

// Generated tables: small sizes, few distinct values, dashes, negative and
// fractional values, every k; kinds 0..3.
constexpr test_support::TableKind kKinds[] = {test_support::TableKind::ThreeValues, test_support::TableKind::Quarters,
                                              test_support::TableKind::SignedWithNoLinks,
                                              test_support::TableKind::NearMinusBillion};
ValueMatrix Generate(std::mt19937& rng, int n, int m, int kind)
{
    return test_support::Generate(rng, n, m, kKinds[kind]);
}

TEST(FindOptimalStrategy, AgreesWithTheStraightforwardEvaluation)
{
    std::mt19937 rng(20261215);
    int tied = 0;
    int fellBack = 0;
    for (int round = 0; round < 600; ++round) {
        const int n = 1 + static_cast<int>(rng() % 9);
        const int m = 1 + static_cast<int>(rng() % 10);
        const int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(m));
        const int kind = static_cast<int>(rng() % 4);
        const ValueMatrix a = Generate(rng, n, m, kind);
        const TStrategyList list(m, k);
        const auto expected = reference::Evaluate(a, reference::StoredStrategies(m, k), k);
        const auto optimum = FindOptimalStrategy(a, list);
        ASSERT_EQ(optimum.Optimum.Number, expected.B) << "n=" << n << " m=" << m << " k=" << k << " kind=" << kind;
        ASSERT_EQ(optimum.Optimum.Result, expected.V);
        ASSERT_EQ(optimum.Optimum.Columns, list.Strategy(expected.B));
        ASSERT_EQ(optimum.Optimum.RowValues, expected.m);
        // No search node allowed: the enumeration decides, with the same answer.
        SearchReport searched;
        (void)FindOptimalStrategy(a, list, DefaultNodeBudget, &searched);
        SearchReport report;
        const auto enumerated = FindOptimalStrategy(a, list, 0, &report);
        ASSERT_EQ(enumerated.Optimum.Number, expected.B) << "n=" << n << " m=" << m << " k=" << k << " kind=" << kind;
        ASSERT_EQ(enumerated.Optimum.Result, expected.V);
        ASSERT_EQ(enumerated.Optimum.RowValues, expected.m);
        ASSERT_EQ(report.enumerated, searched.nodes > 0);
        if (report.enumerated) ++fellBack;
        const StrategyValues values(list, a);
        for (std::uint64_t s = 1; s <= list.Count(); ++s) ASSERT_EQ(values.At(s), expected.values[s - 1]);
        // Another strategy reaches the optimum too: the lowest number decided.
        if (std::count(expected.values.begin(), expected.values.end(), expected.V) > 1) ++tied;
    }
    EXPECT_GT(tied, 200); // ties to the lowest number are common among the rounds
    EXPECT_GT(fellBack, 200); // the rest needed no search node at all
}

TEST(FindOptimalStrategy, AgreesOnFullSizeTablesWithFewColumnsChosen)
{
    std::mt19937 rng(7);
    for (int kind = 0; kind < 4; ++kind)
        for (int k = 1; k <= 3; ++k) {
            const ValueMatrix a = Generate(rng, 35, 35, kind);
            const TStrategyList list(35, k);
            const auto expected = reference::Evaluate(a, reference::StoredStrategies(35, k), k, false);
            const auto optimum = FindOptimalStrategy(a, list);
            EXPECT_EQ(optimum.Optimum.Number, expected.B) << "kind=" << kind << " k=" << k;
            EXPECT_EQ(optimum.Optimum.Result, expected.V);
        }
}

TEST(LargeSearch, AgreesWithTheStraightforwardEvaluationOnSmallTables)
{
    // The row generation on tables the exhaustive evaluation covers quickly:
    // the least threshold, and the first strategy reaching it.
    std::mt19937 rng(1512);
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + static_cast<int>(rng() % 14);
        const int m = 1 + static_cast<int>(rng() % 12);
        const int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(m));
        const int kind = static_cast<int>(rng() % 4);
        const ValueMatrix a = Generate(rng, n, m, kind);
        const auto expected = reference::EvaluateUnstored(a, m, k);
        const ValueRanks ranks = RankValues(a, m);
        LargeSearch search(ranks);
        const int threshold = search.LeastReachableThreshold(k);
        ASSERT_EQ(ranks.distinct[static_cast<std::size_t>(threshold)], expected.V)
            << "n=" << n << " m=" << m << " k=" << k << " kind=" << kind;
        const TStrategy first = search.FirstStrategyAtThreshold(threshold, k);
        ASSERT_EQ(TStrategyList(m, k).Number(first), expected.B)
            << "n=" << n << " m=" << m << " k=" << k << " kind=" << kind;
    }
}

TEST(LargeSearch, AgreesWithTheStraightforwardEvaluationWhenManyColumnsAreChosen)
{
    // More than ten columns to choose: the search starts from the farthest
    // rows and the relaxation's bound over the whole table, and the first
    // strategy's columns move down by exchanges. Tall tables (up to 130 rows,
    // through FindOptimalStrategy beyond 64) of at most 18 columns keep the
    // exhaustive evaluation quick.
    std::mt19937 rng(1811);
    for (int round = 0; round < 160; ++round) {
        const int n = 1 + static_cast<int>(rng() % 130);
        const int m = 11 + static_cast<int>(rng() % 8);
        const int k = 11 + static_cast<int>(rng() % static_cast<unsigned>(m - 10));
        const int kind = static_cast<int>(rng() % 4);
        SCOPED_TRACE("n=" + std::to_string(n) + " m=" + std::to_string(m) + " k=" + std::to_string(k)
                     + " kind=" + std::to_string(kind));
        const ValueMatrix a = Generate(rng, n, m, kind);
        const auto expected = reference::EvaluateUnstored(a, m, k);
        const ValueRanks ranks = RankValues(a, m);
        LargeSearch search(ranks);
        const int threshold = search.LeastReachableThreshold(k);
        ASSERT_EQ(ranks.distinct[static_cast<std::size_t>(threshold)], expected.V);
        ASSERT_EQ(TStrategyList(m, k).Number(search.FirstStrategyAtThreshold(threshold, k)), expected.B);
        if (n > 64) {
            const auto optimum = FindOptimalStrategy(a, TStrategyList(m, k));
            ASSERT_EQ(optimum.Optimum.Number, expected.B);
            ASSERT_EQ(optimum.Optimum.RowValues, expected.m);
        }
    }
}

TEST(FindOptimalStrategy, AgreesAtTheWordEdges)
{
    // Sides just below, at and above one and two 64-bit words, with ties
    // (few distinct values) and "-" cells among the kinds.
    struct Case {
        int n;
        int m;
        int k;
    };
    const Case cases[] = {{63, 65, 2}, {64, 64, 2}, {65, 63, 3}, {65, 65, 1}, {127, 129, 2}, {128, 128, 1},
                          {129, 127, 2}, {129, 129, 2}, {40, 129, 3}, {129, 20, 4}};
    std::mt19937 rng(6412);
    int index = 0;
    for (const Case& c : cases) {
        for (int kind = 0; kind < 4; ++kind) {
            if ((index++ + kind) % 2 != 0) continue; // every case with two of the kinds
            SCOPED_TRACE("n=" + std::to_string(c.n) + " m=" + std::to_string(c.m) + " k=" + std::to_string(c.k)
                         + " kind=" + std::to_string(kind));
            const ValueMatrix a = Generate(rng, c.n, c.m, kind);
            const auto expected = reference::EvaluateUnstored(a, c.m, c.k);
            const TStrategyList list(c.m, c.k);
            const auto optimum = FindOptimalStrategy(a, list);
            ASSERT_EQ(optimum.Optimum.Number, expected.B);
            ASSERT_EQ(optimum.Optimum.Result, expected.V);
            ASSERT_EQ(optimum.Optimum.RowValues, expected.m);
        }
    }
}

TEST(FindOptimalStrategy, TheWorkDoesNotDependOnTheOrderOfTheRows)
{
    // Shuffling the rows changes nothing in the answer; the search makes the
    // same choices and visits the same nodes, on a hunted table and on tables
    // of the row generation.
    std::mt19937 rng(3141);
    std::vector<std::pair<ValueMatrix, int>> cases{
        {tables::ReadTableFile(std::string(GMS_HARD_TABLE_DIR) + "/hard35_k10.txt"), 10},
        {tables::ReadTableFile(std::string(GMS_HARD_TABLE_DIR) + "/hard35_k8.txt"), 8},
        {Generate(rng, 90, 80, 1), 4},
        {Generate(rng, 70, 70, 2), 3},
    };
    for (const auto& [a, k] : cases) {
        const TStrategyList list(a.Columns(), k);
        SearchReport first;
        const auto optimum = FindOptimalStrategy(a, list, DefaultNodeBudget, &first);
        std::vector<int> order(static_cast<std::size_t>(a.Rows()));
        for (int r = 0; r < a.Rows(); ++r) order[static_cast<std::size_t>(r)] = r + 1;
        for (int round = 0; round < 3; ++round) {
            std::shuffle(order.begin(), order.end(), rng);
            ValueMatrix shuffled(a.Rows(), a.Columns());
            for (int r = 1; r <= a.Rows(); ++r)
                for (int c = 1; c <= a.Columns(); ++c) shuffled.Set(r, c, a.At(order[static_cast<std::size_t>(r - 1)], c));
            SearchReport again;
            const auto same = FindOptimalStrategy(shuffled, list, DefaultNodeBudget, &again);
            EXPECT_EQ(same.Optimum.Number, optimum.Optimum.Number);
            EXPECT_EQ(same.Optimum.Result, optimum.Optimum.Result);
            EXPECT_EQ(again.nodes, first.nodes) << "rows " << a.Rows() << ", k = " << k;
        }
    }
}

TEST(CoverMemo, ARefutationServesFewerColumnsLowerLevelsAndFewerChosenOnly)
{
    using Set = BitSet<1>;
    CoverMemo<1> memo;
    const std::uint32_t generation = memo.NewGeneration();
    const Set rows = Set::Low(5);
    Set columns;
    for (int c : {1, 3, 4}) columns.Set(c);
    memo.Store(rows, columns, 7, 3, generation);
    Set subset;
    subset.Set(3);
    Set other = subset;
    other.Set(2); // column 2 was not among the refuted ones
    struct Case {
        const char* what;
        Set rows;
        Set columns;
        int level;
        int j;
        bool refuted;
    };
    const Case cases[] = {
        {"the same state", rows, columns, 7, 3, true},
        {"a subset of the columns", rows, subset, 7, 3, true},
        {"a lower level, fewer columns chosen", rows, columns, 2, 1, true},
        {"a column not refuted with", rows, other, 7, 3, false},
        {"a higher level", rows, columns, 8, 3, false},
        {"more columns chosen", rows, columns, 7, 4, false},
        {"other rows", Set::Low(4), columns, 7, 3, false},
    };
    for (const Case& c : cases) EXPECT_EQ(memo.Refuted(c.rows, c.columns, c.level, c.j, generation), c.refuted) << c.what;
    EXPECT_FALSE(memo.Refuted(rows, columns, 7, 3, memo.NewGeneration())) << "a new generation forgets";
}

// Whether k columns cover every row at each threshold from the highest down,
// as the threshold search asks, and then, as the first strategy's
// construction asks, whether the columns after each column c complete it:
// many questions on one core and the thread's memo, over sets of columns
// that include one another.
template <int W>
std::vector<bool> CoverAtEveryThreshold(const ValueRanks& ranks, int k)
{
    using Set = BitSet<W>;
    CoverCore<W> core;
    std::vector<bool> answers;
    for (int t = static_cast<int>(ranks.distinct.size()) - 1; t >= 0; --t) {
        std::vector<Set> covers(static_cast<std::size_t>(ranks.columns));
        for (int c = 1; c <= ranks.columns; ++c)
            for (int r = 0; r < ranks.rows; ++r)
                if (static_cast<int>(ranks.Column(c)[r]) <= t) covers[static_cast<std::size_t>(c - 1)].Set(r);
        core.SetCovers(covers, ranks.rows, t);
        core.Witness().clear();
        answers.push_back(core.CanCover(Set::Low(ranks.rows), k, Set::Low(ranks.columns)));
        for (int c = ranks.columns - 1; c >= 0; --c) {
            core.Witness().clear();
            answers.push_back(core.CanCover(Set::Low(ranks.rows).Without(core.Cover(c)), k - 1,
                                            Set::Low(ranks.columns).Without(Set::Low(c + 1))));
        }
    }
    return answers;
}

template <int W>
void ExpectTheMemoChangesNoAnswer(const ValueMatrix& a, int k, const std::string& what)
{
    const ValueRanks ranks = RankValues(a, a.Columns());
    const std::vector<bool> remembered = CoverAtEveryThreshold<W>(ranks, k);
    CoverMemo<W>::ForThisThread().Enable(false);
    const std::vector<bool> proven = CoverAtEveryThreshold<W>(ranks, k);
    CoverMemo<W>::ForThisThread().Enable(true);
    EXPECT_EQ(remembered, proven) << what << ", k = " << k;
}

TEST(CoverCore, TheMemoChangesNoAnswerAtAnyThreshold)
{
    // Every threshold from the highest down, so that what one refutes serves the next.
    for (const char* name : {"hard35_k7", "hard35_k9", "hardold35_k8"})
        ExpectTheMemoChangesNoAnswer<1>(tables::ReadTableFile(std::string(GMS_HARD_TABLE_DIR) + "/" + name + ".txt"), 8,
                                        name);
    std::mt19937 rng(2612);
    for (int round = 0; round < 40; ++round) {
        const int n = 8 + static_cast<int>(rng() % 40);
        const int m = 8 + static_cast<int>(rng() % 40);
        const int k = 6 + static_cast<int>(rng() % 4); // deep enough for the memo: more than the short way's five
        ExpectTheMemoChangesNoAnswer<1>(Generate(rng, n, m, static_cast<int>(rng() % 4)), k, "generated");
    }
    ExpectTheMemoChangesNoAnswer<2>(Generate(rng, 100, 90, 1), 7, "two words");
}

TEST(FindOptimalStrategy, CancelledLargeSearchThrowsAndReportsProgress)
{
    std::mt19937 rng(99);
    const ValueMatrix a = Generate(rng, 120, 120, 1);
    const TStrategyList list(120, 4);
    SearchControl control;
    std::vector<SearchProgress> reports;
    control.OnProgress = [&](const SearchProgress& progress) { reports.push_back(progress); };
    const auto optimum = FindOptimalStrategy(a, list, DefaultNodeBudget, nullptr, &control);
    EXPECT_FALSE(reports.empty());
    EXPECT_EQ(optimum.Optimum.Result, GuaranteedResult(a, optimum.Optimum.Columns));
    // Every report brackets the optimum; none claims to count ties.
    for (const SearchProgress& progress : reports) {
        EXPECT_LE(progress.Low, optimum.Optimum.Result);
        EXPECT_GE(progress.High, optimum.Optimum.Result);
        EXPECT_FALSE(progress.CountingTies);
    }
    // The tie count that follows reports the result it counts at.
    reports.clear();
    (void)FindTies(a, list, optimum.Optimum.Result, TieListLimit, TieNodeBudget, &control);
    ASSERT_FALSE(reports.empty());
    for (const SearchProgress& progress : reports) {
        EXPECT_TRUE(progress.CountingTies);
        EXPECT_EQ(progress.Low, optimum.Optimum.Result);
        EXPECT_EQ(progress.High, optimum.Optimum.Result);
    }
    EXPECT_EQ(SearchProgressText(reports.back(), ","),
              "Идёт расчёт: результат " + FormatNumber(optimum.Optimum.Result, ",")
                  + " найден, считаются стратегии с тем же результатом; проверено вариантов: "
                  + std::to_string(reports.back().Nodes) + ".");
    control.Cancel = true;
    EXPECT_THROW((void)FindOptimalStrategy(a, list, DefaultNodeBudget, nullptr, &control), SearchCancelled);
}

TEST(FindOptimalStrategy, UsesOnlyTheColumnsOfTheStrategies)
{
    // Strategies of 3 columns on a table formed wider afterwards: column 4 is not a choice.
    ValueMatrix a(2, 4);
    const long double cells[2][4] = {{5, 5, 5, 0}, {5, 5, 5, 0}};
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 4; ++c) a.Set(r, c, cells[r - 1][c - 1]);
    const auto optimum = FindOptimalStrategy(a, TStrategyList(3, 1));
    EXPECT_EQ(optimum.Optimum.Number, 1u);
    EXPECT_EQ(optimum.Optimum.Result, 5.0L);
}

TEST(RankValues, RanksAmongTheDistinctValuesOfTheChosenColumns)
{
    ValueMatrix a(2, 3);
    const long double cells[2][3] = {{5, -1, 7}, {NoLinkValue, 0.5L, -1}};
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) a.Set(r, c, cells[r - 1][c - 1]);
    const ValueRanks all = RankValues(a, 3);
    EXPECT_EQ(all.distinct, (std::vector<long double>{-1, 0.5L, 5, 7, NoLinkValue}));
    const int expected[2][3] = {{2, 0, 3}, {4, 1, 0}};
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(all.At(r, c), expected[r - 1][c - 1]) << r << ',' << c;
    const ValueRanks two = RankValues(a, 2);
    EXPECT_EQ(two.distinct, (std::vector<long double>{-1, 0.5L, 5, NoLinkValue}));
    EXPECT_EQ(two.At(2, 1), 3);

    // Signs, magnitudes far apart, and the two zeros as one value.
    ValueMatrix b(1, 6);
    const long double row[6] = {-0.0L, 0.0L, -2.5L, -1e300L, 1e-4000L, 3e4000L};
    for (int c = 1; c <= 6; ++c) b.Set(1, c, row[c - 1]);
    const ValueRanks signs = RankValues(b, 6);
    EXPECT_EQ(signs.distinct.size(), 5u);
    const int ranks[6] = {2, 2, 1, 0, 3, 4};
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(signs.At(1, c), ranks[c - 1]) << c;
}

TEST(RankValues, AgreesWithAnOrderedSetOfTheValuesAtEveryCountOfDistinctValues)
{
    // Exactly `distinct` values among the chosen columns' cells: small tables
    // (sorted with the cells), large ones of up to 4096 values (hashed) and of
    // more (sorted by radix), with the signs, the two zeros, extreme
    // magnitudes and "-" among the values.
    struct Case {
        int rows;
        int columns; // the last one is not among the strategies'
        int distinct;
    };
    std::mt19937 rng(4096);
    for (const Case& c : {Case{40, 50, 7}, Case{130, 91, 11000}, Case{128, 129, 7}, Case{128, 129, 4095},
                          Case{128, 129, 4096}, Case{128, 129, 4097}, Case{200, 101, 20000}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns) + ", " + std::to_string(c.distinct));
        std::vector<long double> pool = {-0.0L, -1e300L, 1e-4000L, 3e4000L, NoLinkValue, -2.5L};
        for (int i = 0; static_cast<int>(pool.size()) < c.distinct; ++i) pool.push_back((i + 0.5L) / 64 + 100);
        const int chosen = c.columns - 1;
        std::vector<long double> cells(static_cast<std::size_t>(c.rows * c.columns));
        for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = pool[i % pool.size()];
        std::shuffle(cells.begin(), cells.begin() + c.rows * chosen, rng);
        ValueMatrix a(c.rows, c.columns);
        std::size_t next = 0;
        for (int col = 1; col <= c.columns; ++col)
            for (int r = 1; r <= c.rows; ++r, ++next)
                a.Set(r, col, cells[next] == 0 && next % 2 == 0 ? 0.0L : cells[next]); // both zeros where it repeats
        std::set<long double> values;
        for (int r = 1; r <= c.rows; ++r)
            for (int col = 1; col <= chosen; ++col) values.insert(a.At(r, col));
        ASSERT_EQ(static_cast<int>(values.size()), c.distinct);
        const ValueRanks ranks = RankValues(a, chosen);
        const std::vector<long double> ascending(values.begin(), values.end());
        ASSERT_EQ(ranks.distinct, ascending);
        int wrong = 0;
        for (int r = 1; r <= c.rows; ++r)
            for (int col = 1; col <= chosen; ++col)
                wrong += ranks.At(r, col)
                         != std::lower_bound(ascending.begin(), ascending.end(), a.At(r, col)) - ascending.begin();
        EXPECT_EQ(wrong, 0);
    }
}

// The worked example: the least reachable threshold is the optimum's value,
// and at any reachable threshold the first strategy is the first whose value
// does not exceed it.
TEST(CoverSearch, ThresholdAndFirstStrategyOnTheWorkedExample)
{
    struct Case {
        int k;
        long double optimum;
        TStrategy first;
        long double looser; // a higher threshold
        TStrategy firstAtLooser;
    };
    const Case cases[] = {
        {1, 17, {1}, 21, {1}},
        {2, 9, {2, 4}, 16, {1, 4}},
        {3, 7, {1, 2, 4}, 9, {1, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        Example ex(c.k);
        const ValueMatrix numbers = ReadValues(ex.table, ex.state, ",");
        const ValueRanks ranks = RankValues(numbers, 5);
        CoverSearch search(ranks);
        const auto threshold = search.LeastReachableThreshold(c.k);
        ASSERT_TRUE(threshold);
        EXPECT_EQ(ranks.distinct[static_cast<std::size_t>(*threshold)], c.optimum);
        EXPECT_EQ(search.FirstStrategyAtThreshold(*threshold, c.k), c.first);
        const auto looser = std::find(ranks.distinct.begin(), ranks.distinct.end(), c.looser) - ranks.distinct.begin();
        CoverSearch fresh(ranks);
        EXPECT_EQ(fresh.FirstStrategyAtThreshold(static_cast<int>(looser), c.k), c.firstAtLooser);
    }
}

TEST(CoverSearch, FirstStrategyAtEveryReachableThresholdAgreesWithTheStraightforwardEvaluation)
{
    std::mt19937 rng(15);
    for (int round = 0; round < 150; ++round) {
        const int n = 1 + static_cast<int>(rng() % 8);
        const int m = 1 + static_cast<int>(rng() % 9);
        const int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(m));
        const ValueMatrix a = Generate(rng, n, m, static_cast<int>(rng() % 4));
        const auto expected = reference::Evaluate(a, reference::StoredStrategies(m, k), k);
        const ValueRanks ranks = RankValues(a, m);
        CoverSearch search(ranks);
        const auto least = search.LeastReachableThreshold(k);
        ASSERT_TRUE(least);
        ASSERT_EQ(ranks.distinct[static_cast<std::size_t>(*least)], expected.V);
        const TStrategyList list(m, k);
        for (int t = *least; t < static_cast<int>(ranks.distinct.size()); ++t) {
            const long double limit = ranks.distinct[static_cast<std::size_t>(t)];
            const auto first = std::find_if(expected.values.begin(), expected.values.end(),
                                            [&](long double v) { return v <= limit; });
            const auto strategy = search.FirstStrategyAtThreshold(t, k);
            ASSERT_TRUE(strategy);
            ASSERT_EQ(list.Number(*strategy), static_cast<std::uint64_t>(first - expected.values.begin()) + 1)
                << "n=" << n << " m=" << m << " k=" << k << " t=" << t;
        }
    }
}

TEST(FirstOptimalByEnumeration, AgreesWithTheStraightforwardEvaluation)
{
    std::mt19937 rng(1);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + static_cast<int>(rng() % 20);
        const int m = 1 + static_cast<int>(rng() % 10);
        const int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(m));
        const ValueMatrix a = Generate(rng, n, m, static_cast<int>(rng() % 4));
        const auto expected = reference::Evaluate(a, reference::StoredStrategies(m, k), k, false);
        const ValueRanks ranks = RankValues(a, m);
        ASSERT_EQ(TStrategyList(m, k).Number(FirstOptimalByEnumeration(ranks, k)), expected.B)
            << "n=" << n << " m=" << m << " k=" << k;
        // Told the optimum's value from both sides, it stops at the first strategy reaching it.
        const auto optimum = std::find(ranks.distinct.begin(), ranks.distinct.end(), expected.V) - ranks.distinct.begin();
        const int t = static_cast<int>(optimum);
        ASSERT_EQ(TStrategyList(m, k).Number(FirstOptimalByEnumeration(ranks, k, t, t)), expected.B);
    }
}

// The benchmark's hunted tables (the slowest the hunter found for the
// covering search at k = 6..10, and for an earlier version at k = 7..10), on
// their first 22 columns so that the straightforward evaluation stays within
// seconds: the same optimum with the search, and with the enumeration when
// the node budget runs out midway.
TEST(FindOptimalStrategy, HuntedTablesAgreeWithTheStraightforwardEvaluation)
{
    constexpr int kColumns = 22;
    for (const auto& [family, from] : {std::pair{"hard35_k", 6}, std::pair{"hardold35_k", 7}})
        for (int k = from; k <= 10; ++k) {
            const std::string name = family + std::to_string(k);
            SCOPED_TRACE(name);
            const ValueMatrix a = tables::ReadTableFile(std::string(GMS_HARD_TABLE_DIR) + "/" + name + ".txt");
            ASSERT_EQ(a.Rows(), 35);
            ASSERT_EQ(a.Columns(), 35);
            const TStrategyList list(kColumns, k);
            const auto expected = reference::EvaluateUnstored(a, kColumns, k);
            const auto expectOptimum = [&](const TExampleResult& found) {
                EXPECT_EQ(found.Optimum.Number, expected.B);
                EXPECT_EQ(found.Optimum.RowValues, expected.m);
                EXPECT_EQ(found.Optimum.Result, expected.V);
            };
            SearchReport searched;
            expectOptimum(FindOptimalStrategy(a, list, DefaultNodeBudget, &searched));
            EXPECT_FALSE(searched.enumerated);
            ASSERT_GT(searched.nodes, 4u);
            // Cut in the threshold search, in the construction of the first
            // strategy and at its very last node.
            for (const std::uint64_t budget :
                 {searched.nodes / 4, searched.nodes / 2, searched.nodes * 3 / 4, searched.nodes - 1}) {
                SCOPED_TRACE(budget);
                SearchReport cut;
                expectOptimum(FindOptimalStrategy(a, list, budget, &cut));
                EXPECT_TRUE(cut.enumerated);
            }
        }
}

// On the whole hunted tables the answer does not depend on which method
// decided (k = 7 and 8: the enumeration takes seconds at k = 9 and 10).
TEST(FindOptimalStrategy, HuntedTablesGiveTheSameAnswerWhenTheBudgetRunsOut)
{
    for (int k = 7; k <= 8; ++k) {
        const std::string name = "hard35_k" + std::to_string(k);
        SCOPED_TRACE(name);
        const ValueMatrix a = tables::ReadTableFile(std::string(GMS_HARD_TABLE_DIR) + "/" + name + ".txt");
        const TStrategyList list(35, k);
        SearchReport searched;
        const auto optimum = FindOptimalStrategy(a, list, DefaultNodeBudget, &searched);
        EXPECT_FALSE(searched.enumerated);
        SearchReport cut;
        const auto enumerated = FindOptimalStrategy(a, list, searched.nodes / 2, &cut);
        EXPECT_TRUE(cut.enumerated);
        EXPECT_EQ(enumerated.Optimum.Number, optimum.Optimum.Number);
        EXPECT_EQ(enumerated.Optimum.Columns, optimum.Optimum.Columns);
        EXPECT_EQ(enumerated.Optimum.RowValues, optimum.Optimum.RowValues);
        EXPECT_EQ(enumerated.Optimum.Result, optimum.Optimum.Result);
    }
}

} // namespace
