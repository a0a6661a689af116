/*
 * Converts between number texts and values independently of the process locale, with the decimal
 * separator passed in by the caller. Integer texts are accumulated digit by digit. Floating-point
 * texts are rewritten into a canonical form with '.' and then take either one exact arithmetic
 * step or std::from_chars. Formatting goes the other way: std::to_chars gives the rounded digits,
 * and their decimal exponent chooses the layout. Nothing is kept between calls except constants
 * and, on glibc, one "C" locale object.
 */
#include "number_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <system_error>

#if defined(__GLIBC__)
#include <locale.h>
#endif

namespace gms {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Integers of up to 19 digits (below 2^64) and powers of ten up to
// 10^kExactPowers are exact in the extended format (5^27 < 2^64); where long
// double is the double format, integers up to 2^53 and powers up to 10^22.
constexpr int kSignificandBits = std::numeric_limits<long double>::digits;
constexpr std::size_t kExactDigits = 19;
// With a significand of 64 bits or more every std::uint64_t is exact, so the limit is its largest
// value. The shift is evaluated only for narrower formats, as shifting by 64 or more would be
// undefined.
constexpr std::uint64_t kExactIntegers =
    kSignificandBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kSignificandBits);
constexpr int kExactPowers = kSignificandBits >= 64 ? 27 : kSignificandBits >= 53 ? 22 : 0;
// Holds 10^0 to 10^27, indexed by the exponent. Where kExactPowers is 22 the later entries may be
// rounded, so ParseNumber has to compare its scale with kExactPowers before it uses one.
constexpr auto kPowersOfTen = [] {
    std::array<long double, 28> powers{};
    long double power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// The nearest value of a canonical text below the normal range (a subnormal),
// where the standard conversion only reports that the range was left.
long double NearestSubnormal(const std::string& canonical)
{
#if defined(__GLIBC__)
    // Created once and kept for the life of the process. The canonical text has '.' as its mark,
    // which plain strtold would read by the current locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    if (c != nullptr) return strtold_l(canonical.c_str(), nullptr, c);
#endif
    // Without strtold_l the value underflows to a zero that keeps the sign of the text.
    return canonical.front() == '-' ? -0.0L : 0.0L;
}

[[noreturn]] void ThrowNotInteger(std::string_view text)
{
    throw ModelError("'" + std::string(text) + "' is not a valid integer value");
}

[[noreturn]] void ThrowNotNumber(std::string_view text)
{
    throw ModelError("'" + std::string(text) + "' is not a valid floating point value");
}

} // namespace

// Moves one index over blanks, sign, prefix and digits, and gives up at the first character that
// does not fit. ParseInteger only wraps this scan in an exception, so a change of grammar here
// reaches both.
std::optional<std::int32_t> TryParseInteger(std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t rest = text.size() - i;
    bool hex = false;
    // A prefix with nothing after it moves i to the end and is refused by the size check below. A
    // "0" without an x after it is left in place as a decimal digit.
    if (rest >= 1 && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (rest >= 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= text.size()) return std::nullopt;

    if (hex) {
        std::uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
            // Checking after each digit keeps value within 32 bits before the next multiplication,
            // so the 64-bit accumulator cannot wrap however long the text is. Leading zeros are
            // therefore harmless.
            if (value > 0xFFFFFFFFull) return std::nullopt;
        }
        // Hexadecimal digits are a 32-bit pattern, not a magnitude: "$FFFFFFFF" gives -1. A minus
        // sign negates modulo 2^32, so "-$FFFFFFFF" gives 1.
        auto bits = static_cast<std::uint32_t>(value);
        if (negative) bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    std::int64_t value = 0;
    // The negative side reaches one further: "-2147483648" is accepted and "2147483648" is not.
    // The negation below happens in 64 bits, where 2147483648 still fits.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t ParseInteger(std::string_view text)
{
    if (const auto value = TryParseInteger(text)) return *value;
    ThrowNotInteger(text);
}

// One pass fills canonical and, beside it, the digits as an integer and the position of the first
// nonzero digit. The steps after it go from cheap to general: zero, far out of range, one exact
// operation, then std::from_chars.
long double ParseNumber(std::string_view text, std::string_view decimalSeparator)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;

    // Canonical form for the locale-independent conversion: sign, digits, '.', digits, 'e', exponent.
    std::string canonical;
    canonical.reserve(n + 4);
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        // A plus sign is dropped because std::from_chars does not accept one.
        if (text[i] == '-') canonical += '-';
        ++i;
    }

    // Decimal position of the first significant digit, to tell overflow from underflow.
    std::int64_t leadingPosition = 0;
    bool seenSignificant = false;
    std::size_t mantissaDigits = 0;
    std::int64_t integerDigitsAfterLead = 0;
    std::int64_t fractionZerosBeforeLead = 0;

    // The digits as one integer while they fit, and how many follow the separator.
    std::uint64_t digitsValue = 0;
    std::int64_t fractionDigits = 0;
    const auto takeDigit = [&] {
        canonical += text[i];
        // Digits past the nineteenth are left out so that digitsValue cannot wrap. mantissaDigits
        // still counts them, leading zeros included, which sends such a text past the exact branch
        // below.
        if (mantissaDigits < kExactDigits) digitsValue = digitsValue * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++mantissaDigits;
        ++i;
    };
    while (i < n && IsDigit(text[i])) {
        if (text[i] != '0') seenSignificant = true;
        if (seenSignificant) ++integerDigitsAfterLead;
        takeDigit();
    }
    if (!decimalSeparator.empty() && text.substr(i, decimalSeparator.size()) == decimalSeparator) {
        i += decimalSeparator.size();
        canonical += '.';
        while (i < n && IsDigit(text[i])) {
            if (!seenSignificant) {
                if (text[i] != '0')
                    seenSignificant = true;
                else
                    ++fractionZerosBeforeLead;
            }
            ++fractionDigits;
            takeDigit();
        }
    }
    if (mantissaDigits == 0) ThrowNotNumber(text);

    std::int64_t exponent = 0;
    bool exponentHuge = false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        std::size_t exponentDigits = 0;
        while (i < n && IsDigit(text[i])) {
            // The cap keeps exponent far within 64 bits. A further digit only sets exponentHuge,
            // as the exponent's sign then decides between failure and zero.
            if (exponent < 1000000000) exponent = exponent * 10 + (text[i] - '0');
            else exponentHuge = true;
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0) ThrowNotNumber(text);
        if (negativeExponent) exponent = -exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) ThrowNotNumber(text);

    // Zero is settled before the range checks, so "0e99999" is 0 and not an overflow.
    if (!seenSignificant) return canonical.front() == '-' ? -0.0L : 0.0L;

    // "250" gives 3 and "0.0025" gives -2; with no exponent the values are thus about 10^2 and
    // 10^-3.
    leadingPosition = integerDigitsAfterLead > 0 ? integerDigitsAfterLead : -fractionZerosBeforeLead;
    const std::int64_t magnitude = leadingPosition + exponent; // value is about 10^(magnitude-1)
    // These bounds lie outside what long double holds even with a 15-bit exponent, so they settle
    // only the clear cases. Values nearer the limits are left to the conversion.
    if (magnitude > 5000 || (exponentHuge && exponent > 0)) ThrowNotNumber(text);
    if (magnitude < -5000 || (exponentHuge && exponent < 0)) return canonical.front() == '-' ? -0.0L : 0.0L;

    // Most table texts are short: an integer that the format holds exactly,
    // times or divided by a power of ten that it holds exactly, is one
    // correctly rounded operation.
    const std::int64_t scale = exponent - fractionDigits;
    if (mantissaDigits <= kExactDigits && digitsValue <= kExactIntegers && scale >= -kExactPowers
        && scale <= kExactPowers) {
        const auto digitsNumber = static_cast<long double>(digitsValue);
        const long double power = kPowersOfTen[static_cast<std::size_t>(scale < 0 ? -scale : scale)];
        // "12,5" arrives as 125 with scale -1 and becomes 125 / 10. A negative scale divides
        // because 10^-1 itself is not exact, and multiplying by it would round twice.
        const long double value = scale < 0 ? digitsNumber / power : digitsNumber * power;
        return canonical.front() == '-' ? -value : value;
    }

    canonical += 'e';
    canonical += std::to_string(exponent);

    long double value = 0;
    const char* first = canonical.data();
    const char* last = canonical.data() + canonical.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end != last) ThrowNotNumber(text);
    if (error == std::errc::result_out_of_range) {
        // The same error code covers both ends of the range; magnitude tells overflow from
        // underflow.
        if (magnitude > 0) ThrowNotNumber(text);
        return NearestSubnormal(canonical);
    }
    if (error != std::errc()) ThrowNotNumber(text);
    return value;
}

std::string FormatNumber(long double value, std::string_view decimalSeparator)
{
    // Negative zero compares equal as well, so it is written without a sign.
    if (value == 0) return "0";

    // 15 significant digits, correctly rounded: d.dddddddddddddde±x
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific, 14);
    std::string_view printed(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));

    std::string out;
    if (printed.front() == '-') {
        out += '-';
        printed.remove_prefix(1);
    }
    const std::size_t ePos = printed.find('e');
    std::string digits;
    for (char ch : printed.substr(0, ePos))
        if (IsDigit(ch)) digits += ch;
    const int exponent = std::atoi(std::string(printed.substr(ePos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // The exponent is that of the rounded digits: 999999999999999.9 rounds up to 1 with exponent
    // 15 and is written "1E15".
    if (exponent >= -4 && exponent < 15) {
        if (exponent >= 0) {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                out += digits;
                // 1200 arrives as "12" with exponent 3, which means four integer digits, so the
                // two zeros trimmed above are put back.
                out.append(integerDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, integerDigits);
                out += decimalSeparator;
                out += digits.substr(integerDigits);
            }
        } else {
            out += '0';
            out += decimalSeparator;
            // 0.00125 has exponent -3 and needs two zeros between the separator and "125".
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }

    out += digits.front();
    if (digits.size() > 1) {
        out += decimalSeparator;
        out += digits.substr(1);
    }
    out += 'E';
    if (exponent < 0) out += '-';
    out += std::to_string(exponent < 0 ? -exponent : exponent);
    return out;
}

std::string GroupDigits(std::string_view digits)
{
    const std::string_view sign = digits.substr(0, digits.starts_with('-') ? 1 : 0);
    const std::string_view body = digits.substr(sign.size());
    if (body.empty() || body.find_first_not_of("0123456789") != std::string_view::npos)
        throw std::invalid_argument("GroupDigits: not a decimal integer");
    if (body.size() <= 4) return std::string(digits);
    constexpr std::string_view noBreakSpace = "\u00A0";
    std::string grouped(sign);
    // The first group takes the remainder, 2 digits out of 8, or a full 3 when the length divides
    // evenly. A head of 0 would put a separator before the first digit.
    const std::size_t head = body.size() % 3 == 0 ? 3 : body.size() % 3;
    grouped += body.substr(0, head);
    for (std::size_t i = head; i < body.size(); i += 3) {
        grouped += noBreakSpace;
        grouped += body.substr(i, 3);
    }
    return grouped;
}

} // namespace gms
