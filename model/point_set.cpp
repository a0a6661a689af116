/*
 * Turns a CSV text into named points and points into a table of their distances. Reading checks
 * the header first and then each record, and refuses coordinates that cannot be scaled to whole
 * units. The distance table relies on that: it brings the coordinates to one common power of ten
 * and computes in GMP integers, so no floating-point rounding enters the result. Rounding happens
 * once, in the final division.
 */
#include "point_set.h"

#include "csv_records.h"
#include "header_names.h"
#include "variable_table.h"

#include <gmpxx.h>

#include <algorithm>
#include <unordered_set>

namespace gms {

namespace {

// The size test has to stay first, as it makes the indexing after it valid.
bool IsHeader(const TextRecord& record)
{
    const auto& f = record.Fields;
    return f.size() == 3 && IsHeaderName(f[0], {"name", "название", "имя", "пункт"}) && IsHeaderName(f[1], {"x"})
        && IsHeaderName(f[2], {"y"});
}

std::string Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// A value that parses is still refused when ScaledUnits cannot express it at MaxDecimals.
// PointDistanceTable scales the same values later and has no line number left to report.
Decimal Coordinate(std::string_view text, std::string_view axis, int line)
{
    const auto value = ParseDecimal(text);
    if (!value || !ScaledUnits(*value, MaxDecimals))
        throw TableFileError(line, "координата " + std::string(axis) + " «" + std::string(text)
                                       + "» — не число (нужно число вроде 12 или -3,5, не больше "
                                       + std::to_string(MaxDecimals) + " знаков после запятой)");
    return *value;
}

} // namespace

bool IsPointSetHeader(std::string_view text)
{
    const auto first = FirstFilledRecord(text);
    return first && IsHeader(*first);
}

std::vector<Point> PointsFromCsv(std::string_view text)
{
    const std::vector<TextRecord> records = FilledRecords(CheckedText(text));
    if (records.empty()) throw TableFileError(0, "файл пуст");
    const TextRecord& header = records.front();
    if (!IsHeader(header))
        throw TableFileError(header.Line, "первая строка должна быть заголовком «название;x;y» (или «name;x;y»)");
    std::vector<Point> points;
    std::unordered_set<std::string> names;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const TextRecord& record = records[r];
        if (record.RawCount != header.RawCount)
            throw TableFileError(record.Line, "ячеек в строке: " + std::to_string(record.RawCount)
                                                  + ", а в строке заголовков: " + std::to_string(header.RawCount));
        if (static_cast<int>(points.size()) == MaxFormSide)
            throw TableFileError(record.Line, "точек больше " + std::to_string(MaxFormSide)
                                                  + ": программа принимает не больше");
        // Braced initialisation evaluates from left to right, so a bad x is reported before a bad
        // y, and both before an empty or repeated name.
        Point point{Trimmed(record.Fields[0]), Coordinate(record.Fields[1], "x", record.Line),
                    Coordinate(record.Fields[2], "y", record.Line)};
        if (point.Name.empty()) throw TableFileError(record.Line, "пустое название точки");
        // Names are compared after trimming, so "A" and "A " are duplicates. The set holds its own
        // copy, which leaves the point free to be moved below.
        if (!names.insert(point.Name).second)
            throw TableFileError(record.Line, "точка «" + point.Name + "» уже названа выше");
        points.push_back(std::move(point));
    }
    if (points.empty()) throw TableFileError(header.Line, "после строки заголовков нет ни одной точки");
    return points;
}

// Fills the header row and the name column first, then appends the distances row by row. Without
// points only the corner cell remains.
TableFileContent PointDistanceTable(std::span<const Point> points, int decimals, std::string_view decimalSeparator)
{
    decimals = std::clamp(decimals, 0, MaxDistanceDecimals);
    int finest = 0;
    for (const Point& p : points) finest = std::max({finest, p.X.Decimals, p.Y.Decimals});
    // Coordinates in units of 10^-finest (checked on reading to stay within MaxDecimalUnits).
    std::vector<std::int64_t> x;
    std::vector<std::int64_t> y;
    for (const Point& p : points) {
        // Expects coordinates that fit at the finest decimals, as Coordinate ensures for points
        // read from a text; any other would count as 0 here.
        x.push_back(ScaledUnits(p.X, finest).value_or(0));
        y.push_back(ScaledUnits(p.Y, finest).value_or(0));
    }
    // The distance in units of 10^-decimals is sqrt(s * 10^(2 decimals)) / 10^finest
    // for the sum of squares s; rounded half up, that is
    // floor((floor(sqrt(4 s 10^(2 decimals))) + 10^finest) / (2 * 10^finest)).
    mpz_class unit;
    mpz_ui_pow_ui(unit.get_mpz_t(), 10, static_cast<unsigned long>(finest));
    mpz_class widen;
    mpz_ui_pow_ui(widen.get_mpz_t(), 10, static_cast<unsigned long>(2 * decimals));
    // Under the root the factor 4 doubles the distance, which turns the half added for rounding
    // into the whole number unit.
    widen *= 4;
    const mpz_class divisor = 2 * unit;

    const std::size_t n = points.size();
    TableFileContent content;
    auto& cells = content.Cells;
    cells.resize(n + 1);
    cells[0].reserve(n + 1);
    cells[0].push_back("X\\Y");
    for (const Point& p : points) cells[0].push_back(p.Name);
    for (std::size_t i = 0; i < n; ++i) {
        cells[i + 1].reserve(n + 1);
        cells[i + 1].push_back(points[i].Name);
    }
    mpz_class dx;
    mpz_class dy;
    mpz_class s;
    mpz_class root;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (j < i) { // the distance is symmetric: written once, copied
                // Rows are filled in order, so row j is already complete. The +1 skips the header
                // row and the name column.
                cells[i + 1].push_back(cells[j + 1][i + 1]);
                continue;
            }
            dx = static_cast<long>(x[i] - x[j]);
            dy = static_cast<long>(y[i] - y[j]);
            s = dx * dx + dy * dy;
            s *= widen;
            // mpz_sqrt drops the fraction, which cannot change the result, because a whole number
            // is added and the division by a whole number rounds down. For (0;0) and (1,5;2)
            // without decimals, finest is 1 and s is 15*15 + 20*20 = 625; times 4 it is 2500, the
            // root is 50, and (50 + 10) / 20 = 3, the distance 2.5 rounded up.
            mpz_sqrt(root.get_mpz_t(), s.get_mpz_t());
            root += unit;
            mpz_fdiv_q(root.get_mpz_t(), root.get_mpz_t(), divisor.get_mpz_t());
            // For (0;0) and (1;1) with two decimals the root of 80000 is 282, (282 + 1) / 2 is
            // 141, and the decimals place the separator: "1,41".
            cells[i + 1].push_back(DecimalText(root.get_str(), decimals, decimalSeparator, false));
        }
    }
    return content;
}

} // namespace gms
