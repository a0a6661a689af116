// A dialog (or the desktop's document opener) that tests replace: one per
// program, the program's own until a replacement is given, and the
// program's own again when the replacement is an empty function.
#pragma once

#include <utility>

// Function: the std::function type of the dialog.
template <typename Function>
class DialogSeam {
public:
    explicit DialogSeam(Function own) : own_(own), current_(std::move(own)) {}

    void Replace(Function replacement) { current_ = replacement ? std::move(replacement) : own_; }

    template <typename... Arguments>
    decltype(auto) operator()(Arguments&&... arguments) const
    {
        return current_(std::forward<Arguments>(arguments)...);
    }

private:
    Function own_;
    Function current_;
};
