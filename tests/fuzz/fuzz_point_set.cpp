// Point sets: any text either gives 1..1000 points with distinct names, whose
// table (to the decimals of the first byte, 0..6) is square, named by the
// points, symmetric, of texts with exactly those decimals, zero on the
// diagonal, and within the bounds |dx| and |dx| + |dy| of each pair; or a
// TableFileError with a reason.
#include "fuzz_support.h"
#include "point_set.h"
#include "table_text.h"
#include "variable_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using gms::fuzz::Fail;

long double ValueOf(const gms::Decimal& d) { return static_cast<long double>(d.Units) / std::pow(10.0L, d.Decimals); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const int decimals = data[0] % (gms::MaxDistanceDecimals + 1);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<gms::Point> points;
    try {
        points = gms::PointsFromCsv(text);
    } catch (const gms::TableFileError& error) {
        if (error.Reason().empty() || error.Line() < 0) Fail("a refused point set has no reason", text);
        return 0;
    }
    if (points.empty() || points.size() > static_cast<std::size_t>(gms::MaxFormSide)) Fail("a point set of a size it cannot have", text);
    std::set<std::string> names;
    for (const auto& p : points)
        if (p.Name.empty() || !names.insert(p.Name).second) Fail("a point without a name of its own", text);
    if (points.size() > 60) return 0;
    const gms::TableFileContent table = gms::PointDistanceTable(points, decimals, ",");
    const std::size_t n = points.size();
    if (static_cast<std::size_t>(table.X()) != n || static_cast<std::size_t>(table.Y()) != n) Fail("the table is not square over the points", text);
    const long double unit = std::pow(10.0L, -decimals);
    for (std::size_t i = 1; i <= n; ++i) {
        if (table.Cells[i][0] != points[i - 1].Name || table.Cells[0][i] != points[i - 1].Name) Fail("a header is not its point's name", text);
        for (std::size_t j = 1; j <= n; ++j) {
            const std::string& cell = table.Cells[i][j];
            const auto comma = cell.find(',');
            const std::size_t after = comma == std::string::npos ? 0 : cell.size() - comma - 1;
            if (after != static_cast<std::size_t>(decimals)) Fail("a distance with other decimals", text, cell);
            if (cell != table.Cells[j][i]) Fail("the distance table is not symmetric", text, cell);
            const auto value = gms::ParseDecimal(cell);
            if (!value) Fail("a distance is no decimal", text, cell);
            const long double d = ValueOf(*value);
            if (i == j && d != 0) Fail("a point is not at distance 0 from itself", text, cell);
            const long double dx = std::fabs(ValueOf(points[i - 1].X) - ValueOf(points[j - 1].X));
            const long double dy = std::fabs(ValueOf(points[i - 1].Y) - ValueOf(points[j - 1].Y));
            // Rounded to half a unit; the bounds with room for the conversions' error.
            const long double slack = unit / 2 + 1e-9L * (1 + dx + dy);
            if (d < std::max(dx, dy) - slack || d > dx + dy + slack) Fail("a distance outside its bounds", text, cell);
        }
    }
    return 0;
}
