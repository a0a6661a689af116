// Where the names of a map's places go: each name beside its place, at one
// of eight positions around it, chosen so that the names cover neither one
// another nor the other places' dots and stay inside the picture, where
// that can be helped. Plain geometry on the drawing's coordinates (x to the
// right, y downwards); the caller measures the names and draws them.
//
// Method: the names are placed greedily in the order given (the caller puts
// the most important first), each at its cheapest position given those
// placed before; then a few rounds move each name to its cheapest position
// given all the others, while that lowers its cost. The cost of a position
// is the area it leaves outside the picture, the area it shares with the
// other names and the dots it covers, weighted in that order, and a small
// preference for the positions to the right of the place.
//
// Bound: O(R · n²) rectangle tests for n names, with R ≤ 1 + MaxLabelRounds
// rounds; the improving rounds are left out above ImproveLabelsUpTo names, where
// the greedy placement alone answers in O(n²).
#pragma once

#include <span>
#include <vector>

namespace gms {

struct LabelBox {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;

    [[nodiscard]] double Right() const { return Left + Width; }
    [[nodiscard]] double Bottom() const { return Top + Height; }
};

// One name to place: its place and the size of its text.
struct MapLabel {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
};

struct LabelLayout {
    double Gap = 4;        // between a place and its name
    double DotRadius = 4;  // the half side of the square a place's dot takes
    LabelBox Bounds;       // the picture
};

inline constexpr int MaxLabelRounds = 3;
inline constexpr std::size_t ImproveLabelsUpTo = 500;

// The box of each name, in the order of `labels`.
[[nodiscard]] std::vector<LabelBox> PlaceLabels(std::span<const MapLabel> labels, const LabelLayout& layout);

// The area two boxes share (0 when they do not meet).
[[nodiscard]] double SharedArea(const LabelBox& a, const LabelBox& b);

} // namespace gms
