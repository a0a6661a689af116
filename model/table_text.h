// Tables as text: blocks of cells on the clipboard (tab-separated text and an
// HTML table, as spreadsheets exchange them) and the CSV file of a table
// (semicolon-separated UTF-8, as spreadsheets in a Russian locale write it).
#pragma once

#include "model_error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gms {

class TVariableTable;
struct TModelState;

// Rows of cell texts; the rows of a block read from text may differ in length.
using TextBlock = std::vector<std::vector<std::string>>;

// What the clipboard's text holds.
struct ClipboardContent {
    // One line without a separator: the text as typed, no quote handling.
    bool SingleValue = false;
    // The cells, row by row; a single value is the one cell of a 1 x 1 block.
    TextBlock Cells;

    [[nodiscard]] int Rows() const noexcept { return static_cast<int>(Cells.size()); }
    // The widest row.
    [[nodiscard]] int Columns() const noexcept;
};

// Reads a block as spreadsheets put it on the clipboard: fields separated by
// tabs (or, when the text holds no tab, by semicolons), lines ending in "\n",
// "\r\n" or "\r", one trailing line break ignored, and fields that begin with
// a quote running to the closing quote ("" inside standing for one quote,
// separators and line breaks inside kept). A text without separator or line
// break that does not begin with a quote is a single value. The empty text
// is an empty block.
[[nodiscard]] ClipboardContent ParseClipboardText(std::string_view text);

// The cells (left..right) x (top..bottom) of the table, bounds included and
// in table coordinates (header row and column are row 0 and column 0).
[[nodiscard]] TextBlock CopyBlock(const TVariableTable& table, int left, int top, int right, int bottom);
// The tab-separated text of a block: fields quoted when they hold a tab, a
// semicolon, a quote or a line break (so that a block of one column or one
// cell reads back as it was); every line ends in "\n" except the only line of a
// single cell, so that one copied value pastes into a text field as it is.
[[nodiscard]] std::string ClipboardText(const TextBlock& block);
// The block as an HTML table (UTF-8, texts escaped, line breaks as <br>).
[[nodiscard]] std::string ClipboardHtml(const TextBlock& block);

// The message when a block of `rows` x `columns` cells pasted at value cell
// (column, row) does not fit into the table's value cells; empty when it fits.
// The message names the x (rows) and y (columns) the table would need.
[[nodiscard]] std::string BlockFitMessage(const TVariableTable& table, int column, int row, int rows, int columns);
// Writes the block into the table from value cell (column, row) right and
// down, texts as they stand (short rows leave the rest of their line as it
// was). A block that does not fit changes nothing and throws ModelError with
// the message of BlockFitMessage.
void PasteBlock(TVariableTable& table, int column, int row, const TextBlock& block);

// The CSV file of a table.
inline constexpr char CsvSeparator = ';';
// The largest table file read; larger files are refused before reading.
inline constexpr std::uintmax_t MaxTableFileBytes = 32u * 1024u * 1024u;
// The headers the computation writes; a file whose last column and last row
// carry them holds a computed table, and opening it leaves the results out.
inline constexpr std::string_view ResultColumnHeader = "F(X,y)";
inline constexpr std::string_view ResultRowHeader = "F(X,E(x))";

// A table file that cannot be read: the line of the file (from 1; 0 for the
// file as a whole) and the reason, in Russian.
class TableFileError : public ModelError {
public:
    TableFileError(int line, std::string reason);
    [[nodiscard]] int Line() const noexcept { return line_; }
    [[nodiscard]] const std::string& Reason() const noexcept { return reason_; }

private:
    int line_;
    std::string reason_;
};

// The texts shown when a table file cannot be opened or saved: the file's
// name, the line when there is one, and the reason.
[[nodiscard]] std::string OpenFailureMessage(std::string_view fileName, const TableFileError& error);
[[nodiscard]] std::string SaveFailureMessage(std::string_view fileName, const TableFileError& error);

// The CSV text of the table: every cell within the counts, header row and
// column included, one line per row ending in "\r\n", fields separated by
// semicolons and quoted when they hold a semicolon, a quote or a line break
// or begin or end with a blank. UTF-8 with a byte order mark, so that
// spreadsheets of either kind read the Cyrillic letters right.
[[nodiscard]] std::string TableToCsv(const TVariableTable& table);

// A table read from a CSV file: the header row and column included, every
// row as long as the header row.
struct TableFileContent {
    TextBlock Cells;
    [[nodiscard]] int X() const noexcept { return static_cast<int>(Cells.size()) - 1; }
    [[nodiscard]] int Y() const noexcept { return Cells.empty() ? 0 : static_cast<int>(Cells[0].size()) - 1; }
};

// Reads the CSV text of a table. Lenient where spreadsheets differ: a byte
// order mark, "\n", "\r\n" or "\r" line ends, a tab or comma separator when
// the first line holds no semicolon, trailing empty lines and columns, any
// corner text that is not a value (empty reads as "X\Y"), and a result
// column and row of a computation (left out). Strict where the table could
// not be formed: throws TableFileError for NUL bytes, text that is not
// UTF-8, an unclosed quote or text after a closing quote, rows of a
// different length than the header row, a corner holding a value (no
// headers), an empty header row or column, no value cells, more than
// MaxFormSide value rows or columns, and a text over MaxTableFileBytes.
[[nodiscard]] TableFileContent TableFromCsv(std::string_view text);

// Opening a table: N and M, the table formed with x = content.X() and
// y = content.Y(), then every cell of the file written, headers included.
void OpenTable(TVariableTable& table, TModelState& state, const TableFileContent& content);

} // namespace gms
