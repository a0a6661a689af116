/*
 * Converts the table to and from clipboard text, HTML and CSV. Copying goes from CopyBlock to
 * ClipboardText or ClipboardHtml; pasting goes from ParseClipboardText to PasteBlock, which asks
 * BlockFitMessage before it writes a cell. TableFromCsv checks and trims a file's text into a
 * TableFileContent without touching a table, and OpenTable then forms the table and fills it.
 * Failures are exceptions whose line and reason the message functions put into a sentence with the
 * file's name.
 */
#include "table_text.h"

#include "csv_records.h"
#include "model_state.h"
#include "number_text.h"
#include "variable_table.h"

#include <algorithm>
#include <utility>

namespace gms {

namespace {

constexpr std::size_t kMaxSide = static_cast<std::size_t>(MaxFormSide) + 1; // with the header

// A text the table reads as a value: "-" or a number with either decimal mark.
bool IsValueText(const std::string& text)
{
    if (text == "-") return true;
    // ParseNumber refuses by throwing ModelError, which here only moves on to the other decimal
    // mark; the text is no value once both have failed.
    for (const char* separator : {",", "."}) {
        try {
            (void)ParseNumber(text, separator);
            return true;
        } catch (const ModelError&) {
        }
    }
    return false;
}

// Doubles the quotes inside, so a"b becomes "a""b".
std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

// Rows can differ in length, so the widest one counts; 0 when there are no rows.
int ClipboardContent::Columns() const noexcept
{
    std::size_t widest = 0;
    for (const auto& row : Cells) widest = std::max(widest, row.size());
    return static_cast<int>(widest);
}

ClipboardContent ParseClipboardText(std::string_view text)
{
    ClipboardContent block;
    if (text.empty()) return block;
    std::string_view body = text;
    // "\r\n" must be tried first: such a text also ends with "\n", and removing that alone would
    // leave a "\r" that makes one value look like several lines. Just one line end is removed.
    if (body.ends_with("\r\n"))
        body.remove_suffix(2);
    else if (body.ends_with('\n') || body.ends_with('\r'))
        body.remove_suffix(1);
    // "12" and "12" with a line end are both a single value. Text that opens with a quote goes to
    // the record reader instead, even when it is only one cell.
    if (body.find_first_of("\t;\r\n") == std::string_view::npos && !body.starts_with('"')) {
        block.SingleValue = true;
        block.Cells.push_back({std::string(body)});
        return block;
    }
    // A tab anywhere decides for tabs, so semicolons then remain part of the cells: "a;b", a tab
    // and "c" make two cells.
    const char separator = text.find('\t') != std::string_view::npos ? '\t' : ';';
    RecordReader reader(text, separator, false);
    while (!reader.AtEnd()) block.Cells.push_back(reader.Next().Fields);
    return block;
}

// Both corners are inclusive, so left 2 and right 3 give two cells a row. The block's own rows and
// cells count from 0, wherever it came from.
TextBlock CopyBlock(const TVariableTable& table, int left, int top, int right, int bottom)
{
    TextBlock block;
    for (int r = top; r <= bottom; ++r) {
        std::vector<std::string> row;
        for (int c = left; c <= right; ++c) row.push_back(table.Cell(c, r));
        block.push_back(std::move(row));
    }
    return block;
}

std::string ClipboardText(const TextBlock& block)
{
    std::string out;
    for (const auto& row : block) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += '\t';
            const std::string& cell = row[i];
            // A semicolon needs quotes although tabs separate the cells: a block of one column
            // contains no tab, and ParseClipboardText would then split it at semicolons.
            out += cell.find_first_of("\t;\"\r\n") == std::string::npos ? cell : Quoted(cell);
        }
        out += '\n';
    }
    // A single cell is copied without a line end, so "5" does not become "5" and a new line where
    // it is pasted.
    if (block.size() == 1 && block[0].size() == 1) out.pop_back();
    return out;
}

std::string ClipboardHtml(const TextBlock& block)
{
    std::string out = "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
                      "</head><body><table>";
    for (const auto& row : block) {
        out += "<tr>";
        for (const auto& cell : row) {
            out += "<td>";
            for (std::size_t i = 0; i < cell.size(); ++i) {
                const char c = cell[i];
                switch (c) {
                // The characters with a meaning in HTML are escaped so that a cell's text cannot
                // be read as markup: a<b becomes a&lt;b.
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\r':
                    // Skips the "\n" of a "\r\n" pair, which would otherwise give two breaks.
                    if (i + 1 < cell.size() && cell[i + 1] == '\n') ++i;
                    out += "<br>";
                    break;
                case '\n': out += "<br>"; break;
                default: out += c;
                }
            }
            out += "</td>";
        }
        out += "</tr>";
    }
    out += "</table></body></html>";
    return out;
}

// An empty result means that the block fits. PasteBlock relies on this and throws any other result
// as its error.
std::string BlockFitMessage(const TVariableTable& table, int column, int row, int rows, int columns)
{
    // The table's counts include the header row and column; x and y in the message do not.
    const int haveX = table.RowCount() - 1;
    const int haveY = table.ColumnCount() - 1;
    // The last row the block would reach: 4 rows from row 3 cover rows 3 to 6, and 3 + 4 - 1 = 6.
    // The wider type keeps the sum from overflowing.
    const long long needX = static_cast<long long>(row) + rows - 1;
    const long long needY = static_cast<long long>(column) + columns - 1;
    // Row 0 and column 0 hold the headers, so a block cannot start there even if its size would
    // fit.
    if (column >= 1 && row >= 1 && needX <= haveX && needY <= haveY) return {};
    std::string message = "Вставляемый блок (строк: " + std::to_string(rows) + ", столбцов: " + std::to_string(columns)
                        + ") не помещается в таблицу: от текущей ячейки нужно x не меньше " + std::to_string(needX)
                        + " и y не меньше " + std::to_string(needY) + ", а в таблице x = " + std::to_string(haveX)
                        + ", y = " + std::to_string(haveY) + ".";
    // Tells the user that forming a larger table would not help either.
    if (needX > MaxFormSide || needY > MaxFormSide)
        message += " Таблица может иметь не больше " + std::to_string(MaxFormSide) + " строк и столбцов.";
    return message;
}

void PasteBlock(TVariableTable& table, int column, int row, const TextBlock& block)
{
    std::size_t columns = 0;
    for (const auto& line : block) columns = std::max(columns, line.size());
    const std::string message = BlockFitMessage(table, column, row, static_cast<int>(block.size()),
                                                 static_cast<int>(columns));
    // Thrown before the first SetCell, so a refused paste leaves the table as it was.
    if (!message.empty()) throw ModelError(message);
    // A row shorter than the widest one leaves the table's cells to its right unchanged.
    for (std::size_t r = 0; r < block.size(); ++r)
        for (std::size_t c = 0; c < block[r].size(); ++c)
            table.SetCell(column + static_cast<int>(c), row + static_cast<int>(r), block[r][c]);
}

// The base class is initialised before the members, so the message is built from reason while it
// is still whole; only then is it moved into reason_.
TableFileError::TableFileError(int line, std::string reason)
    : ModelError(line > 0 ? "строка " + std::to_string(line) + ": " + reason : reason), line_(line),
      reason_(std::move(reason))
{
}

namespace {
// Uses Reason() rather than the exception's full message, which already begins with the line
// number and would show it twice.
std::string FileMessage(std::string_view lead, std::string_view fileName, const TableFileError& error)
{
    std::string message = std::string(lead) + " «" + std::string(fileName) + "»";
    if (error.Line() > 0) message += ", строка " + std::to_string(error.Line());
    return message + ": " + error.Reason();
}
} // namespace

std::string OpenFailureMessage(std::string_view fileName, const TableFileError& error)
{
    return FileMessage("Не удалось открыть таблицу из файла", fileName, error);
}

std::string SaveFailureMessage(std::string_view fileName, const TableFileError& error)
{
    return FileMessage("Не удалось сохранить таблицу в файл", fileName, error);
}

std::string TableToCsv(const TVariableTable& table)
{
    std::string out(ByteOrderMark);
    for (int r = 0; r < table.RowCount(); ++r) {
        for (int c = 0; c < table.ColumnCount(); ++c) {
            if (c > 0) out += CsvSeparator;
            const std::string& cell = table.Cell(c, r);
            // Separators, quotes and line breaks would otherwise change how the cell is split. A
            // blank at either end is quoted too, which marks it as part of the text.
            const bool quote = cell.find_first_of(";\"\r\n") != std::string::npos
                            || (!cell.empty() && (IsBlank(cell.front()) || IsBlank(cell.back())));
            out += quote ? Quoted(cell) : cell;
        }
        out += "\r\n";
    }
    return out;
}

TableFileContent TableFromCsv(std::string_view text)
{
    text = CheckedText(text);

    // Records; empty ones are only counted until a record with content follows,
    // so that trailing empty lines cost nothing.
    const std::string tooManyRows = "больше " + std::to_string(MaxFormSide) + " строк значений";
    std::vector<TextRecord> records;
    std::vector<TextRecord> pendingEmpty;
    std::size_t pendingCount = 0;
    RecordReader reader(text, DetectSeparator(text), true);
    while (!reader.AtEnd()) {
        TextRecord record = reader.Next();
        if (record.Empty()) {
            // Storing stops at kMaxSide while the count goes on, so a long run of empty lines
            // takes little memory. Nothing is lost by it: if content follows a gap that long, the
            // check below refuses the file before the stored lines are used.
            if (pendingEmpty.size() < kMaxSide) pendingEmpty.push_back(std::move(record));
            ++pendingCount;
            continue;
        }
        // Tested before appending, with the gap included, so records never exceeds kMaxSide, the
        // header row among them.
        if (records.size() + pendingCount >= kMaxSide) throw TableFileError(record.Line, tooManyRows);
        // Empty lines above the table are no part of it.
        if (!records.empty())
            for (auto& empty : pendingEmpty) records.push_back(std::move(empty));
        pendingEmpty.clear();
        pendingCount = 0;
        records.push_back(std::move(record));
    }
    if (records.empty()) throw TableFileError(0, "файл пуст");

    // The first record with content is the header row and sets the width. The column steps below
    // use the same index in each row and rely on equal widths.
    const std::size_t width = records.front().RawCount;
    for (const auto& record : records)
        if (record.RawCount != width)
            throw TableFileError(record.Line, "ячеек в строке: " + std::to_string(record.RawCount)
                                                  + ", а в строке заголовков: " + std::to_string(width));

    TableFileContent content;
    // Only the fields are moved out; the line numbers stay in records for the messages below.
    for (auto& record : records) content.Cells.push_back(std::move(record.Fields));
    auto& cells = content.Cells;
    // Columns empty from top to bottom at either end are no part of the table.
    const auto emptyColumn = [&](std::size_t c) {
        return std::all_of(cells.begin(), cells.end(), [&](const auto& row) { return row[c].empty(); });
    };
    // With five columns of which 0, 3 and 4 are empty throughout, end stops at 3 and begin at 1,
    // which leaves used = 2. A column with just a header is not empty and stays.
    std::size_t end = cells.front().size();
    while (end > 0 && emptyColumn(end - 1)) --end;
    std::size_t begin = 0;
    while (begin < end && emptyColumn(begin)) ++begin;
    for (auto& row : cells) {
        // The tail is cut before the front, while both indexes still refer to the original
        // positions.
        row.resize(end);
        row.erase(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(begin));
    }
    const std::size_t used = end - begin;

    const int headerLine = records.front().Line;
    // The smallest table has a header column and one value column; the next check asks the same of
    // the rows.
    if (used < 2) throw TableFileError(headerLine, "нет ни одного столбца значений: ячейки разделяются точкой с запятой");
    if (cells.size() < 2) throw TableFileError(headerLine, "после строки заголовков нет ни одной строки значений");

    // A computed table: its result column and row are left out.
    if (used > 2 && cells.size() > 2 && cells.front().back() == ResultColumnHeader
        && cells.back().front() == ResultRowHeader) {
        // The size tests in the condition leave at least one value row and column after this cut:
        // 3 by 3 becomes 2 by 2. Both result headers must be present, so a table with only one of
        // them is kept whole.
        cells.pop_back();
        for (auto& row : cells) row.pop_back();
    }

    std::string& corner = cells[0][0];
    // A number or "-" in the corner suggests a file without headers, whose first row and column
    // would be lost as values.
    if (IsValueText(corner))
        throw TableFileError(headerLine, "в левом верхнем углу стоит значение «" + corner
                                             + "», а не заголовок: первая строка и первый столбец должны "
                                               "быть заголовками");
    if (corner.empty()) corner = "X\\Y";
    // One filled header is enough; the corner is skipped because it was given a text just above.
    if (std::all_of(cells[0].begin() + 1, cells[0].end(), [](const std::string& s) { return s.empty(); }))
        throw TableFileError(headerLine, "строка заголовков пуста");
    // The message points to the first record under the headers, which exists because at least two
    // rows were required above.
    if (std::all_of(cells.begin() + 1, cells.end(), [](const auto& row) { return row[0].empty(); }))
        throw TableFileError(records[1].Line, "столбец заголовков пуст");
    return content;
}

void OpenTable(TVariableTable& table, TModelState& state, const TableFileContent& content)
{
    // Forming comes first because it sets the table's size and the state; the loops then start at
    // 0 to replace the headers that forming wrote with those of the file.
    FormTable(table, state, std::to_string(content.X()), std::to_string(content.Y()));
    for (int r = 0; r <= content.X(); ++r)
        for (int c = 0; c <= content.Y(); ++c)
            table.SetCell(c, r, content.Cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
}

} // namespace gms
