// Readable text colours on any palette: the contrast ratio of two colours by
// their relative luminance, and the nearest colour of the same hue that
// reaches a wanted contrast with its background.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// The smallest contrast ratio between a text and its background the windows keep.
inline constexpr double ReadableContrast = 4.5;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
[[nodiscard]] double RelativeLuminance(const QColor& colour);
// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter of the two; 1 to 21.
[[nodiscard]] double ContrastRatio(const QColor& a, const QColor& b);
// A palette whose window colour is dark (HSL lightness below one half).
[[nodiscard]] bool IsDarkPalette(const QPalette& palette);
// The colour itself when it reaches `ratio` against the background; otherwise
// the colour of the same hue and saturation with the lightness nearest to its
// own that does (lighter on a dark background, darker on a light one).
[[nodiscard]] QColor ReadableOn(const QColor& colour, const QColor& background, double ratio = ReadableContrast);

// Gives the control a designed text colour for its window, button and edit
// texts. On a light palette the colour stays as designed; on a dark one each
// text role gets the readable colour of that hue against the background role
// it is drawn on, taken from `surroundings` (the palette the control inherits);
// a designed black or grey, having no hue, takes the palette's own text colour
// there (made readable the same way).
void SetTextColour(QWidget* control, const QColor& designed, const QPalette& surroundings);
