/*
 * Converts an evaluated strategy into map geometry and describes that geometry in words.
 * AnswerPicture first makes sure the table is the point set itself, because only then can one
 * index serve as row, column and place. It then turns the strategy's numbers, which count from 1,
 * into indices from 0, joins each client to a centre and computes the box to draw.
 * AnswerPictureText works from the finished geometry alone.
 */
#include "answer_picture.h"

#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace gms {

namespace {

// Units 1250 with 2 decimals is 12.5.
double Value(const Decimal& d) { return static_cast<double>(d.Units) / std::pow(10.0, d.Decimals); }

std::string Names(const AnswerGeometry& picture, const std::vector<int>& indices)
{
    std::string text;
    for (const int i : indices) {
        if (!text.empty()) text += ", ";
        text += picture.Points[static_cast<std::size_t>(i)].Name;
    }
    return text;
}

} // namespace

bool TableIsPointSet(const TVariableTable& table, int rows, int columns, std::span<const Point> points)
{
    const auto n = static_cast<int>(points.size());
    // The sizes are compared before any header is read, so the loop stays within the table; an
    // empty point set is never a match.
    if (n == 0 || rows != n || columns != n) return false;
    for (int i = 1; i <= n; ++i) {
        const std::string& name = points[static_cast<std::size_t>(i - 1)].Name;
        // Cell takes the column first: Cell(0, i) heads row i and Cell(i, 0) heads column i.
        if (table.Cell(0, i) != name || table.Cell(i, 0) != name) return false;
    }
    return true;
}

std::optional<AnswerGeometry> AnswerPicture(std::span<const Point> points, const TVariableTable& table,
                                            const ValueMatrix& numbers, const EvaluatedStrategy& strategy)
{
    const int n = static_cast<int>(points.size());
    if (!TableIsPointSet(table, numbers.Rows(), numbers.Columns(), points)) return std::nullopt;
    // The code below calls front() on the columns and indexes RowValues by every row, so both must
    // be complete.
    if (strategy.Columns.empty() || static_cast<int>(strategy.RowValues.size()) != n) return std::nullopt;
    for (const int c : strategy.Columns)
        if (c < 1 || c > n) return std::nullopt;

    AnswerGeometry picture;
    std::ostringstream number; // strategy numbers may outgrow machine words: written by their own operator<<
    number << strategy.Number;
    picture.Number = number.str();
    picture.Radius = static_cast<double>(strategy.Result);
    for (const Point& p : points) picture.Points.push_back({p.Name, Value(p.X), Value(p.Y)});
    for (const int c : strategy.Columns) picture.Centres.push_back(c - 1);
    for (const int r : strategy.DecidingRows) picture.Deciding.push_back(r - 1);
    for (int r = 1; r <= n; ++r) {
        const long double served = strategy.RowValues[static_cast<std::size_t>(r - 1)];
        // Exact comparison relies on RowValues holding the very numbers of the matrix. If columns
        // {2, 5, 6} give a row 7, 4 and 4, served is 4 and the first match is column 5, stored as
        // index 4.
        const auto nearest = std::find_if(strategy.Columns.begin(), strategy.Columns.end(),
                                          [&](int c) { return numbers.At(r, c) == served; });
        // If no chosen column gives the row value, the client is joined to the strategy's first
        // column, so every place has an entry.
        picture.NearestCentre.push_back((nearest == strategy.Columns.end() ? strategy.Columns.front() : *nearest) - 1);
    }

    const auto [minX, maxX] = std::minmax_element(picture.Points.begin(), picture.Points.end(),
                                                  [](const MapPoint& a, const MapPoint& b) { return a.X < b.X; });
    const auto [minY, maxY] = std::minmax_element(picture.Points.begin(), picture.Points.end(),
                                                  [](const MapPoint& a, const MapPoint& b) { return a.Y < b.Y; });
    picture.MinX = minX->X;
    picture.MaxX = maxX->X;
    picture.MinY = minY->Y;
    picture.MaxY = maxY->Y;
    // A radius of "no link" (999999999) or beyond the places would shrink the
    // map to a dot: the circles count for the box only up to the places' extent.
    const double extent = std::max({picture.MaxX - picture.MinX, picture.MaxY - picture.MinY, 1e-9});
    // For places spanning 10 by 6, extent is 10: a radius of 999999999 counts as 10, and a centre
    // at X = 2 widens the box to -8..12. Radius itself keeps its full value.
    const double reach = std::min(picture.Radius, extent);
    for (const int c : picture.Centres) {
        const MapPoint& centre = picture.Points[static_cast<std::size_t>(c)];
        picture.MinX = std::min(picture.MinX, centre.X - reach);
        picture.MaxX = std::max(picture.MaxX, centre.X + reach);
        picture.MinY = std::min(picture.MinY, centre.Y - reach);
        picture.MaxY = std::max(picture.MaxY, centre.Y + reach);
    }
    return picture;
}

std::string AnswerPictureText(const AnswerGeometry& picture, std::string_view decimalSeparator)
{
    std::string text = "Карта решения: стратегия № " + picture.Number + ", "
                     + (picture.Centres.size() == 1 ? "центр " : "центры ") + Names(picture, picture.Centres)
                     + ". Радиус покрытия " + FormatNumber(static_cast<long double>(picture.Radius), decimalSeparator)
                     + ". " + (picture.Deciding.size() == 1 ? "Результат определяет " : "Результат определяют ")
                     + Names(picture, picture.Deciding) + ".";
    // Each centre collects the places joined to it, leaving itself out. With centres 1 and 3 and
    // NearestCentre {1, 1, 3, 3}, centre 1 serves place 0 and centre 3 serves place 2.
    for (const int c : picture.Centres) {
        std::vector<int> served;
        for (std::size_t i = 0; i < picture.NearestCentre.size(); ++i)
            if (picture.NearestCentre[i] == c && static_cast<int>(i) != c) served.push_back(static_cast<int>(i));
        text += " " + picture.Points[static_cast<std::size_t>(c)].Name + " обслуживает: "
              + (served.empty() ? std::string("только себя") : Names(picture, served)) + ".";
    }
    return text;
}

} // namespace gms
