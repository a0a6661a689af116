// Places on a plane as a CSV file: a header line "name;x;y" (or
// "название;x;y"), then one named point per line, coordinates with a
// decimal comma or point; and the table of their straight-line distances.
#pragma once

#include "decimal_text.h"
#include "table_text.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gms {

struct Point {
    std::string Name;
    Decimal X;
    Decimal Y;
};

// The most digits after the decimal mark of a distance.
inline constexpr int MaxDistanceDecimals = 6;

// Whether the first record of a CSV text is the header of a point set.
[[nodiscard]] bool IsPointSetHeader(std::string_view text);

// The points of such a text, names without blanks around. Throws
// TableFileError naming the line for: no header, a line with another number
// of cells, an empty or repeated name, a coordinate that is no number (or
// has more than MaxDecimals decimals or is too large), more than MaxFormSide
// points, and no point at all.
[[nodiscard]] std::vector<Point> PointsFromCsv(std::string_view text);

// Rows and columns are the points in their order, named by them ("X\Y" in
// the corner); the cell of row i and column j is the Euclidean distance of
// the two points, exactly rounded to `decimals` (0..MaxDistanceDecimals)
// digits after the separator (a half rounded up) and written with exactly
// that many.
[[nodiscard]] TableFileContent PointDistanceTable(std::span<const Point> points, int decimals,
                                                  std::string_view decimalSeparator);

} // namespace gms
