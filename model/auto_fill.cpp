/*
 * Fills a table with labels and pseudo-random numbers that depend only on the seed, which each
 * draw advances.
 */
#include "auto_fill.h"

#include "variable_table.h"

#include <string>

namespace gms {

std::uint32_t RandomBelow(RandomState& random, std::uint32_t n)
{
    random.Seed = random.Seed * 134775813u + 1u;
    // Widened to 64 bits first, or the upper half of the product would be lost.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(random.Seed) * n) >> 32);
}

void FillTable(TVariableTable& table, RandomState& random)
{
    const int columns = table.ColumnCount();
    const int rows = table.RowCount();
    table.SetCell(0, 0, "X\\Y");
    auto label = [](char letter, int number) {
        std::string text(1, letter);
        text += std::to_string(number);
        return text;
    };
    for (int r = 1; r < rows; ++r) table.SetCell(0, r, label('X', r));
    for (int c = 1; c < columns; ++c) table.SetCell(c, 0, label('Y', c));
    for (int a = 1; a < columns; ++a) {
        for (int b = 1; b < rows; ++b) {
            std::string text = std::to_string(RandomBelow(random, 25));
            // In a square table both (a, b) and (b, a) are drawn, and the later draw overwrites
            // the pair.
            if (b < columns && a < rows) table.SetCell(b, a, text);
            table.SetCell(a, b, std::move(text));
        }
        if (a < rows) table.SetCell(a, a, "0");
    }
}

} // namespace gms
