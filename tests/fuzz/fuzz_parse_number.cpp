// Number texts: which texts the model accepts, checked against a separate
// reading of the grammar, and every accepted value checked exactly: it must
// be the long double nearest to the decimal value (ties to even), compared
// with big integers, with no floating-point conversion involved.
//
// Input: the first byte chooses the decimal separator ('.' gives ".", 0xD9
// gives the Arabic "٫", anything else ","), the rest is the text.
#include "fuzz_support.h"
#include "number_text.h"
#include "text_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using gms::fuzz::Fail;
using gms::testing::BigNumber;
using gms::testing::CompareDecimalWithBinary;
using gms::testing::DecimalText;
using gms::testing::kLeastNormalExponent;
using gms::testing::kLeastSubnormalExponent;

std::string Describe(long double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", value);
    return buffer;
}

void Check(std::string_view text, std::string_view separator)
{
    const DecimalText decimal = gms::testing::ReadDecimal(text, separator);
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

    const bool surelyTiny = decimal.SurelyTiny();

    BigNumber digits;
    if (!decimal.SurelyOverflows() && !surelyTiny) digits = BigNumber::FromDigits(decimal.digits);
    auto compareWith = [&](const BigNumber& c, std::int64_t e2) {
        return CompareDecimalWithBinary(digits, decimal.power, c, e2);
    };

    if (gms::testing::BeyondLongDouble(decimal)) {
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
