#include "label_placement.h"

#include <algorithm>
#include <limits>

namespace gms {

namespace {

// Weights of the cost: a name outside the picture is worst, a name over
// another name next, a name over a dot last; the position's own rank only
// breaks ties.
constexpr double kOutside = 1000;
constexpr double kOverName = 10;
constexpr double kOverDot = 1;
constexpr double kPreference = 0.01;
constexpr int kPositions = 8;

// Position p of a name of size (w, h) beside the place (x, y): right, above
// right, below right, left, above left, below left, above, below.
LabelBox Candidate(const MapLabel& label, int position, const LabelLayout& layout)
{
    const double x = label.X;
    const double y = label.Y;
    const double w = label.Width;
    const double h = label.Height;
    const double g = layout.Gap + layout.DotRadius;
    switch (position) {
    case 0: return {x + g, y - h / 2, w, h};
    case 1: return {x + g, y - g - h + layout.DotRadius, w, h};
    case 2: return {x + g, y + g - layout.DotRadius, w, h};
    case 3: return {x - g - w, y - h / 2, w, h};
    case 4: return {x - g - w, y - g - h + layout.DotRadius, w, h};
    case 5: return {x - g - w, y + g - layout.DotRadius, w, h};
    case 6: return {x - w / 2, y - g - h, w, h};
    default: return {x - w / 2, y + g, w, h};
    }
}

double OutsideArea(const LabelBox& box, const LabelBox& bounds)
{
    return box.Width * box.Height - SharedArea(box, bounds);
}

class Placement {
public:
    Placement(std::span<const MapLabel> labels, const LabelLayout& layout)
        : labels_(labels), layout_(layout), boxes_(labels.size()), position_(labels.size(), kUnplaced)
    {
        dots_.reserve(labels.size());
        const double r = layout.DotRadius;
        for (const MapLabel& l : labels) dots_.push_back({l.X - r, l.Y - r, 2 * r, 2 * r});
    }

    // Name i moved to its cheapest position given the names placed so far;
    // true when that is cheaper than the one it had.
    bool Improve(std::size_t i)
    {
        double best = std::numeric_limits<double>::infinity();
        double current = best;
        int bestPosition = kUnplaced;
        for (int p = 0; p < kPositions; ++p) {
            const double cost = Cost(i, Candidate(labels_[i], p, layout_)) + kPreference * p;
            if (p == position_[i]) current = cost;
            if (cost < best) {
                best = cost;
                bestPosition = p;
            }
        }
        if (position_[i] != kUnplaced && best >= current - 1e-9) return false;
        position_[i] = bestPosition;
        boxes_[i] = Candidate(labels_[i], bestPosition, layout_);
        return true;
    }

    [[nodiscard]] std::vector<LabelBox> Boxes() && { return std::move(boxes_); }

private:
    static constexpr int kUnplaced = -1;

    [[nodiscard]] double Cost(std::size_t i, const LabelBox& box) const
    {
        double cost = kOutside * OutsideArea(box, layout_.Bounds);
        for (std::size_t j = 0; j < labels_.size(); ++j) {
            if (j == i) continue;
            if (position_[j] != kUnplaced) cost += kOverName * SharedArea(box, boxes_[j]);
            cost += kOverDot * SharedArea(box, dots_[j]);
        }
        return cost;
    }

    std::span<const MapLabel> labels_;
    const LabelLayout& layout_;
    std::vector<LabelBox> boxes_;
    std::vector<int> position_; // each name's position (Candidate), kUnplaced before its first
    std::vector<LabelBox> dots_;
};

} // namespace

double SharedArea(const LabelBox& a, const LabelBox& b)
{
    const double w = std::min(a.Right(), b.Right()) - std::max(a.Left, b.Left);
    const double h = std::min(a.Bottom(), b.Bottom()) - std::max(a.Top, b.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

std::vector<LabelBox> PlaceLabels(std::span<const MapLabel> labels, const LabelLayout& layout)
{
    Placement placement(labels, layout);
    for (std::size_t i = 0; i < labels.size(); ++i) (void)placement.Improve(i);
    if (labels.size() <= ImproveLabelsUpTo) {
        for (int round = 0; round < MaxLabelRounds; ++round) {
            bool moved = false;
            for (std::size_t i = 0; i < labels.size(); ++i) moved = placement.Improve(i) || moved;
            if (!moved) break;
        }
    }
    return std::move(placement).Boxes();
}

} // namespace gms
