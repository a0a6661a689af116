// Where the program's own top-level windows open: within the available area
// of the screen (the screen less its panels), at any scale factor, with room
// for the window manager's frame.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Room the window manager's frame takes around a window's client area: the
// frame's real margins once the window has one; before, those of the
// parent's window (framed by the same window manager), or else an allowance
// for a title bar and borders.
[[nodiscard]] QMargins FrameAllowance(const QWidget* window, const QWidget* parent = nullptr);

// Shrinks the window to fit the available area of the parent's screen (of
// its own screen without a parent), no smaller than its layout allows, and
// centres it on the parent (on that area without one), then moves it inside
// the area.
void PlaceCentredOn(QWidget* window, const QWidget* parent);

// Moves a window just far enough to lie within the available area of its
// screen, shrinking it first where it is larger: a window at its designed
// place keeps that place wherever it fits.
void KeepWithinScreen(QWidget* window);

// The client rectangle `client` with the frame `frame` moved (and shrunk, no
// smaller than `least`) to lie within `area`; all in global coordinates.
[[nodiscard]] QRect FitWithin(QRect client, const QMargins& frame, const QRect& area, const QSize& least);
