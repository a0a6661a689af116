// Number texts of the program: integer and floating-point conversion with an
// explicit decimal separator, and the general number format.
#pragma once

#include "model_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gms {

// Integer text: optional leading blanks, an optional sign, then either decimal
// digits within the signed 32-bit range or up to 32 bits of hexadecimal digits
// after "$", "x", "X", "0x" or "0X". Anything else (trailing blanks included)
// throws ModelError("'<text>' is not a valid integer value").
[[nodiscard]] std::int32_t ParseInteger(std::string_view text);
// The same grammar for callers that only ask whether the text is an integer.
[[nodiscard]] std::optional<std::int32_t> TryParseInteger(std::string_view text) noexcept;

// Number text: optional blanks around, an optional sign, digits with the
// given decimal separator as the only decimal mark (digits on either side may
// be missing, at least one digit overall), an optional exponent after "E" or
// "e" with an optional sign and digits. The value is correctly rounded to
// long double. Failures (and values beyond the long double range) throw
// ModelError("'<text>' is not a valid floating point value").
[[nodiscard]] long double ParseNumber(std::string_view text, std::string_view decimalSeparator);

// The general format with 15 significant digits: no trailing zeros, no
// separator for whole numbers, fixed notation for magnitudes in [1E-4, 1E15),
// scientific otherwise ("1E-5", "1,5E15", "-2E20").
[[nodiscard]] std::string FormatNumber(long double value, std::string_view decimalSeparator);

// A whole number's decimal digits ("26693103", a minus sign allowed before
// them) in groups of three from the right, joined by no-break spaces, as
// Russian texts write numbers: "26 693 103". Four digits stay together
// ("1000"). Takes the digits as text so that numbers of any size (a big
// integer's decimal text) are written alike. Throws std::invalid_argument
// for a text that is not such a digit string.
[[nodiscard]] std::string GroupDigits(std::string_view digits);

} // namespace gms
