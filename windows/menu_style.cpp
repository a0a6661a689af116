/*
 * Draws menus and menu bars in flat colours over Qt's Fusion style, with a tinted icon column and
 * a framed selection. The drawing methods get their colours from MenuColorsOf at each call, so
 * nothing is cached and a changed palette shows at the next repaint. sizeFromContents reserves the
 * room that drawControl fills, so the two must agree on TextLeft, the 16-pixel icon and the space
 * put before the text. Whatever is not handled here goes on to the base style.
 */
#include "menu_style.h"

#include "palette_contrast.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

// Moves each channel the given percentage of its way to 255, rounding down: 100 at 68 percent
// gives 100 + 155 * 68 / 100 = 205. The percentage must be within 0..100, and the alpha of the
// colour is not kept.
QColor Lighten(const QColor& color, int percent)
{
    auto part = [percent](int value) { return value + (255 - value) * percent / 100; };
    return QColor(part(color.red()), part(color.green()), part(color.blue()));
}

MenuColors MenuColorsOf(const QPalette& palette)
{
    const bool dark = IsDarkPalette(palette);
    // Lightening on a light palette; on a dark one, half the amount towards black.
    auto tint = [dark](const QColor& color, int percent) {
        if (!dark) return Lighten(color, percent);
        // Dividing by 200 halves the effect: 100 at 68 percent becomes 66, and even 100 percent
        // only halves a channel.
        auto part = [percent](int value) { return value - value * percent / 200; };
        return QColor(part(color.red()), part(color.green()), part(color.blue()));
    };
    const QColor face = palette.color(QPalette::Button);
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor text = palette.color(QPalette::WindowText);
    MenuColors c;
    // The backgrounds are set first, because the text colours below are fitted to the tinted
    // colour they are drawn on, not to the palette's own background.
    c.itemBackground = tint(face, 86);
    c.iconColumn = tint(face, 16);
    c.selection = tint(highlight, 68);
    c.selectionBorder = highlight;
    c.menuBar = palette.color(QPalette::Window);
    c.separator = tint(shadow, 25);
    c.frame = dark ? face.lighter(150) : face.darker(150);
    c.disabledText = dark ? ReadableOn(palette.color(QPalette::Disabled, QPalette::WindowText), c.itemBackground)
                          : Lighten(shadow, 10);
    c.text = ReadableOn(text, c.itemBackground);
    c.selectedText = ReadableOn(text, c.selection);
    c.barText = ReadableOn(text, c.menuBar);
    // An active menu bar item is filled with the icon column's colour, hence this pairing.
    c.activeBarText = ReadableOn(text, c.iconColumn);
    return c;
}

namespace {

// A lighter copy of an icon for items that are not selected.
QPixmap Lightened(const QPixmap& pixmap)
{
    QPixmap result(pixmap.size());
    // size() counts device pixels; without the ratio the copy would come out at the wrong size on
    // a scaled screen.
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    // A new pixmap has undefined contents, so it must be cleared before a translucent icon is
    // painted on it.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setOpacity(0.75);
    painter.drawPixmap(0, 0, pixmap);
    return result;
}

// Returns the silhouette of the icon in one colour, ready to be drawn beneath it.
QPixmap Shadow(const QPixmap& pixmap, const QColor& color)
{
    QPixmap result(pixmap.size());
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, pixmap);
    // SourceIn keeps the fill only where the icon has been painted, scaled by the icon's alpha: a
    // fill of alpha 90 stays 90 on opaque pixels and falls to about 45 on half-transparent ones.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

} // namespace

// The proxy takes ownership of the Fusion style, which is named here so that the base does not
// vary with the platform.
MenuStyle::MenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin: return 1;
    // This metric is not special to menus: other widgets drawn with this style get 16-pixel small
    // icons too.
    case PM_SmallIconSize: return 16;
    case PM_MenuBarItemSpacing: return 0;
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const
{
    if (type == CT_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator) return {size.width(), 5};
        const QFontMetrics metrics(item ? item->font : QApplication::font());
        const int textHeight = metrics.height();
        // Adds three quarters of the font height, but leaves room for the icon with 2 pixels above
        // and below: a font height of 16 gives 28, one of 11 gives 19 and is raised to 20.
        const int height = std::max(textHeight + textHeight * 3 / 4, 16 + 4);
        const QString text = item ? item->text : QString();
        // Measures the text with the leading space that drawControl adds. Of the 24 extra pixels
        // drawControl keeps 4 clear on the right.
        const int width = TextLeft + metrics.horizontalAdvance(QLatin1Char(' ') + text) + 24;
        return {width, height};
    }
    if (type == CT_MenuBarItem) {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        return {s.width() + 6, std::max(s.height(), 19)};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
        const MenuColors colors = MenuColorsOf(option->palette);
        painter->save();
        // Only the panel is filled; filling for the frame element as well could paint over what is
        // already drawn inside it.
        if (element == PE_PanelMenu) painter->fillRect(option->rect, colors.itemBackground);
        painter->setPen(colors.frame);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle each way, so it
        // is shrunk to stay inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    if (element == PE_PanelMenuBar) {
        painter->fillRect(option->rect, MenuColorsOf(option->palette).menuBar);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    const MenuColors colors = MenuColorsOf(option->palette);
    if (element == CE_MenuBarEmptyArea) {
        painter->fillRect(option->rect, colors.menuBar);
        return;
    }
    if (element == CE_MenuBarItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item) return;
        painter->save();
        painter->fillRect(item->rect, colors.menuBar);
        const bool active = item->state.testFlag(State_Selected) || item->state.testFlag(State_Sunken);
        if (active && item->state.testFlag(State_Enabled)) {
            // Leaves 3 pixels free on the right for the shadow; the text below is centred in the
            // same narrowed width.
            const QRect box = item->rect.adjusted(0, 1, -3, -1);
            painter->fillRect(box, colors.iconColumn);
            painter->setPen(colors.selectionBorder);
            painter->drawRect(box.adjusted(0, 0, -1, -1));
            // A soft shadow on the right.
            for (int i = 0; i < 2; ++i) {
                QColor shade(0, 0, 0, 60 - i * 25);
                // Two one-pixel columns just outside the box, fading and starting lower: alpha 60
                // at 2 pixels below its top, then alpha 35 at 3.
                painter->fillRect(QRect(box.right() + 1 + i, box.top() + 2 + i, 1, box.height() - 2 - i), shade);
            }
        }
        painter->setPen(!item->state.testFlag(State_Enabled) ? colors.disabledText
                        : active                             ? colors.activeBarText
                                                             : colors.barText);
        painter->setFont(item->font);
        painter->drawText(item->rect.adjusted(0, 0, -3, 0), Qt::AlignCenter | Qt::TextShowMnemonic, item->text);
        painter->restore();
        return;
    }
    if (element == CE_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item) return;
        painter->save();
        const QRect r = item->rect;
        painter->fillRect(r, colors.itemBackground);
        painter->fillRect(QRect(r.left(), r.top(), IconColumnWidth, r.height()), colors.iconColumn);
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            painter->setPen(colors.separator);
            const int y = r.center().y();
            painter->drawLine(r.left() + TextLeft, y, r.right(), y);
            painter->restore();
            return;
        }
        const bool enabled = item->state.testFlag(State_Enabled);
        // A disabled item under the pointer counts as not selected, so it gets neither the
        // highlight nor the raised icon.
        const bool selected = item->state.testFlag(State_Selected) && enabled;
        if (selected) {
            // Painted after the background and the icon column, so the selection covers both
            // across the whole row.
            painter->fillRect(r, colors.selection);
            painter->setPen(colors.selectionBorder);
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (!item->icon.isNull()) {
            const QPixmap pixmap = item->icon.pixmap(QSize(16, 16), enabled ? QIcon::Normal : QIcon::Disabled);
            const QPoint at(r.left() + 3, r.top() + (r.height() - 16) / 2);
            if (selected) {
                // The shadow goes one pixel down and right and the icon one pixel up and left of
                // its resting place, so it looks raised by two. The shadow must be drawn first.
                painter->drawPixmap(at + QPoint(1, 1), Shadow(pixmap, QColor(0, 0, 0, 90)));
                painter->drawPixmap(at - QPoint(1, 1), pixmap);
            } else {
                painter->drawPixmap(at, Lightened(pixmap));
            }
        }
        painter->setFont(item->font);
        painter->setPen(!enabled ? colors.disabledText : selected ? colors.selectedText : colors.text);
        const QRect textRect(r.left() + TextLeft, r.top(), r.width() - TextLeft - 4, r.height());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QLatin1Char(' ') + item->text);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
