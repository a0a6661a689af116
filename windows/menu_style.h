// Office-style menus: an icon column, colours derived from the system palette
// by lightening, the selected item framed in the highlight colour.
#pragma once

#include <QColor>
#include <QProxyStyle>

// Moves each of the colour's red, green and blue parts `percent` per cent of the way to 255.
[[nodiscard]] QColor Lighten(const QColor& color, int percent);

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
