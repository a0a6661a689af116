// Shared helpers of the fuzz targets: reporting a broken rule and calling a
// model conversion that may refuse its text.
#pragma once

#include "number_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace gms::fuzz {

// Prints what went wrong (the text with every byte visible) and stops the
// run so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(std::string_view rule, std::string_view text, std::string_view detail = {})
{
    std::fprintf(stderr, "\n*** %.*s\n    text: \"", static_cast<int>(rule.size()), rule.data());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') std::fputc(byte, stderr);
        else std::fprintf(stderr, "\\x%02X", byte);
    }
    std::fprintf(stderr, "\"\n");
    if (!detail.empty()) {
        std::fputs("    ", stderr);
        std::fwrite(detail.data(), 1, detail.size(), stderr);
        std::fputc('\n', stderr);
    }
    std::abort();
}

// The outcome of a conversion: the value, or the message of its ModelError.
// Any other exception goes on to libFuzzer, which reports it.
template <typename T>
struct Outcome {
    bool ok = false;
    T value{};
    std::string message;
};

template <typename T, typename Call>
Outcome<T> Try(Call&& call)
{
    Outcome<T> outcome;
    try {
        outcome.value = call();
        outcome.ok = true;
    } catch (const ModelError& error) {
        outcome.message = error.what();
    }
    return outcome;
}

// The message of a refused text as what() shows it: a C string, so it ends
// at the first NUL byte the text may hold.
inline std::string RefusalMessage(std::string_view text, std::string_view what)
{
    const std::string message = "'" + std::string(text) + "' is not a valid " + std::string(what) + " value";
    return message.substr(0, message.find('\0'));
}

} // namespace gms::fuzz
