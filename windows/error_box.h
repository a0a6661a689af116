// The application's error box: error icon, OK, the application title, modal
// to the whole application; the message gets its closing full stop.
#pragma once

#include <QString>

#include <functional>
#include <string_view>

class QWidget;

// The title of the application and of its error box.
inline constexpr const char* ApplicationTitle = "Model";

// Shows the box and waits until it is closed.
void ShowErrorBox(QWidget* parent, std::string_view message);

// Runs one model operation of an event handler; a failure shows the error box
// and ends the handler (what the operation had already stored stays).
// Returns whether the operation succeeded.
bool RunModelOperation(QWidget* parent, const std::function<void()>& operation);
