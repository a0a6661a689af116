// Road networks and point sets read from files: the tables they become,
// against distances computed here another way, and what bad files are told.
#include "answer_picture.h"
#include "evaluation.h"
#include "model_state.h"
#include "problem_file.h"
#include "problem_solution.h"
#include "solution_texts.h"
#include "table_names.h"
#include "strategies.h"
#include "table_file.h"
#include "variable_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace gms;

namespace {

// The directory is a string macro supplied by the build. Tests append "/pmed1.txt" to it, so the
// value needs no trailing slash.
const std::string kPmedDir = GMS_PMED_DIR;

// All-pairs shortest paths of an OR-Library file by Floyd and Warshall on the
// matrix of its lines, read with a stream: independent of the program's
// reader and of its Dijkstra searches.
std::vector<std::vector<long long>> FloydWarshall(const std::string& path)
{
    std::ifstream in(path);
    // The header gives vertices, edges and centres. p is read only to move the stream past it to
    // the first edge; the distances don't depend on it.
    int n = 0;
    int m = 0;
    int p = 0;
    in >> n >> m >> p;
    // A quarter of the maximum, so that adding two "no path" entries in the relaxation gives about
    // half the maximum instead of overflowing.
    constexpr long long inf = std::numeric_limits<long long>::max() / 4;
    std::vector<std::vector<long long>> d(static_cast<std::size_t>(n), std::vector<long long>(static_cast<std::size_t>(n), inf));
    for (int e = 0; e < m; ++e) {
        int i = 0;
        int j = 0;
        long long cost = 0;
        in >> i >> j >> cost;
        // Vertices count from 1 in the file and from 0 in the matrix. Plain assignment, not a
        // minimum, lets a later line for the same pair replace an earlier one, and writing both
        // cells makes the edge two-way.
        d[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = cost;
        d[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)] = cost;
    }
    // Set after the edges are read, so a line joining a vertex to itself can't leave a cost on the
    // diagonal.
    for (std::size_t i = 0; i < d.size(); ++i) d[i][i] = 0;
    // k must be the outermost loop: after its pass, d[i][j] is the shortest path whose inner
    // vertices are among 0..k. With edges 1-2 of cost 3 and 2-3 of cost 4, the pass k = 1 lowers
    // d[0][2] from inf to 3 + 4 = 7.
    for (std::size_t k = 0; k < d.size(); ++k)
        for (std::size_t i = 0; i < d.size(); ++i)
            for (std::size_t j = 0; j < d.size(); ++j)
                if (d[i][k] + d[k][j] < d[i][j]) d[i][j] = d[i][k] + d[k][j];
    return d;
}

// The kind is detected from the text itself, so tests that call this helper exercise detection
// together with reading. BadInputNamesTheLineAndTheReason goes round it and states the kind
// itself.
ProblemContent FromText(const std::string& text, const ProblemOptions& options = {})
{
    return ProblemFromText(text, DetectProblemKind(text), options);
}

} // namespace

TEST(OrLibraryGraph, Pmed1IsItsShortestPathTable)
{
    const std::string path = kPmedDir + "/pmed1.txt";
    const ProblemContent problem = ReadProblemFile(path, {});
    // The kind and both sizes are asserted rather than expected, because the cell accesses below
    // would run out of bounds in a smaller table.
    ASSERT_EQ(problem.Kind, ProblemKind::OrLibraryGraph);
    EXPECT_EQ(problem.Centres, 5);
    ASSERT_EQ(problem.Table.X(), 100);
    ASSERT_EQ(problem.Table.Y(), 100);
    // Row 0 and column 0 hold headers, so vertex i stands at index i in Cells but at i - 1 in the
    // reference matrix.
    EXPECT_EQ(problem.Table.Cells[0][0], "X\\Y");
    EXPECT_EQ(problem.Table.Cells[0][1], "1");
    EXPECT_EQ(problem.Table.Cells[100][0], "100");
    const auto reference = FloydWarshall(path);
    // Every pair: a handful by name, the rest in one sweep.
    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 100}, {37, 64}, {100, 3}})
        EXPECT_EQ(problem.Table.Cells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                  std::to_string(reference[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]))
            << i << " -> " << j;
    // Mismatches are counted and checked once, so a broken reader gives one failure instead of up
    // to 10,000. Comparing texts also catches stray decimals or padding that a numeric comparison
    // would let through.
    int differing = 0;
    for (std::size_t i = 0; i < 100; ++i)
        for (std::size_t j = 0; j < 100; ++j)
            differing += problem.Table.Cells[i + 1][j + 1] != std::to_string(reference[i][j]);
    EXPECT_EQ(differing, 0);
}

TEST(OrLibraryGraph, Pmed1HasThePublishedOptimalRadius)
{
    // The instance needs 100 rows and 100 columns, so a build with a smaller limit skips the test
    // instead of failing it.
    if (MaxTableSide < 100) GTEST_SKIP() << "the computation takes tables up to " << MaxTableSide << " x " << MaxTableSide;
    const ProblemContent problem = ReadProblemFile(kPmedDir + "/pmed1.txt", {});
    TVariableTable table;
    TModelState state;
    // The order matters: OpenTable fills the table and state from the file's cells,
    // BuildStrategies then sets up the choices of 5 columns out of 100, and EvaluateExample works
    // on both objects.
    OpenTable(table, state, problem.Table);
    (void)BuildStrategies(state, "100", "100", 5);
    const TExampleResult result = EvaluateExample(table, state, ",");
    EXPECT_EQ(result.Optimum.Result, 127); // OR-Library's pmed1, p = 5, as published
    // Only that the strategy number can be streamed to a non-empty text is checked here; its value
    // is left open, since the published figure is the radius.
    std::ostringstream number;
    number << result.Optimum.Number;
    EXPECT_FALSE(number.str().empty());
}

TEST(OrLibraryGraph, TheLaterOfTwoLinesForAPairWins)
{
    // The third line names the pair 1-2 in reverse order, yet it replaces the cost 10 in both
    // directions. The path from 1 to 3 is then 3 + 4 = 7, where the old cost would give 14. The
    // repeated line still counts towards the 3 edges declared in the header.
    const ProblemContent problem = FromText(" 3 3 1\n1 2 10\n2 3 4\n2 1 3\n");
    EXPECT_EQ(problem.Table.Cells[1][2], "3");
    EXPECT_EQ(problem.Table.Cells[2][1], "3");
    EXPECT_EQ(problem.Table.Cells[1][3], "7");
    EXPECT_EQ(problem.Table.Cells[3][3], "0");
}

TEST(EdgeList, AnUnreachableVertexIsNoLinkAndOneWayLinksGoOneWay)
{
    // One text combines a byte order mark, CRLF line ends, semicolons beside decimal commas, and
    // an empty direction cell. The last line links Остров to itself, which brings it into the
    // table without joining it to the other vertices.
    const std::string text = "\xEF\xBB\xBF" "откуда;куда;стоимость;ориентированное\r\n"
                             "Липки;Дубки;2,5;нет\r\n"
                             "Дубки;Ясени;1,25;да\r\n"
                             "Остров;Остров;0;\r\n";
    const ProblemContent problem = FromText(text, {.DecimalSeparator = ","});
    ASSERT_EQ(problem.Kind, ProblemKind::EdgeList);
    // Vertices keep the order of their first appearance. Липки reaches Ясени through Дубки at 2,5
    // + 1,25 = 3,75, but the second link is one-way, so the row of Ясени has only its own zero. A
    // dash marks a pair without a path, which differs from a distance of 0.
    const TextBlock expected = {
        {"X\\Y", "Липки", "Дубки", "Ясени", "Остров"},
        {"Липки", "0", "2,5", "3,75", "-"},
        {"Дубки", "2,5", "0", "1,25", "-"},
        {"Ясени", "-", "-", "0", "-"},
        {"Остров", "-", "-", "-", "0"},
    };
    EXPECT_EQ(problem.Table.Cells, expected);
}

TEST(EdgeList, WithoutADirectionColumnTheOptionDecides)
{
    // Commas separate the fields here, so the costs must use a decimal point.
    const std::string text = "from,to,cost\nA,B,1.5\nB,C,2\n";
    // Cells[3][1] is the way from C back to A. Undirected links give 2 + 1.5 = 3.5; with directed
    // ones there is no way back, while A to C in Cells[1][3] still costs 3.5.
    EXPECT_EQ(FromText(text, {.Directed = false, .DecimalSeparator = "."}).Table.Cells[3][1], "3.5");
    EXPECT_EQ(FromText(text, {.Directed = true, .DecimalSeparator = "."}).Table.Cells[3][1], "-");
    EXPECT_EQ(FromText(text, {.Directed = true, .DecimalSeparator = "."}).Table.Cells[1][3], "3.5");
}

// Distances worked out by hand: Pythagorean triples, square roots of
// published decimals, and halves that round up.
TEST(PointSet, DistancesAreExactlyRoundedTexts)
{
    struct Case {
        const char* Second; // the point after (0; 0)
        int Decimals;
        const char* Distance;
    };
    // The last case needs more than double precision. Near 1000000 doubles lie about 1.16E-10
    // apart, and the one nearest to the true root is slightly above 1000000.0000005, so rounding
    // it to 6 places would give 1000000,000001. Coordinates accept either decimal mark, whatever
    // separator the options set for the output.
    const Case cases[] = {
        {"3;4", 2, "5,00"},
        {"3;4", 0, "5"},
        {"1;1", 2, "1,41"},       // sqrt 2 = 1.41421356...
        {"1;1", 6, "1,414214"},
        {"1;2", 4, "2,2361"},     // sqrt 5 = 2.23606797...
        {"0,125;0", 2, "0,13"},   // a half rounds up
        {"0.3;-0.4", 1, "0,5"},   // decimal point, negative coordinate
        {"-2,5;0", 0, "3"},
        {"1;3", 3, "3,162"},      // sqrt 10 = 3.16227766...
        {"1000000;1", 6, "1000000,000000"}, // 1000000.0000005 less 1.25E-19: just under the half
    };
    for (const Case& c : cases) {
        // The origin comes first, so Cells[1][2] is the distance from O to P and Cells[2][1] the
        // same distance back.
        const std::string text = std::string("name;x;y\nO;0;0\nP;") + c.Second + "\n";
        const ProblemContent problem = FromText(text, {.Decimals = c.Decimals, .DecimalSeparator = ","});
        ASSERT_EQ(problem.Kind, ProblemKind::Points) << c.Second;
        EXPECT_EQ(problem.Table.Cells[1][2], c.Distance) << c.Second << " to " << c.Decimals;
        EXPECT_EQ(problem.Table.Cells[2][1], c.Distance) << c.Second << " to " << c.Decimals;
        // The zero on the diagonal carries the same number of decimals as the other cells: "0" for
        // 0 decimals and "0,00" for 2.
        EXPECT_EQ(problem.Table.Cells[1][1], c.Decimals == 0 ? "0" : "0," + std::string(static_cast<std::size_t>(c.Decimals), '0'));
    }
}

TEST(ProblemFile, KindsAreToldByTheirFirstLine)
{
    // Exactly three numbers mean a graph, while two or four fall back to a plain table, as does
    // empty text. Leading blank lines and a byte order mark are passed over, and header words
    // match in either language and letter case. The mark is a separate literal because a digit
    // right after \xBF would be taken into the hex escape.
    const std::pair<const char*, ProblemKind> cases[] = {
        {" 100 200 5 \n1 2 30\n", ProblemKind::OrLibraryGraph},
        {"\n\n3\t3\t1\n", ProblemKind::OrLibraryGraph},
        {"\xEF\xBB\xBF" "3 3 1\n", ProblemKind::OrLibraryGraph},
        {"From;To;Cost\na;b;1\n", ProblemKind::EdgeList},
        {"Откуда;Куда;Стоимость;Ориентированное\n", ProblemKind::EdgeList},
        {"\xEF\xBB\xBF" "Название;X;Y\n", ProblemKind::Points},
        {"name,x,y\n", ProblemKind::Points},
        {"X\\Y;Y1;Y2\nX1;1;2\n", ProblemKind::Table},
        {"1 2\n", ProblemKind::Table},
        {"1 2 3 4\n", ProblemKind::Table},
        {"", ProblemKind::Table},
    };
    for (const auto& [text, kind] : cases) EXPECT_EQ(DetectProblemKind(text), kind) << text;
}

TEST(ProblemFile, BadInputNamesTheLineAndTheReason)
{
    struct Case {
        std::string Text;
        ProblemKind Kind;
        // Lines count from 1 and the header is one of them.
        int Line;
        const char* Reason; // a part of it
    };
    std::string manyVertices = "from;to;cost\n";
    for (int v = 1; v <= 1001; ++v) manyVertices += "v" + std::to_string(v) + ";hub;1\n";
    std::string manyPoints = "name;x;y\n";
    for (int v = 1; v <= 1001; ++v) manyPoints += "p" + std::to_string(v) + ";" + std::to_string(v) + ";0\n";
    const std::vector<Case> cases = {
        {"3 2 1\n1 2 5\n2 4 5\n", ProblemKind::OrLibraryGraph, 3, "вершины «4» нет в графе"},
        {"3 2 1\n1 2 5\n0 3 5\n", ProblemKind::OrLibraryGraph, 3, "вершины «0» нет в графе"},
        {"3 2 1\n1 2 -5\n2 3 5\n", ProblemKind::OrLibraryGraph, 2, "отрицательна"},
        {"3 2 1\n1 2 5\n2 3 пять\n", ProblemKind::OrLibraryGraph, 3, "— не число"},
        {"3 2 1\n1 2 5\n2 3\n", ProblemKind::OrLibraryGraph, 3, "«i j стоимость»"},
        {"3 2 1\n1 2 5\n", ProblemKind::OrLibraryGraph, 1, "заявлено рёбер: 2, а в файле их 1"},
        {"3 1 1\n1 2 5\n2 3 5\n", ProblemKind::OrLibraryGraph, 3, "рёбер больше, чем 1"},
        {"1001 0 1\n", ProblemKind::OrLibraryGraph, 1, "1001 вершин"},
        {"3 x 1\n", ProblemKind::OrLibraryGraph, 1, "три целых числа"},
        {"from;to;cost\na;b;1\nb;c;-2\n", ProblemKind::EdgeList, 3, "отрицательна"},
        {"from;to;cost\na;b;1\nb;c;1e3\n", ProblemKind::EdgeList, 3, "— не число"},
        {"from;to;cost\na;b;1\nb;;1\n", ProblemKind::EdgeList, 3, "пустое имя вершины"},
        {"from;to;cost\na;b;1;2\n", ProblemKind::EdgeList, 2, "ячеек в строке: 4"},
        {"from;to;cost;directed\na;b;1;может быть\n", ProblemKind::EdgeList, 2, "в столбце направления"},
        {"from;to;cost\n", ProblemKind::EdgeList, 1, "ни одного ребра"},
        {"a;b;c\nx;y;1\n", ProblemKind::EdgeList, 1, "заголовком «откуда;куда;стоимость»"},
        {manyVertices, ProblemKind::EdgeList, 1001, "1001-я"},
        {"name;x;y\nA;1;2\nA;3;4\n", ProblemKind::Points, 3, "уже названа выше"},
        {"name;x;y\nA;1;два\n", ProblemKind::Points, 2, "координата y «два»"},
        {"name;x;y\nA;1,1234567;2\n", ProblemKind::Points, 2, "координата x"},
        {"name;x;y\n;1;2\n", ProblemKind::Points, 2, "пустое название"},
        {"name;x;y\n\"A;1;2\n", ProblemKind::Points, 2, "не закрыта"},
        {manyPoints, ProblemKind::Points, 1002, "точек больше 1000"},
        {std::string("from;to;cost\na;b;1\0\n", 21), ProblemKind::EdgeList, 2, "нулевые байты"},
    };
    for (const Case& c : cases) {
        try {
            (void)ProblemFromText(c.Text, c.Kind, {});
            // Reached only when nothing was thrown. The failure isn't fatal, so the remaining
            // cases still run, and the text is cut to 60 characters because two of them have over
            // a thousand lines.
            ADD_FAILURE() << "no failure for " << c.Text.substr(0, 60);
        } catch (const TableFileError& error) {
            EXPECT_EQ(error.Line(), c.Line) << c.Text.substr(0, 60);
            EXPECT_NE(error.Reason().find(c.Reason), std::string::npos) << error.Reason();
        }
    }
}

TEST(ProblemFile, AFileOverTheLimitIsRefusedBeforeReading)
{
    const auto path = std::filesystem::temp_directory_path() / "gms_network_over_limit.txt";
    {
        // The inner block closes the stream, so its buffered text is on disk before the file is
        // resized.
        std::ofstream out(path);
        out << "3 0 1\n";
    }
    // Growing the file by resizing reaches one byte over the limit without writing all that
    // content.
    std::filesystem::resize_file(path, MaxTableFileBytes + 1);
    try {
        (void)ReadProblemFile(path, {});
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const TableFileError& error) {
        EXPECT_EQ(error.Line(), 0);
        EXPECT_NE(error.Reason().find("файл слишком велик"), std::string::npos) << error.Reason();
    }
    std::filesystem::remove(path);
}

TEST(TableNames, OwnHeadersNameRowsAndColumnsTheFormedOnesDoNot)
{
    TVariableTable table(5, 5);
    // Each pair is a row's header cell and the name expected for it. An empty cell, the bare
    // number "2" and the formed "X3" all yield the formed name; only Липки counts as the table's
    // own.
    const std::pair<const char*, const char*> headers[] = {{"", "X1"}, {"2", "X2"}, {"X3", "X3"}, {"Липки", "Липки"}};
    // SetCell takes the column first and the row second, so this fills the header column, and the
    // two calls below fill the header row.
    for (int r = 1; r <= 4; ++r) table.SetCell(0, r, headers[r - 1].first);
    table.SetCell(1, 0, "Y1");
    table.SetCell(2, 0, "Дубки");
    const RowColumnNames names = TableNames(table, 4, 2);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(names.Row(r), headers[r - 1].second) << r;
    EXPECT_EQ(names.Column(1), "Y1");
    EXPECT_EQ(names.Column(2), "Дубки");
    EXPECT_TRUE(names.AnyOwn());
    // Three rows and one column leave out both Липки and Дубки. What remains is formed names only,
    // so the answer turns false for the same table.
    EXPECT_FALSE(TableNames(table, 3, 1).AnyOwn());
}

// Three towns on a road, worked by hand: k = 1 takes Дубки (the farthest
// town, Ясени, 3 away); k = 2 ties {Липки, Ясени} and {Дубки, Ясени} at 2,
// Дубки deciding the first.
TEST(TableNames, TheSolutionTextsCallRowsAndColumnsByTheirNames)
{
    TableFileContent content;
    content.Cells = {{"X\\Y", "Липки", "Дубки", "Ясени"},
                     {"Липки", "0", "2", "5"},
                     {"Дубки", "2", "0", "3"},
                     {"Ясени", "5", "3", "0"}};
    const std::string one = SolutionText(SolveProblemTable(content, 1).Example, ",");
    EXPECT_NE(one.find("Оптимальная стратегия № 2 — столбец Дубки.\n"), std::string::npos) << one;
    EXPECT_NE(one.find("Результат определяет строка Ясени: F(Ясени,y) = 3."), std::string::npos) << one;
    // Strategies are numbered from 1 in the order of their columns: {Липки, Дубки}, {Липки,
    // Ясени}, {Дубки, Ясени}. The first leaves Ясени 3 away and the other two reach 2, so number 2
    // is reported as the optimum and 3 as its tie.
    const ProblemSolution two = SolveProblemTable(content, 2);
    const std::string text = SolutionText(two.Example, ",");
    EXPECT_NE(text.find("Оптимальная стратегия № 2 — столбцы Липки, Ясени.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Результат определяет строка Дубки: F(Дубки,y) = 2."), std::string::npos) << text;
    EXPECT_NE(text.find("Номера: 2 (Липки, Ясени), 3 (Дубки, Ясени)."), std::string::npos) << text;
    // The optimum is compared with itself, because only the row names matter here. The size is
    // asserted before rows[1] is used.
    const auto rows = CompareRows(two.Example.Optimum, two.Example.Optimum, ",", two.Example.Names);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].Row, "Дубки");
}

// Four places on a line, worked by hand: at k = 2 strategy 2 {A, C} reaches
// 2 (A serves B, C serves D, D decides); strategy 3 {A, D} also reaches 2
// with C deciding.
TEST(AnswerPicture, CentresNearestCentresAndTheDecidingClient)
{
    const std::vector<Point> points = PointsFromCsv("name;x;y\nA;0;0\nB;1;0\nC;10;0\nD;12;0\n");
    TVariableTable table;
    TModelState state;
    // The table is made from the same points that AnswerPicture receives later, so its headers are
    // their names in the same order.
    OpenTable(table, state, PointDistanceTable(points, 0, ","));
    (void)BuildStrategies(state, "4", "4", 2);
    const TExampleResult result = EvaluateExample(table, state, ",");
    // The optimum must be number 2, because the picture below is built by inspecting that number.
    ASSERT_EQ(result.Optimum.Number, 2u);
    const auto optimum = AnswerPicture(points, table, state.Values.Numbers(), InspectStrategy(state, 2));
    ASSERT_TRUE(optimum.has_value());
    // Centres, nearest centres and deciding clients are positions in the point list, from 0,
    // although strategies count from 1. A centre is its own nearest centre; B is 1 from A and 9
    // from C, so it gets 0.
    EXPECT_EQ(optimum->Centres, (std::vector<int>{0, 2}));
    EXPECT_EQ(optimum->NearestCentre, (std::vector<int>{0, 0, 2, 2}));
    EXPECT_EQ(optimum->Deciding, (std::vector<int>{3}));
    EXPECT_EQ(optimum->Radius, 2.0);
    // The bounds take in the coverage circles as well as the points: 0 - 2 = -2 on the left, and
    // 10 + 2 = 12 around C, which is also where D lies.
    EXPECT_EQ(optimum->MinX, -2.0); // the circle around A
    EXPECT_EQ(optimum->MaxX, 12.0);
    EXPECT_EQ(AnswerPictureText(*optimum, ","),
              "Карта решения: стратегия № 2, центры A, C. Радиус покрытия 2. Результат определяет D. "
              "A обслуживает: B. C обслуживает: D.");

    const auto inspected = AnswerPicture(points, table, state.Values.Numbers(), InspectStrategy(state, 3));
    ASSERT_TRUE(inspected.has_value());
    EXPECT_EQ(inspected->Centres, (std::vector<int>{0, 3}));
    // With D as a centre, C moves to it, being 2 away from D and 10 from A.
    EXPECT_EQ(inspected->NearestCentre, (std::vector<int>{0, 0, 3, 3}));
    EXPECT_EQ(inspected->Deciding, (std::vector<int>{2}));

    // Once a header no longer names its place, the table is no map of the points.
    table.SetCell(2, 0, "Б");
    // Only the header of column 2 was changed, to a Cyrillic letter. The distances still fit, yet
    // the result is empty, so the names have to match too.
    EXPECT_FALSE(AnswerPicture(points, table, state.Values.Numbers(), InspectStrategy(state, 2)).has_value());
}
