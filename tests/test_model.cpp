// The table, the automatic fill and the strategy list.
#include "auto_fill.h"
#include "model_error.h"
#include "model_state.h"
#include "number_text.h"
#include "strategies.h"
#include "variable_table.h"

#include "error_of.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace gms;

namespace {

// The counts include the header row and column, so the defaults of 1 leave the headers out and 0
// brings them in. Cells are addressed by column and then row, while the result is a list of rows.
std::vector<std::vector<std::string>> Rows(const TVariableTable& table, int fromColumn = 1, int fromRow = 1)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = fromRow; r < table.RowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = fromColumn; c < table.ColumnCount(); ++c) row.push_back(table.Cell(c, r));
        rows.push_back(row);
    }
    return rows;
}

TEST(VariableTable, KeepsTextsBeyondTheCounts)
{
    TVariableTable table;
    EXPECT_EQ(table.ColumnCount(), 6);
    EXPECT_EQ(table.RowCount(), 6);
    // A cell that was never written reads as an empty text.
    EXPECT_EQ(table.Cell(3, 3), "");
    table.SetCell(5, 5, "abc");
    // Column 5 now lies beyond the count, but its text must survive both the narrowing and the
    // widening after it.
    table.SetColumnCount(2);
    EXPECT_EQ(table.Cell(5, 5), "abc");
    table.SetColumnCount(8);
    EXPECT_EQ(table.Cell(5, 5), "abc");
    table.SetCell(40, 50, "far");
    EXPECT_EQ(table.Cell(40, 50), "far");
    EXPECT_EQ(table.Cell(5, 5), "abc");
    // Reading at a negative index gives an empty text, not a failure.
    EXPECT_EQ(table.Cell(-1, 0), "");
}

TEST(FormTable, DefaultsGiveANumberedTableOfDashes)
{
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "5", "5");
    EXPECT_EQ(state.N, 5);
    EXPECT_EQ(state.M, 5);
    // One more than the sizes in each direction, for the header column and the header row.
    EXPECT_EQ(table.ColumnCount(), 6);
    EXPECT_EQ(table.RowCount(), 6);
    EXPECT_EQ(table.Cell(0, 0), "X\\Y");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(table.Cell(i, 0), std::to_string(i));
        EXPECT_EQ(table.Cell(0, i), std::to_string(i));
    }
    for (const auto& row : Rows(table))
        for (const auto& cell : row) EXPECT_EQ(cell, "-");
}

TEST(FormTable, FailuresChangeOnlyWhatWasAlreadyRead)
{
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "2", "2");
    // A mark that a newly formed table would replace by a dash; finding it at the end shows that
    // the cells were left alone.
    table.SetCell(1, 1, "7");

    // The first text fails before anything is stored, so sizes and counts both stay.
    EXPECT_EQ(ErrorOf([&] { FormTable(table, state, "abc", "4"); }), "'abc' is not a valid integer value");
    EXPECT_EQ(state.N, 2);
    EXPECT_EQ(table.ColumnCount(), 3);

    EXPECT_EQ(ErrorOf([&] { FormTable(table, state, "3", "y"); }), "'y' is not a valid integer value");
    // The first text was read and stored before the second one failed. The state now says 3 rows
    // while the table still has 2 and its header, so after a failure the two need not agree.
    EXPECT_EQ(state.N, 3);
    EXPECT_EQ(state.M, 2);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(1, 1), "7");
}

TEST(FormTable, SizesOutsideTheAcceptedRangeAreRefused)
{
    // Both ends are passed by one, in either argument, and the largest int is among them, where
    // adding 1 for the header would overflow.
    const char* cases[][2] = {{"0", "5"}, {"-3", "5"}, {"5", "0"}, {"1001", "5"}, {"5", "2147483647"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " " + c[1]);
        TVariableTable table;
        TModelState state;
        const std::string message = ErrorOf([&] { FormTable(table, state, c[0], c[1]); });
        EXPECT_NE(message.find("от 1 до 1000"), std::string::npos) << message;
        // The counts are still those of a new table, and the empty cell below shows that no dash
        // was written.
        EXPECT_EQ(table.ColumnCount(), 6);
        EXPECT_EQ(table.RowCount(), 6);
        EXPECT_EQ(table.Cell(1, 1), "");
    }
    TVariableTable table;
    TModelState state;
    // Both limits themselves are accepted, 1000 rows and 1 column; the header makes it 1001 rows.
    FormTable(table, state, "1000", "1");
    EXPECT_EQ(table.RowCount(), 1001);
}

TEST(ReadValues, ReadsDashesAsNoLinkAndStopsAtTheFirstBadCell)
{
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "2", "3");
    auto all = ReadValues(table, state, ",");
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(all.At(r, c), NoLinkValue);

    table.SetCell(1, 1, "1,5");
    table.SetCell(2, 2, "-3E2");
    all = ReadValues(table, state, ",");
    // 1.5 and -300 are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(all.At(1, 1), 1.5L);
    EXPECT_EQ(all.At(2, 2), -300.0L);

    // A dash means "no link" only when it is the whole text: a space beside it or a second dash
    // makes the cell unreadable. "1.5" fails because the separator passed is a comma.
    for (const char* bad : {" -", "- ", "", "1.5", "--"}) {
        table.SetCell(2, 1, bad);
        EXPECT_EQ(ErrorOf([&] { (void)ReadValues(table, state, ","); }),
                  std::string("'") + bad + "' is not a valid floating point value");
    }
}

TEST(ReadValues, NamesTheFirstBadCellColumnByColumn)
{
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "4", "3");
    struct Case {
        std::vector<std::pair<int, int>> bad; // cells holding "x"
        int column, row;                      // the cell named
    };
    const Case cases[] = {
        {{{1, 1}}, 1, 1},
        {{{3, 4}}, 3, 4},
        {{{2, 4}, {3, 1}}, 2, 4}, // column 2 is read before column 3
        {{{2, 3}, {2, 2}}, 2, 2}, // and each column from the top
    };
    for (const Case& c : cases) {
        // Each case spoils its own copy, so the bad cells of one do not reach the next.
        TVariableTable filled = table;
        for (const auto& [column, row] : c.bad) filled.SetCell(column, row, "x");
        try {
            (void)ReadValues(filled, state, ",");
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "no failure for the cell " << c.column << "," << c.row;
        } catch (const CellError& error) {
            EXPECT_EQ(error.Column(), c.column);
            EXPECT_EQ(error.Row(), c.row);
            EXPECT_EQ(error.Message(), "'x' is not a valid floating point value");
        }
    }
}

TEST(ClearTable, EmptiesValueCellsAndKeepsHeadersAndCounts)
{
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "2", "2");
    // One column and one row beyond the formed 2 x 2 table, for the results whose headers are
    // written next.
    table.SetColumnCount(4);
    table.SetRowCount(4);
    table.SetCell(3, 0, "F(X,y)");
    table.SetCell(0, 3, "F(X,E(x))");
    table.SetCell(3, 3, "9");
    table.SetCell(9, 9, "kept");
    ClearTable(table);
    EXPECT_EQ(table.Cell(3, 0), "F(X,y)");
    EXPECT_EQ(table.Cell(0, 3), "F(X,E(x))");
    EXPECT_EQ(table.Cell(1, 0), "1");
    // The added corner is emptied like the other value cells, while its headers above stay.
    EXPECT_EQ(table.Cell(3, 3), "");
    EXPECT_EQ(table.Cell(1, 1), "");
    // Outside the counts of 4, so clearing does not reach it.
    EXPECT_EQ(table.Cell(9, 9), "kept");
    EXPECT_EQ(table.ColumnCount(), 4);
}

TEST(SameCells, ComparesCountsAndTheTextsWithinThem)
{
    TVariableTable formed;
    TModelState state;
    FormTable(formed, state, "3", "2");
    struct Case {
        const char* what;
        // A plain function pointer is enough, as none of the lambdas captures anything. Texts are
        // compared, not meanings: "-0" differs from "-".
        void (*change)(TVariableTable&);
        bool same;
    };
    const Case cases[] = {
        {"a copy", [](TVariableTable&) {}, true},
        {"a value cell", [](TVariableTable& t) { t.SetCell(2, 3, "7"); }, false},
        {"the last value cell", [](TVariableTable& t) { t.SetCell(2, 3, "-0"); }, false},
        {"a header", [](TVariableTable& t) { t.SetCell(1, 0, "Y1"); }, false},
        {"the corner", [](TVariableTable& t) { t.SetCell(0, 0, ""); }, false},
        {"one more column", [](TVariableTable& t) { t.SetColumnCount(t.ColumnCount() + 1); }, false},
        {"one row fewer", [](TVariableTable& t) { t.SetRowCount(t.RowCount() - 1); }, false},
        {"a kept text beyond the counts", [](TVariableTable& t) { t.SetCell(8, 8, "kept"); }, true},
        {"a cell written back as it was", [](TVariableTable& t) { t.SetCell(1, 1, "x"); t.SetCell(1, 1, "-"); }, true},
    };
    for (const Case& c : cases) {
        TVariableTable changed = formed;
        c.change(changed);
        EXPECT_EQ(SameCells(formed, changed), c.same) << c.what;
        // Asked in both orders, so that a comparison running over the counts of one table alone
        // would be noticed.
        EXPECT_EQ(SameCells(changed, formed), c.same) << c.what;
    }
}

TEST(RandomBelow, GivesTheProgramsSequence)
{
    // The default state fixes the sequence, and the expected tables of the fill tests below rest
    // on it. A change to the generator or its starting seed breaks them all.
    RandomState random;
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(RandomBelow(random, 25));
    EXPECT_EQ(draws, (std::vector<std::uint32_t>{0, 0, 21, 5, 6, 16}));
}

using Grid = std::vector<std::vector<std::string>>;

TEST(FillTable, FirstAndSecondFillOfAFiveByFiveTable)
{
    TVariableTable table;
    TModelState state;
    RandomState random;
    FormTable(table, state, "5", "5");
    FillTable(table, random);
    // The table is symmetric with zeros on the diagonal, so the last number drawn for a pair
    // stands in both its cells.
    EXPECT_EQ(Rows(table), (Grid{{"0", "16", "2", "7", "17"},
                                 {"16", "0", "11", "22", "21"},
                                 {"2", "11", "0", "9", "17"},
                                 {"7", "22", "9", "0", "7"},
                                 {"17", "21", "17", "7", "0"}}));
    // The fill also replaces the plain numbers in the headers by Y1, Y2 and so on, and X1, X2 and
    // so on at the left.
    EXPECT_EQ(Rows(table, 0, 0).front(), (std::vector<std::string>{"X\\Y", "Y1", "Y2", "Y3", "Y4", "Y5"}));
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(table.Cell(0, r), "X" + std::to_string(r));

    // The generator goes on from where the first fill left it, so the second table differs from
    // the first.
    FillTable(table, random);
    EXPECT_EQ(Rows(table), (Grid{{"0", "12", "24", "3", "0"},
                                 {"12", "0", "12", "3", "19"},
                                 {"24", "12", "0", "12", "16"},
                                 {"3", "3", "12", "0", "19"},
                                 {"0", "19", "16", "19", "0"}}));
}

TEST(FillTable, WiderThanHighWritesOnlyExistingMirrors)
{
    TVariableTable table;
    TModelState state;
    RandomState random;
    FormTable(table, state, "2", "4");
    FillTable(table, random);
    // The mirror of column 3, row 1 would be column 1, row 3, a row this table does not have;
    // columns 3 and 4 therefore keep numbers without a counterpart.
    EXPECT_EQ(Rows(table, 0, 0), (Grid{{"X\\Y", "Y1", "Y2", "Y3", "Y4"},
                                       {"X1", "0", "21", "6", "7"},
                                       {"X2", "21", "0", "16", "4"}}));
    RandomState fresh;
    // Eight draws for the 2 x 4 cells: the diagonal uses up a draw too, although it ends as 0.
    // Leaving those out would shift the sequence for each later fill.
    for (int i = 0; i < 8; ++i) (void)RandomBelow(fresh, 25);
    EXPECT_EQ(random.Seed, fresh.Seed);
}

TEST(FillTable, RelabelsAndFillsTheResultColumnAndRow)
{
    // The counts alone make the table: FormTable was not called, and the fill must take its extent
    // from the counts and not from sizes in a state.
    TVariableTable table(7, 7);
    RandomState random;
    table.SetCell(6, 0, "F(X,y)");
    table.SetCell(0, 6, "F(X,E(x))");
    FillTable(table, random);
    EXPECT_EQ(table.Cell(6, 0), "Y6");
    EXPECT_EQ(table.Cell(0, 6), "X6");
    EXPECT_EQ(table.Cell(6, 6), "0");
    // The former result column and row take part like all the others, mirrored and with a 0 in the
    // corner.
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b) EXPECT_EQ(table.Cell(a, b), table.Cell(b, a));
}

TEST(StrategyCount, IsExactAtAnySize)
{
    EXPECT_EQ(StrategyCount(5, 2), 10u);
    EXPECT_EQ(StrategyCount(35, 10), 183579396u);
    EXPECT_EQ(StrategyCount(20, 10), 184756u);
    // Asking for more columns than there are gives 0 and no failure, and so does a count of
    // columns that is zero or negative.
    EXPECT_EQ(StrategyCount(5, 6), 0u);
    EXPECT_EQ(StrategyCount(0, 1), 0u);
    EXPECT_EQ(StrategyCount(-4, 1), 0u);
    // This still fits in 64 bits, whose largest number is 18446744073709551615. The next count
    // does not, which is why it is compared as text.
    EXPECT_EQ(StrategyCount(67, 33), 14226520737620288370u);
    // Beyond 64 bits: the values as the decimal texts of Python's math.comb.
    EXPECT_EQ(NumberText(StrategyCount(68, 34)), "28453041475240576740");
    EXPECT_EQ(NumberText(StrategyCount(1000, 10)), "263409560461970212832400");
    EXPECT_EQ(StrategyCount(2147483647, 1), 2147483647u);
    EXPECT_EQ(NumberText(StrategyCount(2147483647, 10)),
              "574824952144819172504490531779503240124206580315687678944824689284799762954286394245121");
}

TEST(StrategyList, ListsInLexicographicOrderWithTheListText)
{
    const TStrategyList list(5, 2);
    std::vector<std::string> texts;
    // Numbers start at 1. Each column is written with a space on both sides, so two spaces stand
    // between neighbours.
    for (std::uint64_t s = 1; s <= list.ListedCount(); ++s) texts.push_back(list.Text(s));
    EXPECT_EQ(texts, (std::vector<std::string>{" 1  2 ", " 1  3 ", " 1  4 ", " 1  5 ", " 2  3 ", " 2  4 ",
                                               " 2  5 ", " 3  4 ", " 3  5 ", " 4  5 "}));
    EXPECT_EQ(TStrategyList(5, 1).Text(5), " 5 ");
    EXPECT_EQ(TStrategyList(5, 5).Count(), 1u);
    EXPECT_EQ(TStrategyList(5, 5).Text(1), " 1  2  3  4  5 ");
    EXPECT_EQ(TStrategyList(5, 6).ListedCount(), 0u);
    // There are 184756 strategies, but the number listed stops at 29999. The limit is on the
    // listing alone: the next check takes the text of a far higher number.
    EXPECT_EQ(TStrategyList(20, 10).ListedCount(), 29999u);
    // C(35, 10) is 183579396, so this is the last strategy, the ten highest columns.
    EXPECT_EQ(TStrategyList(35, 10).Text(183579396), " 26  27  28  29  30  31  32  33  34  35 ");
}

TEST(StrategyList, UnrankingAgreesWithSequentialIteration)
{
    for (int m = 1; m <= 9; ++m)
        for (int k = 1; k <= m; ++k) {
            const TStrategyList list(m, k);
            // Started from the first strategy and moved on by Next, which tells by its result
            // whether there was another. The walk is an independent check of Strategy and Number,
            // which go straight from number to columns and back.
            TStrategy walk = list.Strategy(1);
            std::uint64_t s = 1;
            do {
                ASSERT_EQ(list.Strategy(s), walk) << m << " " << k << " " << s;
                ASSERT_EQ(list.Number(walk), s);
                ++s;
            } while (list.Next(walk));
            // The counter ends one past the last strategy: for 5 columns by 2 it stands at 11 with
            // a count of 10.
            EXPECT_EQ(s - 1, list.Count());
        }
    const TStrategyList big(35, 10);
    // Half of the 183579396 strategies, a number too far in to be reached by walking in a test.
    const TStrategy middle = big.Strategy(91789698);
    EXPECT_EQ(big.Number(middle), 91789698u);
}

TEST(BuildStrategies, StoresSizesAndFailsLikeTheConversions)
{
    TModelState state;
    const auto& list = BuildStrategies(state, "3", "5", 2);
    EXPECT_EQ(list.Count(), 10u);
    EXPECT_EQ(state.N, 3);
    EXPECT_EQ(state.M, 5);
    EXPECT_EQ(state.k, 2);

    EXPECT_EQ(ErrorOf([&] { (void)BuildStrategies(state, "4", "y", 3); }), "'y' is not a valid integer value");
    // The first text was stored before the second failed; the list of the earlier call stays whole
    // beside the new N.
    EXPECT_EQ(state.N, 4);
    EXPECT_EQ(state.Strategies.Count(), 10u);

    (void)BuildStrategies(state, "5", "5", 6);
    // A k above the number of columns is accepted and leaves an empty list; it does not fail and
    // does not keep the old one.
    EXPECT_EQ(state.Strategies.Count(), 0u);

    // Beyond 64 bits the list is exact all the same (C(1000, 10) by Python's math.comb).
    const auto& large = BuildStrategies(state, "5", "1000", 10);
    EXPECT_EQ(NumberText(large.Count()), "263409560461970212832400");
    EXPECT_EQ(large.Text(large.Count()), " 991  992  993  994  995  996  997  998  999  1000 ");
    // The number has to be given as text, since no 64-bit literal can hold it. It lies below the
    // count of about 2.6e23, so a strategy with it exists, and going to the columns and back must
    // return the same digits.
    EXPECT_EQ(large.Number(large.Strategy(StrategyNumber("123456789012345678901234"))),
              StrategyNumber("123456789012345678901234"));
}

} // namespace
