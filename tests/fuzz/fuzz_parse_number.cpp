// Number texts: which texts the model accepts, checked against a separate
// reading of the grammar, and every accepted value checked exactly: it must
// be the long double nearest to the decimal value (ties to even), compared
// with big integers, with no floating-point conversion involved.
//
// Input: the first byte chooses the decimal separator ('.' gives ".", 0xD9
// gives the Arabic "٫", anything else ","), the rest is the text.
#include "big_number.h"
#include "fuzz_support.h"
#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using gms::fuzz::BigNumber;
using gms::fuzz::CompareDecimalWithBinary;
using gms::fuzz::Fail;

// Binary exponents of the x87 extended format.
constexpr std::int64_t kLeastNormalExponent = -16382;   // LDBL_MIN = 2^-16382
constexpr std::int64_t kLeastSubnormalExponent = -16445; // the smallest subnormal, 2^-16445
constexpr std::int64_t kOverflowExponent = 16319;       // (2^65 - 1) * 2^16319 = LDBL_MAX + half an ulp

struct DecimalText {
    bool valid = false;
    bool negative = false;
    std::string digits;      // significant digits, no leading or trailing zero; empty for zero
    std::int64_t power = 0;  // the value is digits * 10^power
    bool exponentHuge = false;
    bool exponentNegative = false;
};

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

DecimalText ReadDecimal(std::string_view text, std::string_view separator)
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

std::string Describe(long double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", value);
    return buffer;
}

void Check(std::string_view text, std::string_view separator)
{
    const DecimalText decimal = ReadDecimal(text, separator);
    const auto got = gms::fuzz::Try<long double>([&] { return gms::ParseNumber(text, separator); });
    const std::string refusal = gms::fuzz::RefusalMessage(text, "floating point");

    if (!decimal.valid) {
        if (got.ok) Fail("ParseNumber accepted a text outside the grammar", text, Describe(got.value));
        if (got.message != refusal) Fail("ParseNumber's message differs", text, got.message);
        return;
    }
    if (decimal.digits.empty()) {
        if (!got.ok || got.value != 0) Fail("ParseNumber did not give zero for a zero text", text, got.message);
        return;
    }

    // The value lies in [10^(magnitude - 1), 10^magnitude).
    const std::int64_t magnitude = static_cast<std::int64_t>(decimal.digits.size()) + decimal.power;
    const bool surelyOverflows = (decimal.exponentHuge && !decimal.exponentNegative) || magnitude > 4933;
    const bool surelyTiny = (decimal.exponentHuge && decimal.exponentNegative) || magnitude < -4951;

    BigNumber digits;
    if (!surelyOverflows && !surelyTiny) digits = BigNumber::FromDigits(decimal.digits);
    auto compareWith = [&](const BigNumber& c, std::int64_t e2) {
        return CompareDecimalWithBinary(digits, decimal.power, c, e2);
    };

    BigNumber overflowMantissa(~std::uint64_t{0});
    overflowMantissa.ShiftLeft(1);
    overflowMantissa.MultiplyAdd(1, 1); // 2^65 - 1
    const bool overflows = surelyOverflows || (!surelyTiny && compareWith(overflowMantissa, kOverflowExponent) >= 0);
    if (overflows) {
        if (got.ok) Fail("ParseNumber accepted a value beyond the long double range", text, Describe(got.value));
        if (got.message != refusal) Fail("ParseNumber's message differs", text, got.message);
        return;
    }
    if (!got.ok) Fail("ParseNumber refused a number text", text, got.message);

    const bool belowNormal = surelyTiny || compareWith(BigNumber(1), kLeastNormalExponent) < 0;
    if (got.value == 0) {
        if (!belowNormal) Fail("ParseNumber gave zero for a value in the normal range", text);
        return;
    }
    if (surelyTiny) Fail("ParseNumber did not give zero for a value below every subnormal", text, Describe(got.value));
    if (!std::isfinite(got.value)) Fail("ParseNumber gave no finite value", text, Describe(got.value));
    if (std::signbit(got.value) != decimal.negative) Fail("ParseNumber gave the wrong sign", text, Describe(got.value));

    // |value| = mantissa * 2^q with a 64-bit mantissa; the ulp there is 2^u.
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(got.value), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const std::int64_t q = exponent - 64;
    const std::int64_t u = std::max(q, kLeastSubnormalExponent);
    const auto dropped = static_cast<unsigned>(u - q);
    if (dropped > 63 || (mantissa & ((std::uint64_t{1} << dropped) - 1)) != 0)
        Fail("ParseNumber gave a value that is no long double", text, Describe(got.value));
    const std::uint64_t units = mantissa >> dropped; // |value| = units * 2^u
    const bool even = units % 2 == 0;
    // Below a normal power of two the neighbour is only half an ulp away.
    const bool narrowBelow = units == (std::uint64_t{1} << 63) && q - 1 >= kLeastSubnormalExponent;

    BigNumber upper(units); // (2 units + 1) * 2^(u - 1)
    upper.MultiplyAdd(2, 1);
    BigNumber lower(units - 1); // (2 units - 1) * 2^(u - 1), or (4 units - 1) * 2^(u - 2)
    lower.MultiplyAdd(narrowBelow ? 4 : 2, narrowBelow ? 3 : 1);
    const int aboveUpper = compareWith(upper, u - 1);
    const int aboveLower = compareWith(lower, narrowBelow ? u - 2 : u - 1);
    const bool nearest = (aboveUpper < 0 || (aboveUpper == 0 && even)) && (aboveLower > 0 || (aboveLower == 0 && even));
    if (!nearest) Fail("ParseNumber's value is not the nearest long double", text, Describe(got.value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    std::string_view separator = ",";
    if (data[0] == '.') separator = ".";
    else if (data[0] == 0xD9) separator = "٫";
    Check(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), separator);
    return 0;
}
