// Ctrl+Tab and Ctrl+Shift+Tab: the keys that move the focus to the next and
// the previous control of a window also out of a control that keeps Tab and
// Shift+Tab for itself (the grid moves between its cells with them).
#pragma once

class QWidget;

// The control of `window` that holds `widget`: the outermost ancestor below
// the window that takes the focus by Tab (the grid for its cell editor, the
// spin field for its text field), or the widget itself.
[[nodiscard]] QWidget* ControlOf(QWidget* window, QWidget* widget);
// The next (or previous) control in the window's tab order after the control
// that holds `from`, skipping that control's own parts and controls that are
// hidden or disabled; null when there is none.
[[nodiscard]] QWidget* NeighbourControl(QWidget* window, QWidget* from, bool forward);
// Binds Ctrl+Tab and Ctrl+Shift+Tab inside the window. The shortcuts take
// the keys before a multiple-document area's own switching between its
// windows sees them.
void InstallControlTabKeys(QWidget* window);
