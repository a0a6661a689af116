// Tables the computation refuses, and a word of what it says: strategies
// built for (x, y, k) (none when x is null), then the table formed as
// (formX, formY).
#pragma once

namespace gms::test_support {

struct UnfitTable {
    const char* name;
    const char* x;
    const char* y;
    int k;
    const char* formX;
    const char* formY;
    const char* says;
};

inline constexpr UnfitTable kUnfitTables[] = {
    {"no strategies", nullptr, nullptr, 0, "5", "5", "Стратегии ещё не рассчитаны"},
    {"k above M", "5", "5", 6, "5", "5", "Нет ни одной стратегии"},
    {"strategies wider than the table", "5", "5", 2, "5", "4", "рассчитайте стратегии заново"},
};

} // namespace gms::test_support
