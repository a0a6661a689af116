// The failure of a model operation and the text the student sees for it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace gms {

// A failure of a model operation; what() is the text the student sees.
class ModelError : public std::runtime_error {
public:
    explicit ModelError(const std::string& message) : std::runtime_error(message) {}
};

// The text of the error box: the message with a full stop appended when its
// last character sorts after the full stop (a letter, a digit, any non-ASCII
// character).
[[nodiscard]] std::string MessageForErrorBox(std::string_view message);

} // namespace gms
