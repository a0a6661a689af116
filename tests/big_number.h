// A small unsigned big integer for the exact checks of number texts:
// enough to compare a decimal value d * 10^e with a binary one c * 2^f.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gms::testing {

// Holds a magnitude as 32-bit limbs and compares two numbers exactly, with no rounding. Values are
// built from an integer or from digits, then scaled in place by MultiplyAdd, powers of 5 and
// shifts. Zero is the empty vector and the top limb is never 0, so Compare may let the limb counts
// decide first.
class BigNumber {
public:
    BigNumber() = default;
    explicit BigNumber(std::uint64_t value)
    {
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }

    // The decimal digits as an integer.
    static BigNumber FromDigits(std::string_view digits)
    {
        // Digits must be '0' to '9', as nothing checks them; leading zeros add no limb, and an
        // empty text gives zero.
        BigNumber result;
        for (const char ch : digits) {
            result.MultiplyAdd(10, static_cast<std::uint32_t>(ch - '0'));
        }
        return result;
    }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend)
    {
        std::uint64_t carry = addend;
        for (auto& limb : limbs_) {
            // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is below 2^64, and the carry again fits
            // 32 bits.
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
        // A factor of 0 leaves zero limbs behind.
        Trim();
    }

    void MultiplyByPowerOf5(std::int64_t exponent)
    {
        // The largest power of 5 that fits a 32-bit factor.
        constexpr std::uint32_t fiveTo13 = 1220703125u;
        for (; exponent >= 13; exponent -= 13) MultiplyAdd(fiveTo13, 0);
        for (; exponent > 0; --exponent) MultiplyAdd(5, 0);
    }

    void ShiftLeft(std::int64_t bits)
    {
        // Zero must stay without limbs; the insert below would give it some.
        if (limbs_.empty() || bits <= 0) return;
        const auto whole = static_cast<std::size_t>(bits / 32);
        const auto part = static_cast<unsigned>(bits % 32);
        // With part 0 the carry would need a shift by 32, which is undefined for a 32-bit limb.
        if (part != 0) {
            std::uint32_t carry = 0;
            for (auto& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), whole, 0u);
    }

    [[nodiscard]] bool IsZero() const noexcept { return limbs_.empty(); }

    friend int Compare(const BigNumber& a, const BigNumber& b)
    {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

private:
    void Trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_; // least significant first
};

// The sign of d * 10^e10 - c * 2^e2.
inline int CompareDecimalWithBinary(const BigNumber& d, std::int64_t e10, const BigNumber& c, std::int64_t e2)
{
    BigNumber left = d;
    BigNumber right = c;
    // As 10^e = 5^e * 2^e, a negative power moves to the other side as a factor: 5 * 10^-1 against
    // 1 * 2^-1 becomes 5 against 1 * 5 with shift 0, hence equal.
    if (e10 >= 0) left.MultiplyByPowerOf5(e10);
    else right.MultiplyByPowerOf5(-e10);
    const std::int64_t shift = e10 - e2; // the powers of two that are left
    if (shift >= 0) left.ShiftLeft(shift);
    else right.ShiftLeft(-shift);
    return Compare(left, right);
}

} // namespace gms::testing
