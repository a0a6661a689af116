// What screen readers learn about the program's own controls: the value,
// bounds and settable value of the strategy-size field, and the windows that
// are dialogs announced as dialogs.
#pragma once

class QLabel;
class QWidget;

// Installs the accessibility of the program's own widget classes; call once
// after the application object exists (repeated calls do nothing).
void InstallAccessibility();

// Gives the control the label's text as its accessible name and makes the
// label its buddy, so that a screen reader announces the control by the
// text the student sees beside it.
void NameByLabel(QWidget* control, QLabel* label);
