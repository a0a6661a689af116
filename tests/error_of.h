// The message of the model failure an action throws, or "(no error)".
#pragma once

#include "number_text.h"

#include <string>

template <typename Action>
std::string ErrorOf(Action&& action)
{
    try {
        action();
    } catch (const gms::ModelError& error) {
        return error.what();
    }
    return "(no error)";
}
