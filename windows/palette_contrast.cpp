#include "palette_contrast.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

double RelativeLuminance(const QColor& colour)
{
    auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

QColor ReadableOn(const QColor& colour, const QColor& background, double ratio)
{
    if (ContrastRatio(colour, background) >= ratio) return colour;
    const QColor hsl = colour.toHsl();
    const int hue = hsl.hslHue();
    const int saturation = hsl.hslSaturation();
    const int lightness = hsl.lightness();
    // Try the direction away from the background first, then the other one.
    const bool darkBackground = RelativeLuminance(background) < 0.18;
    for (const int step : {darkBackground ? 1 : -1, darkBackground ? -1 : 1}) {
        for (int l = lightness + step; l >= 0 && l <= 255; l += step) {
            const QColor candidate = QColor::fromHsl(hue, saturation, l).toRgb();
            if (ContrastRatio(candidate, background) >= ratio) return candidate;
        }
    }
    // No lightness of this hue reaches the ratio: the better of black and white.
    return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                         : QColor(Qt::white);
}

void SetTextColour(QWidget* control, const QColor& designed, const QPalette& surroundings)
{
    const bool dark = IsDarkPalette(surroundings);
    QPalette palette = control->palette();
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> roles[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::Text, QPalette::Base},
    };
    // A grey or black has no hue to keep: on a dark palette it is the
    // palette's own text colour, so that it does not look disabled.
    const bool achromatic = designed.hslSaturation() == 0;
    // The disabled look stays the style's: a control that waits looks it.
    for (const auto& [text, background] : roles) {
        const QColor wanted = dark && achromatic ? surroundings.color(text) : designed;
        const QColor shown = dark ? ReadableOn(wanted, surroundings.color(background)) : designed;
        palette.setColor(QPalette::Active, text, shown);
        palette.setColor(QPalette::Inactive, text, shown);
    }
    control->setPalette(palette);
}
