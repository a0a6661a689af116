/*
 * Positions top-level windows so that their frames, not just their client areas, fit the screen
 * where their least size allows. Both entry points work on client rectangles in global
 * coordinates: FrameAllowance() supplies the margins, FitWithin() limits the rectangle, and
 * Place() converts it back to the frame position that move() expects.
 */
#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// A title bar and thin borders, as common window managers draw them.
constexpr QMargins kFrameAllowance(6, 32, 6, 6);

QRect AvailableArea(const QWidget* window, const QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

std::optional<QMargins> FrameOf(const QWidget* window)
{
    // A hidden window, or one whose two rectangles are equal, tells nothing about the frame, so
    // the caller falls back to its next source.
    if (!window || !window->isVisible()) return std::nullopt;
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (frame == client) return std::nullopt;
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

QSize LeastSize(const QWidget* window) { return window->minimumSizeHint().expandedTo(window->minimumSize()); }

// A top-level window's position is its frame's.
void Place(QWidget* window, const QRect& client, const QMargins& frame)
{
    window->resize(client.size());
    window->move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace

QMargins FrameAllowance(const QWidget* window, const QWidget* parent)
{
    if (auto own = FrameOf(window)) return *own;
    // The same window manager frames the parent's window alike.
    if (auto parents = FrameOf(parent ? parent->window() : nullptr)) return *parents;
    return kFrameAllowance;
}

QRect FitWithin(QRect client, const QMargins& frame, const QRect& area, const QSize& least)
{
    // Without a screen the area is empty, and the rectangle is returned as it came.
    if (area.isEmpty()) return client;
    // With an area of 1920 by 1040 at the origin and margins 6, 32, 6, 6, the room spans x 6 to
    // 1913. A client 800 wide at x 1500 ends at 2299, so it moves left to 1114.
    const QRect room = area.marginsRemoved(frame);
    // The least size wins over the room, so the result can still be larger than the area.
    client.setWidth(std::max(std::min(client.width(), room.width()), least.width()));
    client.setHeight(std::max(std::min(client.height(), room.height()), least.height()));
    // Right and bottom edges first, so that a window larger than the area keeps its top left corner in view.
    client.moveRight(std::min(client.right(), room.right()));
    client.moveBottom(std::min(client.bottom(), room.bottom()));
    client.moveLeft(std::max(client.left(), room.left()));
    client.moveTop(std::max(client.top(), room.top()));
    return client;
}

void PlaceCentredOn(QWidget* window, const QWidget* parent)
{
    const QRect area = AvailableArea(window, parent);
    const QMargins frame = FrameAllowance(window, parent);
    const QRect over = parent ? QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()) : area;
    // This first pass settles only the size, which centring depends on; the second takes that size
    // as the least and so can only shift the window.
    QRect client = FitWithin(QRect(area.topLeft(), window->size()), frame, area, LeastSize(window));
    client.moveCenter(over.center());
    Place(window, FitWithin(client, frame, area, client.size()), frame);
}

void KeepWithinScreen(QWidget* window)
{
    const QMargins frame = FrameAllowance(window, window->parentWidget());
    // pos() is the frame's corner. Place() subtracts the same margins again, so a window that
    // already fits stays put.
    const QRect client(window->pos() + QPoint(frame.left(), frame.top()), window->size());
    // Passing no parent selects the window's own screen.
    Place(window, FitWithin(client, frame, AvailableArea(window, nullptr), LeastSize(window)), frame);
}
