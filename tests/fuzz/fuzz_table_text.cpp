// Tables as text: any bytes read as a table file either give a table or a
// TableFileError; a table read is written and read again to the same cells;
// a clipboard block is written and read again to the same cells.
//
// Input: the first byte chooses the reader (even: table file, odd:
// clipboard), the rest is the text.
#include "fuzz_support.h"
#include "table_text.h"
#include "variable_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using gms::fuzz::Fail;

void CheckTableFile(std::string_view text)
{
    gms::TableFileContent content;
    try {
        content = gms::TableFromCsv(text);
    } catch (const gms::TableFileError& error) {
        if (error.Reason().empty()) Fail("a refused file has no reason", text);
        return;
    }
    if (content.X() < 1 || content.Y() < 1 || content.X() > gms::MaxFormSide || content.Y() > gms::MaxFormSide)
        Fail("an accepted table has a size that cannot be formed", text);
    // A table whose last column and row again carry the result headers loses
    // them on every reading, by design.
    if (content.Cells.front().back() == gms::ResultColumnHeader
        && content.Cells.back().front() == gms::ResultRowHeader)
        return;
    gms::TVariableTable table(content.Y() + 1, content.X() + 1);
    for (int r = 0; r <= content.X(); ++r) {
        const auto& row = content.Cells[static_cast<std::size_t>(r)];
        if (static_cast<int>(row.size()) != content.Y() + 1) Fail("an accepted table has a ragged row", text);
        for (int c = 0; c <= content.Y(); ++c) table.SetCell(c, r, row[static_cast<std::size_t>(c)]);
    }
    const std::string written = gms::TableToCsv(table);
    try {
        if (gms::TableFromCsv(written).Cells != content.Cells)
            Fail("a table read, written and read again changed", text, written);
    } catch (const gms::TableFileError& error) {
        Fail("a table read and written cannot be read again", text, error.what());
    }
}

void CheckClipboard(std::string_view text)
{
    const gms::ClipboardContent block = gms::ParseClipboardText(text);
    if (block.SingleValue) {
        if (block.Cells.size() != 1 || block.Cells[0].size() != 1) Fail("a single value is no 1 x 1 block", text);
        return;
    }
    if (block.Cells.empty()) return;
    // Rectangular blocks, as the grid copies them, read back unchanged.
    gms::TextBlock rectangle = block.Cells;
    for (auto& row : rectangle) row.resize(static_cast<std::size_t>(block.Columns()));
    const std::string written = gms::ClipboardText(rectangle);
    const gms::ClipboardContent again = gms::ParseClipboardText(written);
    // One empty cell is the empty text, which pastes nothing.
    const bool emptyCell = rectangle == gms::TextBlock{{""}} && again.Cells.empty();
    if (again.Cells != rectangle && !emptyCell) Fail("a block written and read again changed", text, written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        CheckTableFile(text);
    else
        CheckClipboard(text);
    return 0;
}
