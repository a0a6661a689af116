// Random tables of numbers for the tests, of a few kinds that stress the
// evaluation where it is delicate: ties (few distinct values), "-" cells,
// negative and fractional numbers, and extreme magnitudes.
#pragma once

#include "variable_table.h"

#include <random>

namespace gms::test_support {

enum class TableKind {
    ThreeValues,          // 0, 1, 2
    Quarters,             // -12.5 .. 12.5 in steps of 0.25
    SignedWithNoLinks,    // 30 % "-", else -1, 0, 1
    NearMinusBillion,     // 5 % "-", else within 0.05 of -10^9 in steps of 0.001
    FourValues,           // 0 .. 3
    FourValuesWithNoLinks,// 40 % "-", else 0 .. 3
    Eighths,              // -2.5 .. 2.5 in steps of 0.125
    MostlyNoLinks,        // 90 % "-", else 1
    // One draw of seven per cell:
    FewValues,            // 0, 1, 2
    NoLinks,              // 3 in 7 "-", else 0 .. 19
    NegativeFractional,   // -2.5, -0.1, 0, 0.1, 0.3, 1.25, -0.001 (0.1 is no double)
    ExactFractions,       // binary fractions -2.5 .. 3
    Extreme,              // 1e300, -1e300, 1e-300, 1e4000, 3, -1e-4000, 7e18
};

// The kind as the tests' messages name it.
inline const char* KindName(TableKind kind)
{
    switch (kind) {
    case TableKind::ThreeValues: return "three values";
    case TableKind::Quarters: return "quarters";
    case TableKind::SignedWithNoLinks: return "signed with \"-\"";
    case TableKind::NearMinusBillion: return "near -10^9";
    case TableKind::FourValues: return "four values";
    case TableKind::FourValuesWithNoLinks: return "four values with \"-\"";
    case TableKind::Eighths: return "eighths";
    case TableKind::MostlyNoLinks: return "mostly \"-\"";
    case TableKind::FewValues: return "few values";
    case TableKind::NoLinks: return "with \"-\"";
    case TableKind::NegativeFractional: return "negative and fractional";
    case TableKind::ExactFractions: return "negative binary fractions";
    case TableKind::Extreme: return "extreme magnitudes";
    }
    return "";
}

// A rows x columns table of the kind, drawn from rng.
inline ValueMatrix Generate(std::mt19937& rng, int rows, int columns, TableKind kind)
{
    ValueMatrix a(rows, columns);
    std::uniform_int_distribution<int> three(0, 2);
    std::uniform_int_distribution<int> four(0, 3);
    std::uniform_int_distribution<int> fifty(-50, 50);
    std::uniform_int_distribution<int> twenty(-20, 20);
    std::uniform_int_distribution<int> percent(0, 99);
    static const long double kFractional[] = {-2.5L, -0.1L, 0.0L, 0.1L, 0.3L, 1.25L, -1e-3L};
    static const long double kExact[] = {-2.5L, -0.75L, 0.0L, 0.5L, 1.25L, 3.0L, -1.0L};
    static const long double kExtreme[] = {1e300L, -1e300L, 1e-300L, 1e4000L, 3.0L, -1e-4000L, 7e18L};
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            long double v = 0;
            switch (kind) {
            case TableKind::ThreeValues: v = three(rng); break;
            case TableKind::Quarters: v = fifty(rng) / 4.0L; break;
            case TableKind::SignedWithNoLinks: v = percent(rng) < 30 ? NoLinkValue : three(rng) - 1; break;
            case TableKind::NearMinusBillion: v = percent(rng) < 5 ? NoLinkValue : fifty(rng) * 1e-3L - 1e9L; break;
            case TableKind::FourValues: v = four(rng); break;
            case TableKind::FourValuesWithNoLinks: v = percent(rng) < 40 ? NoLinkValue : four(rng); break;
            case TableKind::Eighths: v = twenty(rng) / 8.0L; break;
            case TableKind::MostlyNoLinks: v = percent(rng) < 90 ? NoLinkValue : 1; break;
            case TableKind::FewValues: v = rng() % 7 % 3; break;
            case TableKind::NoLinks: v = rng() % 7 < 3 ? NoLinkValue : static_cast<long double>(rng() % 20); break;
            case TableKind::NegativeFractional: v = kFractional[rng() % 7]; break;
            case TableKind::ExactFractions: v = kExact[rng() % 7]; break;
            case TableKind::Extreme: v = kExtreme[rng() % 7]; break;
            }
            a.Set(r, c, v);
        }
    return a;
}

} // namespace gms::test_support
