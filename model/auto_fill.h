// The automatic fill with the program's reproducible pseudo-random generator.
#pragma once

#include <cstdint>

namespace gms {

class TVariableTable;

// The generator's state: 0 at program start, one per program run.
struct RandomState {
    std::uint32_t Seed = 0;
};

// One draw in 0..n-1: Seed := Seed * 134775813 + 1 (mod 2^32), then the upper
// 32 bits of Seed * n.
[[nodiscard]] std::uint32_t RandomBelow(RandomState& random, std::uint32_t n);

// "Заполнить автоматически": labels the rows X1.. and the columns Y1.. and
// fills every value cell of the current counts with a number 0..24; a square
// table comes out symmetric with a zero diagonal.
void FillTable(TVariableTable& table, RandomState& random);

} // namespace gms
