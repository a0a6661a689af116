// Exact decimal texts: costs and coordinates read digit by digit and
// distances written digit by digit, never through binary floating point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gms {

// The value Units / 10^Decimals.
struct Decimal {
    std::int64_t Units = 0;
    int Decimals = 0;
};

// The most digits after the decimal mark that a cost or coordinate may have.
inline constexpr int MaxDecimals = 6;
// The largest magnitude, in units of the finest decimals of a file, of a cost
// or coordinate (so that sums along a path of 1000 vertices and differences
// of coordinates stay exact in 64 bits).
inline constexpr std::int64_t MaxDecimalUnits = 1'000'000'000'000'000;

// A decimal text: blanks around, an optional sign, digits with at most one
// decimal mark ("." or ","), at least one digit, at most MaxDecimals digits
// after the mark and at most 15 significant digits. Anything else (an
// exponent included) is no decimal.
[[nodiscard]] std::optional<Decimal> ParseDecimal(std::string_view text) noexcept;

// The value in units of 10^-decimals (decimals >= value.Decimals); no value
// when its magnitude would exceed MaxDecimalUnits.
[[nodiscard]] std::optional<std::int64_t> ScaledUnits(Decimal value, int decimals) noexcept;

// The text of digits / 10^decimals: `digits` the decimal digits of a
// non-negative integer, the decimal separator before the last `decimals`
// digits. With trimZeros the zeros at the end of the fraction are left out
// (and the separator with them when nothing remains), else exactly
// `decimals` digits follow it.
[[nodiscard]] std::string DecimalText(std::string_view digits, int decimals, std::string_view separator,
                                      bool trimZeros);

} // namespace gms
