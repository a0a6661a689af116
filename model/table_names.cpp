/*
 * Decides what value rows and columns are called in texts. TableNames reads the header cells and
 * keeps only those that differ from the automatic headers; RowColumnNames stores them by position,
 * with an empty text for none, and composes the letter and number when such a name is asked for.
 */
#include "table_names.h"

#include "variable_table.h"

#include <algorithm>
#include <utility>

namespace gms {

namespace {

std::string Numbered(char letter, int number) { return std::string(1, letter) + std::to_string(number); }

std::string Own(const std::string& header, char letter, int number)
{
    // For row 3 the headers "", "3" and "X3" give no name of its own, while "X4" does.
    if (header.empty() || header == std::to_string(number) || header == Numbered(letter, number)) return {};
    return header;
}

std::string NameOf(const std::vector<std::string>& names, char letter, int number)
{
    const auto index = static_cast<std::size_t>(number - 1);
    // For number 0 the index has wrapped to a huge value, but the first test stops it from being
    // used. A number past the list gets the automatic name, which also serves a
    // default-constructed object.
    if (number >= 1 && index < names.size() && !names[index].empty()) return names[index];
    return Numbered(letter, number);
}

} // namespace

RowColumnNames::RowColumnNames(std::vector<std::string> rows, std::vector<std::string> columns)
    : rows_(std::move(rows)), columns_(std::move(columns))
{
    const auto own = [](const std::string& name) { return !name.empty(); };
    anyOwn_ = std::any_of(rows_.begin(), rows_.end(), own) || std::any_of(columns_.begin(), columns_.end(), own);
}

std::string RowColumnNames::Row(int r) const { return NameOf(rows_, 'X', r); }

std::string RowColumnNames::Column(int c) const { return NameOf(columns_, 'Y', c); }

RowColumnNames TableNames(const TVariableTable& table, int rows, int columns)
{
    std::vector<std::string> rowNames;
    std::vector<std::string> columnNames;
    for (int r = 1; r <= rows; ++r) rowNames.push_back(Own(table.Cell(0, r), 'X', r));
    // Empty names are stored too, because ColumnCount() reports the length of this list.
    for (int c = 1; c <= columns; ++c) columnNames.push_back(Own(table.Cell(c, 0), 'Y', c));
    return {std::move(rowNames), std::move(columnNames)};
}

} // namespace gms
