// The failure of a model operation and the text the student sees for it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace gms {

// A failure of a model operation; Message() is the text the student sees.
// what() gives the same text as a C string, which ends at a NUL the text may
// hold (a cell's text is quoted as typed).
class ModelError : public std::runtime_error {
public:
    explicit ModelError(const std::string& message) : std::runtime_error(message), message_(message) {}

    [[nodiscard]] const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// The text of the error box: the message with a full stop appended when its
// last character sorts after the full stop (a letter, a digit, any non-ASCII
// character).
[[nodiscard]] std::string MessageForErrorBox(std::string_view message);

} // namespace gms
