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

// A failure caused by the text of one cell of the table, which it names
// (table column and row, value cells from 1): the window can show the student
// which cell it is.
class CellError : public ModelError {
public:
    CellError(const std::string& message, int column, int row) : ModelError(message), column_(column), row_(row) {}

    [[nodiscard]] int Column() const noexcept { return column_; }
    [[nodiscard]] int Row() const noexcept { return row_; }

private:
    int column_;
    int row_;
};

// The text of the error box: the message with a full stop appended when its
// last character sorts after the full stop (a letter, a digit, any non-ASCII
// character).
[[nodiscard]] std::string MessageForErrorBox(std::string_view message);

} // namespace gms
