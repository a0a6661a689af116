// Integer texts: the model's conversion against a separate reading of the
// same grammar, written as a state machine over the characters.
#include "fuzz_support.h"
#include "number_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

enum class State {
    Blanks,    // leading blanks so far
    Body,      // after the sign: a prefix or the first digit must follow
    Zero,      // a single '0': the decimal number 0 or the start of "0x"
    HexPrefix, // after "$", "x" or "0x": a hex digit must follow
    Hex,
    Decimal,
};

int HexValue(char ch)
{
    constexpr std::string_view digits = "0123456789abcdef";
    const char lower = (ch >= 'A' && ch <= 'F') ? static_cast<char>(ch - 'A' + 'a') : ch;
    const auto at = digits.find(lower);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<std::int32_t> ReadInteger(std::string_view text)
{
    State state = State::Blanks;
    bool negative = false;
    // Decimal: the value, held at 2^31 + 1 once it is beyond every int32.
    std::uint64_t decimal = 0;
    // Hex: the value and the count of digits from the first non-zero one.
    std::uint32_t hex = 0;
    int significant = 0;

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const bool digit = ch >= '0' && ch <= '9';
        switch (state) {
        case State::Blanks:
            if (ch == ' ') break;
            state = State::Body;
            if (ch == '+' || ch == '-') {
                negative = ch == '-';
                break;
            }
            --i; // the same character again, as the body's first
            break;
        case State::Body:
            if (ch == '$' || ch == 'x' || ch == 'X') state = State::HexPrefix;
            else if (ch == '0') state = State::Zero;
            else if (digit) {
                decimal = static_cast<std::uint64_t>(ch - '0');
                state = State::Decimal;
            } else return std::nullopt;
            break;
        case State::Zero:
            if (ch == 'x' || ch == 'X') state = State::HexPrefix;
            else if (digit) {
                decimal = static_cast<std::uint64_t>(ch - '0');
                state = State::Decimal;
            } else return std::nullopt;
            break;
        case State::HexPrefix:
        case State::Hex: {
            const int value = HexValue(ch);
            if (value < 0) return std::nullopt;
            if (significant > 0 || value != 0) {
                if (++significant > 8) return std::nullopt;
                hex = hex * 16u + static_cast<std::uint32_t>(value);
            }
            state = State::Hex;
            break;
        }
        case State::Decimal:
            if (!digit) return std::nullopt;
            decimal = decimal * 10 + static_cast<std::uint64_t>(ch - '0');
            if (decimal > (std::uint64_t{1} << 31)) decimal = (std::uint64_t{1} << 31) + 1;
            break;
        }
    }

    switch (state) {
    case State::Zero: return 0;
    case State::Hex: return static_cast<std::int32_t>(negative ? 0u - hex : hex);
    case State::Decimal:
        if (decimal > (negative ? (std::uint64_t{1} << 31) : (std::uint64_t{1} << 31) - 1)) return std::nullopt;
        return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(decimal)
                                                  : static_cast<std::int64_t>(decimal));
    default: return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace gms::fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto expected = ReadInteger(text);
    const auto got = Try<std::int32_t>([&] { return gms::ParseInteger(text); });

    if (expected && !got.ok) Fail("ParseInteger refused an integer text", text, got.message);
    if (!expected && got.ok) Fail("ParseInteger accepted a text outside the grammar", text, std::to_string(got.value));
    if (expected && *expected != got.value)
        Fail("ParseInteger gave another value", text,
             "model " + std::to_string(got.value) + ", expected " + std::to_string(*expected));
    if (!expected && got.message != RefusalMessage(text, "integer"))
        Fail("ParseInteger's message differs", text, got.message);
    return 0;
}
