// The training window's layout: its designed controls stand on a canvas in a
// scroll area that fills the window.
//
// - At the designed client size (895 × 568) every control stands where the
//   form puts it.
// - In a larger window the grid `StringGrid1` and the strategy list
//   `ListBox1` grow right and down, their group boxes `GroupBox1` and
//   `GroupBox3` with them: the extra width is split between the left and the
//   right column, the extra height goes to the top row; `GroupBox2` and
//   `GroupBox4` move down (and widen with their columns), the buttons under the
//   grid and the list move down with the bottoms of their boxes, and the list
//   grows by whole lines only. `Bevel1` always frames the whole canvas.
// - In a smaller window the canvas keeps its smallest size and the scroll
//   area's scroll bars reach every control; a control that gets the focus is
//   scrolled into view.
//
// The controls keep their object names and parents' names apart from the new
// canvas between them and the window, so they are still found with
// findChild; their tab order is unchanged.
#pragma once

#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QSize>

#include <vector>

class TrainingLayout : public QScrollArea {
    Q_OBJECT
public:
    static constexpr QSize DesignedSize{895, 568};
    // Room between the designed area and a side column, and around the column.
    static constexpr int SideColumnGap = 6;
    static constexpr int SideColumnTop = 8;
    static constexpr int SideColumnBottom = 7;
    // Moves every child widget of `window` onto the canvas, keeping their
    // designed geometry, and puts itself over the window's whole client area.
    // Call right after the window's form is set up.
    explicit TrainingLayout(QWidget* window);

    // Places `widget` in a column `width` pixels wide at the right of the
    // canvas: anchored to the canvas's right edge, from the top margin to the
    // bottom margin of the canvas, SideColumnGap pixels right of the designed
    // area. The growing controls then share only the width left of the column,
    // and the canvas's smallest width becomes the designed width plus the
    // column and its gaps (so a narrower window scrolls to reach it). The
    // widget is reparented onto the canvas and shown; a null widget or a
    // width of 0 removes the column (the widget is left where it is).
    void SetSideColumn(QWidget* widget, int width);
    [[nodiscard]] QWidget* SideColumn() const { return side_; }

    [[nodiscard]] QWidget* Canvas() const { return widget(); }
    // The canvas's smallest size: the designed size and the side column.
    [[nodiscard]] QSize MinimumCanvasSize() const;

private:
    class CanvasWidget;
    // Which part of the extra space an edge follows.
    enum class Share { None, Left, Right, Down };
    struct Rule {
        const char* name;
        Share moveX, growWidth, moveY, growHeight;
        bool wholeLines;
    };
    struct Placement {
        QPointer<QWidget> control;
        QRect designed;
        Rule rule;
    };
    static const Rule Rules[];
    // Places the controls for a canvas of the given size.
    void Arrange(QSize canvas);
    void OnFocusChanged(QWidget* now);

    std::vector<Placement> placements_;
    QPointer<QWidget> bevel_;
    QPointer<QWidget> side_;
    int sideWidth_ = 0;
};
