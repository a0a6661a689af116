// Office-style menus: an icon column, colours derived from the system palette
// by lightening, the selected item framed in the highlight colour.
#pragma once

#include <QColor>
#include <QProxyStyle>

// Moves each of the colour's red, green and blue parts `percent` per cent of the way to 255.
[[nodiscard]] QColor Lighten(const QColor& color, int percent);

// The menus' colours for a palette. On a light palette the backgrounds are
// the palette's colours lightened as the office style does; on a dark one
// they are darkened by half those amounts instead, so that the menus stay
// dark. Every text colour is the palette's text colour, or the nearest colour
// of its hue that is readable on the background it is drawn on (disabled
// text keeps the style's own shade on a light palette).
struct MenuColors {
    QColor itemBackground;
    QColor iconColumn;
    QColor selection;
    QColor selectionBorder;
    QColor menuBar;
    QColor disabledText; // on itemBackground
    QColor separator;
    QColor frame;
    QColor text;         // on itemBackground
    QColor selectedText; // on selection
    QColor barText;      // on menuBar
    QColor activeBarText; // on iconColumn, the selected top-level item
};
[[nodiscard]] MenuColors MenuColorsOf(const QPalette& palette);

class MenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int IconColumnWidth = 24;
    static constexpr int TextLeft = 29;

    MenuStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};
