// Tables as text and files: clipboard blocks, the CSV file, saving and
// opening on disk, and the undo history.
#include "model_state.h"
#include "table_file.h"
#include "table_history.h"
#include "table_text.h"
#include "variable_table.h"

#include "error_of.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/capability.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace gms;
namespace fs = std::filesystem;

namespace {

// The first row fixes the column count, so rows must not be empty and no row should be longer than
// the first. The constructor and SetCell take the column before the row, while a TextBlock is
// indexed row first.
TVariableTable TableOf(const TextBlock& rows)
{
    TVariableTable table(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            table.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
    return table;
}

// CopyBlock takes inclusive corners, hence the -1 on both counts. Cells beyond the current counts
// take no part in a comparison made with this.
TextBlock AllCells(const TVariableTable& table)
{
    return CopyBlock(table, 0, 0, table.ColumnCount() - 1, table.RowCount() - 1);
}

// Texts that need care in every format: separators, quotes, line breaks,
// blanks, the "-" cell and numbers with the decimal comma.
const TextBlock kAwkward = {
    {"X\\Y", "Y1", "столбец; два", "\"кавычки\""},
    {"X1", "-", "1,5", "-2,25E-3"},
    {"X2", "две\nстроки", " пробел впереди", "пробел позади "},
    {"X3", "", "a\tb", "конец\r\nстроки"},
};

// ---- Clipboard ----

struct ClipboardCase {
    const char* name;
    std::string text;
    // Expected to be true for a lone unquoted value with at most a closing line break. Such a text
    // is kept as typed: " -\"x\" \n" loses its line break but keeps its blanks and quotes. A lone
    // quoted value is unquoted instead and gives false.
    bool single;
    TextBlock cells;
};

TEST(ClipboardText, ReadsBlocksAsSpreadsheetsWriteThem)
{
    // A tab anywhere makes the tab the separator, so "a;b\tc" is the two cells "a;b" and "c",
    // while "1;2" without a tab splits at the semicolon. A quote opens a quoted field only at the
    // field's start, and an unclosed one takes in the later tabs and line breaks.
    const std::vector<ClipboardCase> cases = {
        {"empty", "", false, {}},
        {"one value", "5", true, {{"5"}}},
        {"one value, line break", "1,5\r\n", true, {{"1,5"}}},
        {"one value kept as typed", " -\"x\" \n", true, {{" -\"x\" "}}},
        {"one quoted value", "\"say \"\"hi\"\"\"\n", false, {{"say \"hi\""}}},
        {"tabs, LF", "1\t2\t3\n4\t5\t6\n", false, {{"1", "2", "3"}, {"4", "5", "6"}}},
        {"tabs, CRLF, no last break", "1\t2\r\n3\t4", false, {{"1", "2"}, {"3", "4"}}},
        {"semicolons", "1;2\n3;4\n", false, {{"1", "2"}, {"3", "4"}}},
        {"tab wins over semicolon", "a;b\tc\n", false, {{"a;b", "c"}}},
        {"one column", "a\nb\n", false, {{"a"}, {"b"}}},
        {"empty fields", "1\t\t3\n\t\t\n", false, {{"1", "", "3"}, {"", "", ""}}},
        {"quoted fields", "\"a\tb\"\t\"say \"\"hi\"\"\"\n\"two\nlines\"\tx\n", false,
         {{"a\tb", "say \"hi\""}, {"two\nlines", "x"}}},
        {"quote inside a field is literal", "5\"\tx\n", false, {{"5\"", "x"}}},
        {"unclosed quote runs to the end", "\"abc\tdef\n", false, {{"abc\tdef\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipboardContent block = ParseClipboardText(c.text);
        EXPECT_EQ(block.SingleValue, c.single);
        EXPECT_EQ(block.Cells, c.cells);
    }
}

TEST(ClipboardText, WritesTabSeparatedTextThatReadsBack)
{
    // In a block each row ends with a line break, but a single cell is written without one, so
    // that it reads back as one plain value.
    EXPECT_EQ(ClipboardText({{"1", "2"}, {"3", "-"}}), "1\t2\n3\t-\n");
    EXPECT_EQ(ClipboardText({{"1,5"}}), "1,5");
    // The semicolon is quoted although the separator here is a tab. A block of one column holds no
    // tab, and there a bare "a;b" would be read back as two cells; the last check of this test
    // covers that.
    EXPECT_EQ(ClipboardText({{"a\tb", "say \"hi\"", "x;y"}}), "\"a\tb\"\t\"say \"\"hi\"\"\"\t\"x;y\"\n");
    EXPECT_EQ(ParseClipboardText(ClipboardText(kAwkward)).Cells, kAwkward);
    for (const std::string cell : {"a;b", "say \"hi\"", "\"", " x "})
        EXPECT_EQ(ParseClipboardText(ClipboardText({{cell}})).Cells, TextBlock{{cell}}) << cell;
    EXPECT_EQ(ParseClipboardText(ClipboardText({{"a;b"}, {"c"}})).Cells, (TextBlock{{"a;b"}, {"c"}}));
}

TEST(ClipboardText, WritesAnEscapedHtmlTable)
{
    // The expected table is one unbroken string, so the check also fixes that no blanks stand
    // between the tags and that a line break in a cell becomes <br>.
    const std::string html = ClipboardHtml({{"X\\Y", "<Y1>"}, {"a & b", "\"q\"\nr"}});
    EXPECT_NE(html.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(html.find("<table><tr><td>X\\Y</td><td>&lt;Y1&gt;</td></tr>"
                        "<tr><td>a &amp; b</td><td>&quot;q&quot;<br>r</td></tr></table>"),
              std::string::npos)
        << html;
}

TEST(ClipboardText, CopiesHeaderCellsWhenTheRectangleHoldsThem)
{
    TVariableTable table;
    TModelState state;
    // The first count is x, the number of value rows, and the second is y, the number of value
    // columns. Row 0 and column 0 hold headers, so cell (2, 3) is the last value cell of this
    // table.
    FormTable(table, state, "3", "2");
    table.SetCell(2, 3, "7");
    EXPECT_EQ(CopyBlock(table, 0, 0, 2, 1), (TextBlock{{"X\\Y", "1", "2"}, {"1", "-", "-"}}));
    EXPECT_EQ(CopyBlock(table, 2, 2, 2, 3), (TextBlock{{"-"}, {"7"}}));
}

// ---- Paste ----

TEST(PasteBlock, WritesTextsAsTheyStandFromTheCell)
{
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "4", "4");
    // The block is ragged: its second row has one cell, so (3, 4) is not written and keeps its
    // "-".
    PasteBlock(table, 2, 3, {{"1,5", " x "}, {"-"}});
    EXPECT_EQ(CopyBlock(table, 1, 3, 4, 4), (TextBlock{{"-", "1,5", " x ", "-"}, {"-", "-", "-", "-"}}));
    // Cell (4, 4) is the last of a 4 by 4 table, so a block of one cell still just fits there.
    PasteBlock(table, 4, 4, {{"end"}});
    EXPECT_EQ(table.Cell(4, 4), "end");
}

TEST(PasteBlock, ABlockThatDoesNotFitPastesNothingAndNamesXAndY)
{
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "5", "5");
    const TextBlock block = {{"1", "2", "3"}, {"4", "5", "6"}};
    // Taken before the attempt, to show that a refused block does not leave even those cells
    // written that would have fitted.
    const TVariableTable before = table;
    // The size needed is the start plus the block's extent minus one. From column 4, row 2 a block
    // of 2 rows and 3 columns needs x = 2 + 2 - 1 = 3 and y = 4 + 3 - 1 = 6. Here x would do, but
    // y is only 5.
    EXPECT_EQ(ErrorOf([&] { PasteBlock(table, 4, 2, block); }),
              "Вставляемый блок (строк: 2, столбцов: 3) не помещается в таблицу: от текущей ячейки нужно "
              "x не меньше 3 и y не меньше 6, а в таблице x = 5, y = 5.");
    EXPECT_EQ(AllCells(table), AllCells(before));
    // The arguments are column, row, row count and column count. This block ends exactly at the
    // edge, 4 + 2 - 1 = 5 rows and 3 + 3 - 1 = 5 columns, so there is nothing to report.
    EXPECT_EQ(BlockFitMessage(table, 3, 4, 2, 3), "");
    // 1200 rows are more than a table may have, so the message adds the limit: enlarging the table
    // would not make room.
    EXPECT_EQ(BlockFitMessage(table, 1, 1, 1200, 1),
              "Вставляемый блок (строк: 1200, столбцов: 1) не помещается в таблицу: от текущей ячейки нужно "
              "x не меньше 1200 и y не меньше 1, а в таблице x = 5, y = 5. Таблица может иметь не больше 1000 "
              "строк и столбцов.");
}

// ---- CSV text ----

TEST(TableCsv, WritesSemicolonsQuotesAndAByteOrderMark)
{
    const TVariableTable table = TableOf({{"X\\Y", "1", "2"}, {"1", "-", "1,5"}, {"2", "a;b", " c"}});
    // "1,5" stays bare because the comma is no separator here, while " c" is quoted for its
    // leading blank. The escape \xBF ends at the X because X is no hex digit; a header starting
    // with a digit or A to F would be swallowed by it.
    EXPECT_EQ(TableToCsv(table), "\xEF\xBB\xBFX\\Y;1;2\r\n1;-;1,5\r\n2;\"a;b\";\" c\"\r\n");
}

TEST(TableCsv, TextsRoundTripExactly)
{
    const TVariableTable table = TableOf(kAwkward);
    const TableFileContent content = TableFromCsv(TableToCsv(table));
    EXPECT_EQ(content.Cells, kAwkward);
    // X() and Y() leave out the header row and column, so the 4 by 4 block of cells counts as 3 by
    // 3.
    EXPECT_EQ(content.X(), 3);
    EXPECT_EQ(content.Y(), 3);
}

struct LenientCase {
    const char* name;
    std::string text;
    TextBlock cells;
};

TEST(TableCsv, IsLenientWhereSpreadsheetsDiffer)
{
    const TextBlock plain = {{"X\\Y", "1", "2"}, {"1", "-", "3"}};
    // An empty corner is filled in as "X\\Y". Empty columns are trimmed at the outside only when
    // nothing stands in them: the column with no header in "any header text" stays, because its
    // value row holds a 3.
    const std::vector<LenientCase> cases = {
        {"no byte order mark, LF", "X\\Y;1;2\n1;-;3\n", plain},
        {"CR line ends, no last break", "X\\Y;1;2\r1;-;3", plain},
        {"tabs", "X\\Y\t1\t2\n1\t-\t3\n", plain},
        {"commas", "X\\Y,1,2\n1,-,3\n", plain},
        {"empty lines and columns around", "\n;;;;\n;X\\Y;1;2;\n;1;-;3;\n;;;;\r\n\r\n", plain},
        {"empty corner", ";1;2\n1;-;3\n", plain},
        {"any header text", "Пункты\\Склады;Y1;\nX1;-;3\n", {{"Пункты\\Склады", "Y1", ""}, {"X1", "-", "3"}}},
        {"a computed table leaves its results out",
         "X\\Y;Y1;Y2;F(X,y)\nX1;0;4;4\nX2;4;0;4\nF(X,E(x));;;4\n", {{"X\\Y", "Y1", "Y2"}, {"X1", "0", "4"}, {"X2", "4", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableFileContent content;
        // ErrorOf hands back the error's text, so the parsed table leaves the lambda through
        // content. If the parse throws, content stays empty, and the loop goes on to the next
        // case.
        EXPECT_EQ(ErrorOf([&] { content = TableFromCsv(c.text); }), "(no error)");
        EXPECT_EQ(content.Cells, c.cells);
    }
}

struct BadCase {
    const char* name;
    std::string text;
    int line;
    std::string reason;
};

std::string ManyRows(int valueRows)
{
    std::string text = "X\\Y;1\n";
    for (int r = 1; r <= valueRows; ++r) text += std::to_string(r) + ";-\n";
    return text;
}

// Header and value row grow together, so neither is ragged and the column count alone decides
// whether the text is accepted.
std::string ManyColumns(int valueColumns)
{
    std::string header = "X\\Y";
    std::string row = "1";
    for (int c = 1; c <= valueColumns; ++c) {
        header += ";" + std::to_string(c);
        row += ";-";
    }
    return header + "\n" + row + "\n";
}

TEST(TableCsv, RefusesWhatIsNoTableWithTheLineAndReason)
{
    // The NUL case passes its length, 10, because a string built from the bare literal would end
    // at the zero byte and lose the very thing under test.
    const std::vector<BadCase> cases = {
        {"empty", "", 0, "файл пуст"},
        {"only a byte order mark and line breaks", "\xEF\xBB\xBF\r\n\r\n", 0, "файл пуст"},
        {"ragged row", "X\\Y;1;2\r\n1;5;6\r\n2;7\r\n", 3, "ячеек в строке: 2, а в строке заголовков: 3"},
        {"ragged row after a cell of two lines", "X\\Y;1\n1;\"a\nb\"\n2;x;y\n", 4,
         "ячеек в строке: 3, а в строке заголовков: 2"},
        {"empty line inside", "X\\Y;1\n1;2\n\n2;3\n", 3, "ячеек в строке: 1, а в строке заголовков: 2"},
        {"a value in the corner", "5;1;2\n1;5;6\n", 1,
         "в левом верхнем углу стоит значение «5», а не заголовок: первая строка и первый столбец должны быть "
         "заголовками"},
        {"a dash in the corner", "-;1\n1;5\n", 1,
         "в левом верхнем углу стоит значение «-», а не заголовок: первая строка и первый столбец должны быть "
         "заголовками"},
        {"empty header row", "X\\Y;;\n1;5;6\n", 1, "строка заголовков пуста"},
        {"empty header column", "X\\Y;1;2\n;5;6\n;7;8\n", 2, "столбец заголовков пуст"},
        {"no separator", "X\\Y\n1\n", 1, "нет ни одного столбца значений: ячейки разделяются точкой с запятой"},
        {"no value rows", "X\\Y;1;2\n", 1, "после строки заголовков нет ни одной строки значений"},
        {"too many rows", ManyRows(1001), 1002, "больше 1000 строк значений"},
        {"too many columns", ManyColumns(1001), 1, "больше 1000 столбцов значений"},
        {"NUL byte", std::string("X\\Y;1\n1;\0\n", 10), 2, "в файле есть нулевые байты: это не текстовый файл"},
        {"overlong UTF-8", "X\\Y;1\n1;5\n2;\xC0\xAF\n", 3,
         "текст не в кодировке UTF-8 (сохраните таблицу как CSV в кодировке UTF-8)"},
        {"Windows-1251", "X\\Y;\xcf\xf3\xed\xea\xf2\n1;5\n", 1,
         "текст не в кодировке UTF-8 (сохраните таблицу как CSV в кодировке UTF-8)"},
        {"unclosed quote", "X\\Y;1\n1;\"abc\n2;3\n", 2, "кавычка, открытая в этой строке, не закрыта"},
        {"text after a closing quote", "X\\Y;1\n1;\"a\"b\n", 2, "после закрывающей кавычки ячейки стоит текст"},
        {"over the size limit", std::string(MaxTableFileBytes + 1, 'a'), 0,
         "файл больше 32 МБ: это не таблица программы"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Line and reason are checked apart, so the error is caught by its own type instead of
        // going through ErrorOf. An exception of another type would leave the loop and fail the
        // test with the later cases unchecked.
        try {
            (void)TableFromCsv(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const TableFileError& error) {
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Reason(), c.reason);
        }
    }
}

TEST(TableCsv, TheLargestTablesAreRead)
{
    // The accepting side of the limit whose refusing side, 1001, is among the cases above.
    EXPECT_EQ(TableFromCsv(ManyRows(1000)).X(), 1000);
    EXPECT_EQ(TableFromCsv(ManyColumns(1000)).Y(), 1000);
}

TEST(TableCsv, MessagesNameTheFileAndTheLine)
{
    EXPECT_EQ(OpenFailureMessage("/tmp/a.csv", TableFileError(3, "строка заголовков пуста")),
              "Не удалось открыть таблицу из файла «/tmp/a.csv», строка 3: строка заголовков пуста");
    EXPECT_EQ(SaveFailureMessage("b.csv", TableFileError(0, "на диске не хватает места")),
              "Не удалось сохранить таблицу в файл «b.csv»: на диске не хватает места");
}

TEST(OpenTable, FormsTheTableAndWritesEveryCell)
{
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "6", "6");
    // This cell lies outside the 2 by 2 table opened next. Opening lowers the counts but does not
    // erase such texts, which shows once the counts are raised to 7 again.
    table.SetCell(6, 6, "kept");
    OpenTable(table, state, TableFromCsv("X\\Y;Y1;Y2\nX1;0;1,5\nX2;-;\n"));
    EXPECT_EQ(state.N, 2);
    EXPECT_EQ(state.M, 2);
    EXPECT_EQ(AllCells(table), (TextBlock{{"X\\Y", "Y1", "Y2"}, {"X1", "0", "1,5"}, {"X2", "-", ""}}));
    table.SetColumnCount(7);
    table.SetRowCount(7);
    EXPECT_EQ(table.Cell(6, 6), "kept");
}

// ---- Files on disk ----

class TableFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process reuse the path, which works because TearDown removes it after
        // each of them.
        dir_ = fs::temp_directory_path() / ("gms_table_file_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Reads the raw bytes without the table reader, so that two states of a file can be compared
    // exactly.
    static std::string Contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Counts the direct entries without descending: a folder or a link counts as one, and hidden
    // files count too. A leftover temporary file would therefore show here.
    [[nodiscard]] std::size_t FilesInDir() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

// The superuser reads and writes whatever the permissions say. Checks of
// what a student without those rights meets set that power aside for a
// while (the effective capabilities; nothing changes for other users).
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() : saved_(cap_get_proc())
    {
        // The flags are cleared in a duplicate, because saved_ must stay as it was for the
        // destructor. Only the effective set is reduced; the permitted set keeps both
        // capabilities, which is what lets the destructor raise them again.
        cap_t reduced = cap_dup(saved_);
        const cap_value_t overrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
        cap_set_flag(reduced, CAP_EFFECTIVE, 2, overrides, CAP_CLEAR);
        const int set = cap_set_proc(reduced);
        cap_free(reduced);
        // EXPECT and not ASSERT, because the fatal form returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(set, 0) << "cannot set the capabilities aside";
    }
    ~WithoutPermissionOverride()
    {
        cap_set_proc(saved_);
        cap_free(saved_);
    }
    // A copy would free saved_ a second time and restore the capabilities too early.
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    cap_t saved_;
};

TEST_F(TableFileTest, SavedTablesOpenWithTheSameTexts)
{
    const fs::path path = dir_ / "таблица.csv";
    WriteTableFile(path, TableOf(kAwkward));
    EXPECT_EQ(ReadTableFile(path).Cells, kAwkward);
    // Saving again replaces the file and keeps its permissions.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    WriteTableFile(path, TableOf({{"X\\Y", "1"}, {"1", "2"}}));
    EXPECT_EQ(ReadTableFile(path).Cells, (TextBlock{{"X\\Y", "1"}, {"1", "2"}}));
    // A replacement made as a new file would get default permissions, so this checks that the old
    // ones were carried over.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(TableFileTest, OpeningFailuresSayWhy)
{
    const auto reasonOf = [](const fs::path& path) {
        try {
            (void)ReadTableFile(path);
        } catch (const TableFileError& error) {
            EXPECT_EQ(error.Line(), 0);
            return error.Reason();
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(reasonOf(dir_ / "нет.csv"), "файл не найден");
    EXPECT_EQ(reasonOf(dir_), "это папка, а не файл");
    // Reading /dev/zero would not come to an end, so the kind of file has to be checked before its
    // content is read.
    EXPECT_EQ(reasonOf("/dev/zero"), "это не обычный файл");
    // A file of 100 MB is refused by its size, before anything is read.
    const fs::path big = dir_ / "big.csv";
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // size is changed. Growing the file with resize_file avoids writing 100 MB of data.
    std::ofstream(big) << "X\\Y;1\n";
    fs::resize_file(big, 100u * 1024u * 1024u);
    EXPECT_EQ(reasonOf(big), "файл слишком велик (100 МБ, а таблица занимает не больше 32 МБ)");
    // Permissions do not hold back the superuser, who would read the file, so this check runs only
    // for other users.
    if (::geteuid() != 0) {
        const fs::path locked = dir_ / "locked.csv";
        std::ofstream(locked) << "X\\Y;1\n1;2\n";
        fs::permissions(locked, fs::perms::none);
        EXPECT_EQ(reasonOf(locked), "нет прав на чтение этого файла");
    }
}

// The size limit's edge: a file of exactly the limit is read; one byte more
// is refused by its size, before it is opened (here it could not be read).
TEST_F(TableFileTest, AFileOfExactlyTheLimitIsReadAndOneByteMoreRefused)
{
    const std::string table = "X\\Y;1\n1;2\n";
    // Padding with line breaks reaches the limit without adding rows, since empty lines at the end
    // are dropped.
    std::string text = table + std::string(MaxTableFileBytes - table.size(), '\n');
    const fs::path path = dir_ / "limit.csv";
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_EQ(fs::file_size(path), MaxTableFileBytes);
    EXPECT_EQ(ReadTableFile(path).Cells, (TextBlock{{"X\\Y", "1"}, {"1", "2"}}));

    std::ofstream(path, std::ios::binary | std::ios::app) << '\n';
    ASSERT_EQ(fs::file_size(path), MaxTableFileBytes + 1);
    // With no permissions and the override set aside, opening the file would fail for lack of
    // rights. Getting the size as the reason thus shows that the size is checked first.
    fs::permissions(path, fs::perms::none);
    const WithoutPermissionOverride unprivileged;
    try {
        (void)ReadTableFile(path);
        ADD_FAILURE() << "read";
    } catch (const TableFileError& error) {
        // The size is rounded up, so 32 MB and one byte is shown as 33 MB; rounding down would
        // give a message that contradicts itself.
        EXPECT_EQ(error.Reason(), "файл слишком велик (33 МБ, а таблица занимает не больше 32 МБ)");
    }
}

TEST_F(TableFileTest, AFailedSaveSaysWhyAndLosesNothing)
{
    const TVariableTable table = TableOf(kAwkward);
    const auto reasonOf = [&](const fs::path& path) {
        try {
            WriteTableFile(path, table);
        } catch (const TableFileError& error) {
            return error.Reason();
        }
        return std::string("(no error)");
    };
    // sysfs lets nobody, not even the superuser, create files.
    EXPECT_EQ(reasonOf("/sys/gms_table.csv"), "нет прав на запись в эту папку или в этот файл");
    EXPECT_EQ(reasonOf(dir_ / "нет" / "a.csv"), "папка не найдена");
    EXPECT_EQ(reasonOf(dir_), "это папка, а не файл");
    EXPECT_EQ(reasonOf("/dev/null"), "это не обычный файл");

    // A write that fails half-way (here at a file size limit) leaves the
    // earlier file whole and no temporary file behind.
    const fs::path path = dir_ / "a.csv";
    WriteTableFile(path, TableOf({{"X\\Y", "1"}, {"1", "2"}}));
    // Also serves for the locked folder further down, where the same small table is saved.
    const std::string earlier = Contents(path);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. It must be ignored before the limit is lowered, so that
    // the write returns an error instead, and its handler comes back only after the limit has been
    // lifted.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit drops, to 20 bytes, which is less than this table takes. The hard limit
    // stays, because without privileges a lowered one could not be raised again.
    small.rlim_cur = 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The reason is kept and checked after the limit is restored, since the limit applies to any
    // file the process writes, including test output sent to a file.
    const std::string reason = reasonOf(path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(reason, "файл больше, чем допускает диск");
    EXPECT_EQ(Contents(path), earlier);
    EXPECT_EQ(FilesInDir(), 1u);

    // A folder that cannot be written: the file in it may be writable, but
    // the save must not write it in place; it says why and leaves it.
    const fs::path locked = dir_ / "locked";
    fs::create_directory(locked);
    WriteTableFile(locked / "a.csv", TableOf({{"X\\Y", "1"}, {"1", "2"}}));
    // Reading and entering the folder still work, but no entry can be created or replaced in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    {
        const WithoutPermissionOverride unprivileged;
        EXPECT_EQ(reasonOf(locked / "a.csv"), "нет прав на запись в эту папку или в этот файл");
    }
    // Write permission has to come back before TearDown, or an ordinary user could not delete the
    // file inside.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(Contents(locked / "a.csv"), earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

// Course files are often kept in one place and linked from elsewhere: a save
// through a link (or a chain of links) writes the linked file, keeps its
// permissions, and leaves every link a link.
TEST_F(TableFileTest, SavingThroughALinkWritesTheLinkedFile)
{
    const fs::path courses = dir_ / "courses";
    fs::create_directory(courses);
    const fs::path linked = courses / "table.csv";
    WriteTableFile(linked, TableOf({{"X\\Y", "1"}, {"1", "2"}}));
    fs::permissions(linked, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = dir_ / "link.csv";
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory, and a save has to follow it the same way.
    fs::create_symlink(fs::path("courses") / "table.csv", link); // relative, as links usually are
    const fs::path linkToLink = dir_ / "second.csv";
    fs::create_symlink("link.csv", linkToLink);

    WriteTableFile(link, TableOf(kAwkward));
    EXPECT_EQ(ReadTableFile(linked).Cells, kAwkward);
    WriteTableFile(linkToLink, TableOf({{"X\\Y", "A"}, {"B", "3"}}));
    EXPECT_EQ(ReadTableFile(linked).Cells, (TextBlock{{"X\\Y", "A"}, {"B", "3"}}));

    // symlink_status looks at the link itself, whereas status, used for the permissions below,
    // follows it to the file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), fs::path("courses") / "table.csv");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(linkToLink)));
    EXPECT_EQ(fs::read_symlink(linkToLink), fs::path("link.csv"));
    EXPECT_EQ(fs::status(linked).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesInDir(), 3u); // the folder and two links: no temporary file left
    // A temporary file left beside the linked file would show here, not in the count above.
    EXPECT_EQ(std::distance(fs::directory_iterator(courses), fs::directory_iterator()), 1);
}

TEST(FileErrorReason, NamesTheCommonCauses)
{
    const auto reason = [](std::errc code, bool writing) {
        return FileErrorReason(std::make_error_code(code), writing);
    };
    EXPECT_EQ(reason(std::errc::no_space_on_device, true), "на диске не хватает места");
    EXPECT_EQ(reason(std::errc::read_only_file_system, true), "диск доступен только для чтения");
    EXPECT_EQ(reason(std::errc::permission_denied, false), "нет прав на чтение этого файла");
    EXPECT_EQ(reason(std::errc::io_error, false), "ошибка ввода-вывода на диске");
    // rfind with position 0 tests for a prefix. The rest of the message is left open, so the test
    // does not depend on it.
    EXPECT_EQ(reason(std::errc::too_many_files_open, true).rfind("системная ошибка (", 0), 0u);
}

// ---- Undo history ----

TableSnapshot Snapshot(const TVariableTable& table, const TableFrame& frame) { return {table, frame}; }

TEST(TableHistory, UndoesAndRedoesCellEditsInOrder)
{
    TVariableTable table;
    TableFrame frame;
    TableHistory history;
    EXPECT_FALSE(history.Undo(table, frame));
    table.SetCell(1, 1, "a");
    // The history does not edit the table when recording: the caller sets the cell and then
    // reports its old and new text.
    history.RecordCell(1, 1, "", "a");
    table.SetCell(2, 1, "b");
    history.RecordCell(2, 1, "", "b");
    history.RecordCell(2, 1, "b", "b"); // no change, no step
    EXPECT_EQ(history.UndoSteps(), 2u);

    EXPECT_TRUE(history.Undo(table, frame));
    EXPECT_EQ(table.Cell(2, 1), "");
    EXPECT_EQ(table.Cell(1, 1), "a");
    EXPECT_TRUE(history.Undo(table, frame));
    EXPECT_EQ(table.Cell(1, 1), "");
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.Redo(table, frame));
    EXPECT_EQ(table.Cell(1, 1), "a");
    EXPECT_TRUE(history.CanRedo());

    // A new change drops what could have been redone.
    table.SetCell(3, 3, "c");
    history.RecordCell(3, 3, "", "c");
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo(table, frame));
    // Two steps remain, "a", which was redone, and "c". The undone "b" was dropped when "c" was
    // recorded.
    EXPECT_TRUE(history.Undo(table, frame));
    EXPECT_TRUE(history.Undo(table, frame));
    EXPECT_EQ(table.Cell(3, 3), "");
    EXPECT_EQ(table.Cell(1, 1), "");
}

TEST(TableHistory, FormingIsUndoneWithCountsFieldsAndSizes)
{
    TVariableTable table;
    TModelState state;
    TableHistory history;
    FormTable(table, state, "2", "3");
    table.SetCell(1, 1, "7");
    TableFrame frame{"2", "3", 2, 3};
    const TableSnapshot formed = Snapshot(table, frame);

    // Opening a file: fields, sizes and cells change in one step.
    TableSnapshot before = Snapshot(table, frame);
    OpenTable(table, state, TableFromCsv("X\\Y;Y1\nX1;1\nX2;2\nX3;3\nX4;4\n"));
    // OpenTable does not touch the frame, so the test updates it by hand before taking the second
    // snapshot; otherwise the step would hold the old fields and sizes.
    frame = {"4", "1", state.N, state.M};
    history.Record(before, Snapshot(table, frame));

    EXPECT_TRUE(history.Undo(table, frame));
    EXPECT_EQ(frame, formed.Frame);
    EXPECT_EQ(AllCells(table), AllCells(formed.Table));
    EXPECT_TRUE(history.Redo(table, frame));
    EXPECT_EQ(frame, (TableFrame{"4", "1", 4, 1}));
    EXPECT_EQ(AllCells(table), (TextBlock{{"X\\Y", "Y1"}, {"X1", "1"}, {"X2", "2"}, {"X3", "3"}, {"X4", "4"}}));

    // Nothing changed: no step.
    history.Record(Snapshot(table, frame), Snapshot(table, frame));
    // Undo and redo moved the one step back and forth without adding to it, and recording two
    // equal snapshots adds none.
    EXPECT_EQ(history.UndoSteps(), 1u);
}

TEST(TableHistory, UndoingAnEditKeepsTheResultsOfALaterComputation)
{
    TVariableTable table;
    TModelState state;
    FormTable(table, state, "2", "2");
    TableHistory history;
    TableFrame frame{"2", "2", 2, 2};
    table.SetCell(1, 1, "5");
    // A cell step concerns this one cell, so undoing it leaves alone the counts and the result
    // texts that come later.
    history.RecordCell(1, 1, "-", "5");
    // A computation grows the table by the result column and row; it is no step.
    table.SetColumnCount(4);
    table.SetRowCount(4);
    table.SetCell(3, 0, "F(X,y)");
    EXPECT_TRUE(history.Undo(table, frame));
    EXPECT_EQ(table.Cell(1, 1), "-");
    EXPECT_EQ(table.ColumnCount(), 4);
    EXPECT_EQ(table.Cell(3, 0), "F(X,y)");
}

TEST(TableHistory, MemoryIsBoundedAndTheLatestStepStays)
{
    TableHistory byCount(3, TableHistory::DefaultMaxBytes);
    // Records the steps 0 to 1, 1 to 2 and so on up to 4 to 5. With room for three, the oldest one
    // left is 2 to 3, so undoing them all ends at "2". The table never held these texts: undo
    // writes the old text whatever the cell contains.
    for (int i = 0; i < 5; ++i) byCount.RecordCell(1, 1, std::to_string(i), std::to_string(i + 1));
    EXPECT_EQ(byCount.UndoSteps(), 3u);
    TVariableTable table;
    TableFrame frame;
    while (byCount.Undo(table, frame)) {
    }
    EXPECT_EQ(table.Cell(1, 1), "2"); // the two oldest steps are gone

    TVariableTable big(101, 101);
    for (int c = 1; c <= 100; ++c)
        for (int r = 1; r <= 100; ++r) big.SetCell(c, r, "12345");
    const TableSnapshot empty{TVariableTable(101, 101), {}};
    // The count limit of 100 is out of reach here, so the byte limit alone decides what is
    // dropped.
    TableHistory byBytes(100, 300'000);
    byBytes.RecordCell(1, 1, "", "a");
    byBytes.Record(empty, {big, {}});
    EXPECT_EQ(byBytes.UndoSteps(), 2u);
    // A fill of 10,000 cells takes more than 250,000 bytes, so one fits within 300,000 and two do
    // not. Dropping starts with the oldest, so the small cell step goes as well as the first fill.
    byBytes.Record({big, {}}, empty);
    EXPECT_EQ(byBytes.UndoSteps(), 1u); // two fills exceed the bound: only the latest stays
    EXPECT_GT(byBytes.Bytes(), 250'000u);
    EXPECT_LE(byBytes.Bytes(), 300'000u);
}

} // namespace
