/*
 * Checks that names on a map are placed beside their dots without leaving the picture. Each test
 * passes labels, given as a place and a size, with the picture's bounds, gap and dot radius to
 * PlaceLabels, and examines the boxes that come back in the order of the labels. Small crowded
 * sets must come out free of overlaps, names with room must stay at the right, and a set too large
 * to fit must still lie within the bounds.
 */
#include "label_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gms;

namespace {

struct PlacementCase {
    std::string name;
    std::vector<MapLabel> labels;
};

LabelLayout Layout()
{
    LabelLayout layout;
    layout.Gap = 3;
    layout.DotRadius = 4;
    layout.Bounds = {0, 0, 400, 300};
    return layout;
}

// The edges count as inside, so a box may touch the border of the picture.
bool Inside(const LabelBox& box, const LabelBox& bounds)
{
    return box.Left >= bounds.Left && box.Top >= bounds.Top && box.Right() <= bounds.Right()
        && box.Bottom() <= bounds.Bottom();
}

} // namespace

TEST(PlaceLabels, NamesCoverNeitherOneAnotherNorTheDotsWhereRoomAllows)
{
    // Where every name at the right of its place would collide: places in a
    // row closer than their names are long, a column closer than the names
    // are high, a tight square of four, and places at each edge.
    const std::vector<PlacementCase> cases = {
        {"row", {{100, 150, 60, 14}, {130, 150, 60, 14}, {160, 150, 60, 14}}},
        {"column", {{200, 100, 70, 14}, {200, 110, 70, 14}, {200, 120, 70, 14}}},
        {"square", {{200, 150, 50, 14}, {215, 150, 50, 14}, {200, 165, 50, 14}, {215, 165, 50, 14}}},
        {"edges", {{395, 150, 80, 14}, {5, 150, 80, 14}, {200, 3, 80, 14}, {200, 297, 80, 14}}},
        {"two on one spot", {{120, 120, 40, 14}, {121, 121, 40, 14}}},
    };
    const LabelLayout layout = Layout();
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LabelBox> boxes = PlaceLabels(c.labels, layout);
        // Fatal, since the boxes are matched to their labels by index below.
        ASSERT_EQ(boxes.size(), c.labels.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(Inside(boxes[i], layout.Bounds)) << "name " << i << " leaves the picture";
            EXPECT_DOUBLE_EQ(boxes[i].Width, c.labels[i].Width);
            EXPECT_DOUBLE_EQ(boxes[i].Height, c.labels[i].Height);
            // Beside its own place: the box's nearest point is within the gap and the dot.
            const double dx = std::max({boxes[i].Left - c.labels[i].X, c.labels[i].X - boxes[i].Right(), 0.0});
            // Like dx, this is 0 while the place lies within the box's extent on that axis,
            // otherwise the distance to the nearer edge.
            const double dy = std::max({boxes[i].Top - c.labels[i].Y, c.labels[i].Y - boxes[i].Bottom(), 0.0});
            // The larger of the two distances is limited to 3 + 4 = 7; the tiny addition allows
            // for rounding.
            EXPECT_LE(std::max(dx, dy), layout.Gap + layout.DotRadius + 1e-9) << "name " << i << " is away from its place";
            for (std::size_t j = 0; j < boxes.size(); ++j) {
                if (j == i) continue;
                EXPECT_EQ(SharedArea(boxes[i], boxes[j]), 0) << "names " << i << " and " << j << " overlap";
                // The dot is taken as the square around it, here 8 wide, which is stricter at the
                // corners than the circle.
                const LabelBox dot{c.labels[j].X - layout.DotRadius, c.labels[j].Y - layout.DotRadius,
                                   2 * layout.DotRadius, 2 * layout.DotRadius};
                // Two dots one unit apart lie almost on each other, so this case is held to the
                // names alone.
                if (c.name != "two on one spot") {
                    EXPECT_EQ(SharedArea(boxes[i], dot), 0) << "name " << i << " covers the dot of " << j;
                }
            }
        }
    }
}

TEST(PlaceLabels, ANameWithRoomStaysAtTheRightOfItsPlace)
{
    const std::vector<MapLabel> labels = {{100, 100, 60, 14}, {300, 200, 60, 14}};
    const std::vector<LabelBox> boxes = PlaceLabels(labels, Layout());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_GT(boxes[i].Left, labels[i].X);
        // Together with the next check this puts the place's height strictly between the top and
        // the bottom of the name.
        EXPECT_LT(boxes[i].Top, labels[i].Y);
        EXPECT_GT(boxes[i].Bottom(), labels[i].Y);
    }
}

TEST(PlaceLabels, ManyNamesArePlacedAndStayInside)
{
    // Beyond the improving rounds' limit the greedy placement alone answers.
    std::vector<MapLabel> labels;
    // Thirty names to a row, 12 apart but 30 wide. Their areas add up to 180000 against the
    // picture's 134400, so overlaps can't be avoided and staying inside is all that can be asked.
    for (int i = 0; i < 600; ++i) labels.push_back({20.0 + (i % 30) * 12, 20.0 + (i / 30) * 13, 30, 10});
    LabelLayout layout = Layout();
    layout.Bounds = {0, 0, 420, 320};
    const std::vector<LabelBox> boxes = PlaceLabels(labels, layout);
    ASSERT_EQ(boxes.size(), labels.size());
    for (const LabelBox& b : boxes) EXPECT_TRUE(Inside(b, layout.Bounds));
}
