// The application's error box: error icon, OK, the application title, modal
// to the whole application; the message gets its closing full stop.
#pragma once

#include "model_error.h"

#include <QString>

#include <new>
#include <optional>
#include <string_view>
#include <type_traits>

class QWidget;

// The title of the application and of its error box.
inline constexpr const char* ApplicationTitle = "Model";

// Shows the box and waits until it is closed.
void ShowErrorBox(QWidget* parent, std::string_view message);
// The box for a model operation that ran out of memory.
void ShowOutOfMemoryBox(QWidget* parent);

// What RunModelOperation answers for an operation returning R: its result,
// or nothing when the error box showed; for an operation without a result,
// whether it returned.
template <typename R>
using OperationOutcome = std::conditional_t<std::is_void_v<R>, bool, std::optional<std::remove_cvref_t<R>>>;

// Runs one model operation of an event handler; a failure shows the error box
// and ends the handler (what the operation had already stored stays):
//
//   if (auto result = RunModelOperation(this, [&] { return Compute(); })) Show(*result);
template <typename Operation>
OperationOutcome<std::invoke_result_t<Operation&>> RunModelOperation(QWidget* parent, Operation&& operation)
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Operation&>>) {
            operation();
            return true;
        } else {
            return operation();
        }
    } catch (const gms::ModelError& error) {
        ShowErrorBox(parent, error.what());
    } catch (const std::bad_alloc&) {
        ShowOutOfMemoryBox(parent);
    }
    return {};
}
