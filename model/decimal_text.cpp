/*
 * Converts between decimal text and scaled integers without rounding. ParseDecimal yields units
 * with their own number of decimals, ScaledUnits brings such values to a common scale so they can
 * be compared or added as integers, and DecimalText puts the separator back into a string of
 * digits.
 */
#include "decimal_text.h"

namespace gms {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::optional<Decimal> ParseDecimal(std::string_view text) noexcept
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    Decimal value;
    bool mark = false;
    int digits = 0;
    int significant = 0;
    for (const char c : text) {
        if (c == '.' || c == ',') {
            if (mark) return std::nullopt;
            mark = true;
            continue;
        }
        if (!IsDigit(c)) return std::nullopt;
        ++digits;
        // Trailing zeros count as decimals too: "-12,50" becomes -1250 units with 2 decimals.
        if (mark && ++value.Decimals > MaxDecimals) return std::nullopt;
        // Leading zeros are not significant, so "0.000001" uses one digit of the 15. The limit
        // keeps Units below 10^15, so the multiplication cannot overflow.
        if (significant > 0 || c != '0') {
            if (++significant > 15) return std::nullopt;
        }
        value.Units = value.Units * 10 + (c - '0');
    }
    if (digits == 0) return std::nullopt;
    if (negative) value.Units = -value.Units;
    return value;
}

std::optional<std::int64_t> ScaledUnits(Decimal value, int decimals) noexcept
{
    std::int64_t units = value.Units;
    for (int d = value.Decimals; d < decimals; ++d) {
        // Tested before multiplying, so units never leaves the permitted range on the way.
        if (units > MaxDecimalUnits / 10 || units < -MaxDecimalUnits / 10) return std::nullopt;
        units *= 10;
    }
    if (units > MaxDecimalUnits || units < -MaxDecimalUnits) return std::nullopt;
    return units;
}

std::string DecimalText(std::string_view digits, int decimals, std::string_view separator, bool trimZeros)
{
    if (decimals <= 0) return std::string(digits);
    const auto size = static_cast<std::size_t>(decimals);
    std::string whole;
    std::string fraction;
    if (digits.size() > size) {
        whole = digits.substr(0, digits.size() - size);
        fraction = digits.substr(digits.size() - size);
    } else {
        // Pads on the left when the digits do not reach past the separator: "5" with 3 decimals
        // gives "0", the separator and "005".
        whole = "0";
        fraction = std::string(size - digits.size(), '0').append(digits);
    }
    if (trimZeros) {
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    }
    if (fraction.empty()) return whole;
    return whole.append(separator).append(fraction);
}

} // namespace gms
