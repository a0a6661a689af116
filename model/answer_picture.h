// The picture of an answer on a map: the places, the chosen centres, each
// client joined to its nearest chosen centre, the covering radius around
// each centre and the clients that decide the result. Geometry only: the
// window scales and draws it.
#pragma once

#include "point_set.h"
#include "evaluated_strategy.h"
#include "variable_table.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gms {

struct MapPoint {
    std::string Name;
    double X = 0;
    double Y = 0;
};

struct AnswerGeometry {
    std::vector<MapPoint> Points;    // the places; rows and columns of the table in this order
    std::vector<int> Centres;        // indices into Points of the strategy's columns
    std::vector<int> NearestCentre;  // for each place, the index into Points of its nearest chosen centre
    std::vector<int> Deciding;       // indices into Points of the clients that decide the result
    double Radius = 0;               // the guaranteed result: the covering radius around each centre
    std::string Number;              // the strategy's number, in decimal digits
    // The box of the places and of the circles around the centres.
    double MinX = 0;
    double MaxX = 0;
    double MinY = 0;
    double MaxY = 0;
};

// Whether the table's rows and columns are the points in their order: as
// many value rows and columns as points, each header naming its point.
[[nodiscard]] bool TableIsPointSet(const TVariableTable& table, int rows, int columns, std::span<const Point> points);

// The picture of a strategy on the table's numbers: the nearest centre of a
// client is the first of the strategy's columns that gives the client's row
// value. No picture when the table is not the point set or the numbers do
// not cover the strategy.
[[nodiscard]] std::optional<AnswerGeometry> AnswerPicture(std::span<const Point> points, const TVariableTable& table,
                                                          const ValueMatrix& numbers,
                                                          const EvaluatedStrategy& strategy);

// The picture told in words, for screen readers and as the picture's
// description: the strategy, its centres, the radius, the deciding clients
// and which centre serves which clients.
[[nodiscard]] std::string AnswerPictureText(const AnswerGeometry& picture, std::string_view decimalSeparator);

} // namespace gms
