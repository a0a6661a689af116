// The general number format: the text's shape is read back by a separate
// check of the format's grammar, its digits and exponent must be those of
// the value rounded to 15 significant digits (printf's exact "%.14Le"), and
// reading the text back must give that rounded value.
//
// Input: the first byte chooses the separator (bits 0-1: ",", ".", "٫") and
// how the value is made (bit 2): from the ten bytes that follow (sign,
// exponent and mantissa of an 80-bit number) or from the text that follows,
// read by strtold in the "C" locale.
#include "fuzz_support.h"
#include "number_text.h"

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

using gms::fuzz::Fail;

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// strtold and snprintf in the "C" locale, whatever the process's locale is.
struct InCLocale {
    locale_t previous = uselocale(CLocale());
    ~InCLocale() { uselocale(previous); }
    InCLocale() = default;
    InCLocale(const InCLocale&) = delete;
    InCLocale& operator=(const InCLocale&) = delete;
};

long double FromBits(const std::uint8_t* bytes)
{
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i) mantissa = (mantissa << 8) | bytes[i];
    const int signAndExponent = (bytes[8] << 8) | bytes[9];
    const int exponent = signAndExponent & 0x7FFF;
    if (exponent == 0x7FFF) return NAN;
    long double value = 0;
    if (exponent == 0) {
        value = std::ldexp(static_cast<long double>(mantissa & ~(std::uint64_t{1} << 63)), -16382 - 63);
    } else {
        value = std::ldexp(static_cast<long double>(mantissa | (std::uint64_t{1} << 63)), exponent - 16383 - 63);
    }
    return (signAndExponent & 0x8000) != 0 ? -value : value;
}

struct Rounded {
    std::string digits;   // significant digits without trailing zeros
    int exponent = 0;     // of the first digit
    long double value = 0;
};

// The value rounded to 15 significant digits, by printf, and that rounding read back by strtold.
Rounded RoundTo15Digits(long double value)
{
    InCLocale c;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14Le", value);
    Rounded rounded;
    rounded.value = std::strtold(buffer, nullptr);
    const char* p = buffer;
    if (*p == '-') ++p;
    for (; *p != 'e'; ++p)
        if (*p != '.') rounded.digits += *p;
    rounded.exponent = std::atoi(p + 1);
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0') rounded.digits.pop_back();
    return rounded;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

struct Shape {
    bool valid = false;
    bool negative = false;
    bool scientific = false;
    std::string digits; // significant digits, without leading and trailing zeros
    int exponent = 0;   // of the first significant digit
};

// Reads a text of the general format: "-"? then either an integer part
// without leading zeros, optionally the separator and a fraction not ending in
// '0'; or one non-zero digit, optionally the separator and a fraction not
// ending in '0', then 'E', '-'? and an exponent without leading zeros.
Shape ReadShape(std::string_view text, std::string_view separator)
{
    Shape shape;
    if (text.starts_with('-')) {
        shape.negative = true;
        text.remove_prefix(1);
    }
    std::string_view integer = text.substr(0, std::min(text.find(separator), text.find('E')));
    text.remove_prefix(integer.size());
    std::string_view fraction;
    if (text.starts_with(separator)) {
        text.remove_prefix(separator.size());
        fraction = text.substr(0, text.find('E'));
        text.remove_prefix(fraction.size());
        if (fraction.empty() || fraction.back() == '0') return shape;
    }
    for (const char ch : integer)
        if (!IsDigit(ch)) return shape;
    for (const char ch : fraction)
        if (!IsDigit(ch)) return shape;
    if (integer.empty() || (integer.size() > 1 && integer.front() == '0')) return shape;

    if (text.starts_with('E')) {
        text.remove_prefix(1);
        shape.scientific = true;
        const bool negativeExponent = text.starts_with('-');
        if (negativeExponent) text.remove_prefix(1);
        if (text.empty() || text.size() > 5 || text.front() == '0') return shape;
        for (const char ch : text)
            if (!IsDigit(ch)) return shape;
        if (integer.size() != 1 || integer == "0") return shape;
        shape.exponent = std::atoi(std::string(text).c_str()) * (negativeExponent ? -1 : 1);
        shape.digits = std::string(integer) + std::string(fraction);
    } else {
        if (!text.empty()) return shape;
        const std::string all = std::string(integer) + std::string(fraction);
        const auto lead = all.find_first_not_of('0');
        if (lead == std::string::npos) {
            shape.digits = "0";
        } else {
            shape.digits = all.substr(lead);
            shape.exponent = static_cast<int>(integer.size()) - 1 - static_cast<int>(lead);
        }
    }
    while (shape.digits.size() > 1 && shape.digits.back() == '0') shape.digits.pop_back();
    shape.valid = true;
    return shape;
}

void Check(long double value, std::string_view separator)
{
    const std::string text = gms::FormatNumber(value, separator);
    if (value == 0) {
        if (text != "0") Fail("FormatNumber wrote zero otherwise than \"0\"", text);
        return;
    }

    const Rounded rounded = RoundTo15Digits(value);
    const std::string expected = rounded.digits + " E" + std::to_string(rounded.exponent);
    const Shape shape = ReadShape(text, separator);
    if (!shape.valid) Fail("FormatNumber's text has not the general format's shape", text, expected);
    if (shape.negative != std::signbit(value)) Fail("FormatNumber's sign is wrong", text, expected);
    if (shape.digits != rounded.digits || shape.exponent != rounded.exponent)
        Fail("FormatNumber's digits are not the value's 15 rounded digits", text, expected);
    const bool fixed = rounded.exponent >= -4 && rounded.exponent < 15;
    if (shape.scientific == fixed) Fail("FormatNumber chose the wrong notation", text, expected);

    const auto back = gms::fuzz::Try<long double>([&] { return gms::ParseNumber(text, separator); });
    if (!back.ok) Fail("ParseNumber refused FormatNumber's text", text, back.message);
    // Below the normal range a rounded text may read back as zero.
    const bool underflows = back.value == 0 && std::fabs(rounded.value) < LDBL_MIN;
    if (back.value != rounded.value && !underflows) Fail("FormatNumber's text reads back as another value", text, expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static constexpr std::string_view separators[] = {",", ".", "٫", ","};
    const std::string_view separator = separators[data[0] & 3];
    long double value = 0;
    if ((data[0] & 4) == 0) {
        if (size < 11) return 0;
        value = FromBits(data + 1);
    } else {
        InCLocale c;
        const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
        value = std::strtold(text.c_str(), nullptr);
    }
    if (!std::isfinite(value)) return 0;
    Check(value, separator);
    return 0;
}
