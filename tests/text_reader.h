// A second reading of the integer and number texts, written apart from the
// model's conversions so that the tests can tell whether a text must be
// refused without asking the model: the integer grammar as a state machine
// over the characters, the number grammar by hand, and the number range
// decided exactly with big integers.
#pragma once

#include "big_number.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gms::testing {

// ------------------------------------------------------------ integers

namespace detail {

enum class IntegerState {
    Blanks,    // leading blanks so far
    Body,      // after the sign: a prefix or the first digit must follow
    Zero,      // a single '0': the decimal number 0 or the start of "0x"
    HexPrefix, // after "$", "x" or "0x": a hex digit must follow
    Hex,
    Decimal,
};

inline int HexValue(char ch)
{
    constexpr std::string_view digits = "0123456789abcdef";
    const char lower = (ch >= 'A' && ch <= 'F') ? static_cast<char>(ch - 'A' + 'a') : ch;
    const auto at = digits.find(lower);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace detail

// The signed 32-bit value of an integer text (blanks before an optional
// sign, decimal digits, or up to eight hex digits after "$", "x", "X", "0x",
// "0X"); no value for any other text.
inline std::optional<std::int32_t> ReadInteger(std::string_view text)
{
    using detail::IntegerState;
    IntegerState state = IntegerState::Blanks;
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
        case IntegerState::Blanks:
            if (ch == ' ') break;
            state = IntegerState::Body;
            if (ch == '+' || ch == '-') {
                negative = ch == '-';
                break;
            }
            --i; // the same character again, as the body's first
            break;
        case IntegerState::Body:
            if (ch == '$' || ch == 'x' || ch == 'X') state = IntegerState::HexPrefix;
            else if (ch == '0') state = IntegerState::Zero;
            else if (digit) {
                decimal = static_cast<std::uint64_t>(ch - '0');
                state = IntegerState::Decimal;
            } else return std::nullopt;
            break;
        case IntegerState::Zero:
            if (ch == 'x' || ch == 'X') state = IntegerState::HexPrefix;
            else if (digit) {
                decimal = static_cast<std::uint64_t>(ch - '0');
                state = IntegerState::Decimal;
            } else return std::nullopt;
            break;
        case IntegerState::HexPrefix:
        case IntegerState::Hex: {
            const int value = detail::HexValue(ch);
            if (value < 0) return std::nullopt;
            if (significant > 0 || value != 0) {
                if (++significant > 8) return std::nullopt;
                hex = hex * 16u + static_cast<std::uint32_t>(value);
            }
            state = IntegerState::Hex;
            break;
        }
        case IntegerState::Decimal:
            if (!digit) return std::nullopt;
            decimal = decimal * 10 + static_cast<std::uint64_t>(ch - '0');
            if (decimal > (std::uint64_t{1} << 31)) decimal = (std::uint64_t{1} << 31) + 1;
            break;
        }
    }

    switch (state) {
    case IntegerState::Zero: return 0;
    case IntegerState::Hex: return static_cast<std::int32_t>(negative ? 0u - hex : hex);
    case IntegerState::Decimal:
        if (decimal > (negative ? (std::uint64_t{1} << 31) : (std::uint64_t{1} << 31) - 1)) return std::nullopt;
        return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(decimal)
                                                  : static_cast<std::int64_t>(decimal));
    default: return std::nullopt;
    }
}

// ------------------------------------------------------------ numbers

// Binary exponents of the x87 extended format.
inline constexpr std::int64_t kLeastNormalExponent = -16382;   // LDBL_MIN = 2^-16382
inline constexpr std::int64_t kLeastSubnormalExponent = -16445; // the smallest subnormal, 2^-16445
inline constexpr std::int64_t kOverflowExponent = 16319;       // (2^65 - 1) * 2^16319 = LDBL_MAX + half an ulp

struct DecimalText {
    bool valid = false;
    bool negative = false;
    std::string digits;      // significant digits, no leading or trailing zero; empty for zero
    std::int64_t power = 0;  // the value is digits * 10^power
    bool exponentHuge = false;
    bool exponentNegative = false;

    // The value lies in [10^(Magnitude() - 1), 10^Magnitude()).
    [[nodiscard]] std::int64_t Magnitude() const { return static_cast<std::int64_t>(digits.size()) + power; }
    [[nodiscard]] bool SurelyOverflows() const { return (exponentHuge && !exponentNegative) || Magnitude() > 4933; }
    [[nodiscard]] bool SurelyTiny() const { return (exponentHuge && exponentNegative) || Magnitude() < -4951; }
};

inline bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The decimal number a text spells (blanks around it, an optional sign,
// digits with the separator as the only decimal mark and at least one digit,
// an optional exponent), or valid == false.
inline DecimalText ReadDecimal(std::string_view text, std::string_view separator)
{
    DecimalText result;
    // The blanks around the number go first; whatever is left must be the number.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return result;
    const auto last = text.find_last_not_of(' ');
    std::string_view body = text.substr(first, last - first + 1);

    if (body.front() == '-' || body.front() == '+') {
        result.negative = body.front() == '-';
        body.remove_prefix(1);
    }
    std::string mantissa;
    std::int64_t fractionDigits = 0;
    while (!body.empty() && IsDigit(body.front())) {
        mantissa += body.front();
        body.remove_prefix(1);
    }
    if (body.starts_with(separator)) {
        body.remove_prefix(separator.size());
        while (!body.empty() && IsDigit(body.front())) {
            mantissa += body.front();
            ++fractionDigits;
            body.remove_prefix(1);
        }
    }
    if (mantissa.empty()) return result;

    std::int64_t exponent = 0;
    if (!body.empty()) {
        if (body.front() != 'e' && body.front() != 'E') return result;
        body.remove_prefix(1);
        if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
            result.exponentNegative = body.front() == '-';
            body.remove_prefix(1);
        }
        if (body.empty()) return result;
        for (const char ch : body) {
            if (!IsDigit(ch)) return result;
            if (exponent < 100000000) exponent = exponent * 10 + (ch - '0');
            else result.exponentHuge = true;
        }
        if (result.exponentNegative) exponent = -exponent;
    }
    result.valid = true;

    const auto lead = mantissa.find_first_not_of('0');
    if (lead == std::string::npos) return result; // zero
    const auto tail = mantissa.find_last_not_of('0');
    result.digits = mantissa.substr(lead, tail - lead + 1);
    result.power = exponent - fractionDigits + static_cast<std::int64_t>(mantissa.size() - 1 - tail);
    return result;
}

// Whether a valid decimal is too large for a long double: it rounds to
// infinity when it reaches LDBL_MAX plus half an ulp.
inline bool BeyondLongDouble(const DecimalText& decimal)
{
    if (decimal.digits.empty()) return false;
    if (decimal.SurelyOverflows()) return true;
    if (decimal.SurelyTiny()) return false;
    BigNumber overflowMantissa(~std::uint64_t{0});
    overflowMantissa.ShiftLeft(1);
    overflowMantissa.MultiplyAdd(1, 1); // 2^65 - 1
    return CompareDecimalWithBinary(BigNumber::FromDigits(decimal.digits), decimal.power, overflowMantissa,
                                    kOverflowExponent) >= 0;
}

// Whether a cell text stands for a number: exactly "-" (no link), or a
// number text within the long double range.
inline bool CellReadable(std::string_view text, std::string_view separator)
{
    if (text == "-") return true;
    const DecimalText decimal = ReadDecimal(text, separator);
    return decimal.valid && !BeyondLongDouble(decimal);
}

} // namespace gms::testing
