/*
 * Checks the conversions between text and numbers: integers and long doubles are parsed, numbers
 * are written with up to 15 significant digits, error messages get their full stop, and long digit
 * strings are grouped. The tests share no state; they mostly walk tables of cases, with the text
 * as trace so that a failure shows its input. Refused input goes through ErrorOf, which runs the
 * call and hands back the message to compare. Parsing is also compared with std::from_chars on
 * fixed and generated texts. The extreme values assume the 80-bit extended long double.
 */
#include "number_text.h"

#include "error_of.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

using namespace gms;

namespace {

struct IntegerCase {
    const char* text;
    std::int32_t value;
};

TEST(ParseInteger, AcceptsTheIntegerGrammar)
{
    // Decimal texts must fit the signed range, but hexadecimal ones fill a 32-bit pattern, so
    // $FFFFFFFF is -1. A sign is applied after the hex digits are read, and leading zeros don't
    // count towards their limit. The lowest value is written as a subtraction because 2147483648
    // doesn't fit a 32-bit int.
    const IntegerCase cases[] = {
        {"5", 5},           {"  42", 42},          {"+7", 7},            {"-7", -7},
        {"007", 7},         {"0", 0},              {"-0", 0},            {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},          {"$1F", 31},          {"x10", 16},
        {"X10", 16},        {"0x10", 16},          {"0XfF", 255},        {"-$10", -16},
        {"$FFFFFFFF", -1},  {"$7FFFFFFF", 2147483647},                   {"$000000001", 1},
        {"  -0x1", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInteger(c.text), c.value);
        // Comparing the optional with a plain value also fails when it is empty.
        EXPECT_EQ(TryParseInteger(c.text), c.value);
    }
}

TEST(ParseInteger, RejectsEverythingElseWithTheTextAsTyped)
{
    // Spaces are accepted in front but not behind or after a sign, and a tab nowhere. The limits
    // are missed by one: 2147483648 and -2147483649 in decimal, and $100000000, which needs 33
    // bits. Digits of other scripts are refused.
    const char* cases[] = {"", " ", "5 ", "abc", "1.5", "1e3", "2147483648", "-2147483649", "+", "-",
                           "$", "0x", "$100000000", "- 5", "5a", "\t5", "٣", "$G", "++1", "1,0"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ErrorOf([&] { (void)ParseInteger(text); }),
                  std::string("'") + text + "' is not a valid integer value");
        EXPECT_EQ(TryParseInteger(text), std::nullopt);
    }
}

struct NumberCase {
    const char* text;
    // A string rather than a character, since a separator can take several bytes in UTF-8, as the
    // Arabic one below does.
    const char* separator;
    long double value;
};

TEST(ParseNumber, AcceptsTheNumberGrammarWithTheGivenSeparator)
{
    // Digits may be absent on one side of the separator but not on both. A value too small to
    // represent, such as 1e-6000, becomes 0, whereas one too large is refused in the rejection
    // test.
    const NumberCase cases[] = {
        {"7", ",", 7.0L},          {"  7  ", ",", 7.0L},   {"-2,5", ",", -2.5L},    {"+2,5", ",", 2.5L},
        {",5", ",", 0.5L},         {"5,", ",", 5.0L},      {"1E3", ",", 1000.0L},   {"1e-3", ",", 0.001L},
        {"2,5E+2", ",", 250.0L},   {"2.5", ".", 2.5L},     {".5", ".", 0.5L},       {"0", ".", 0.0L},
        {"999999999", ",", 999999999.0L},                  {"1e-6000", ",", 0.0L},  {"007,50", ",", 7.5L},
        {"0,1", ",", 0.1L},        {"1٫5", "٫", 1.5L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNumber(c.text, c.separator), c.value);
    }
}

TEST(ParseNumber, IsCorrectlyRoundedToExtendedPrecision)
{
    // 0.1 is not representable; the parsed value must be the nearest long double.
    EXPECT_EQ(ParseNumber("0,1", ","), 0.1L);
    // This integer takes 57 bits, more than the 53 of a double, so parsing through a double would
    // change it.
    EXPECT_EQ(ParseNumber("123456789012345678", ","), 123456789012345678.0L);
    // The text is a rounded form of the largest finite value and must not be taken for an
    // overflow.
    EXPECT_EQ(ParseNumber("1,18973149535723176502e+4932", ","), std::numeric_limits<long double>::max());
    // Below the normal range the nearest subnormal, not zero.
    EXPECT_EQ(ParseNumber("1e-4940", ","), 1e-4940L);
    EXPECT_EQ(ParseNumber("-3,6451995318824746025e-4951", ","), -std::numeric_limits<long double>::denorm_min());
}

TEST(ParseNumber, ShortTextsAgreeWithTheLibrarysConversion)
{
    // Texts of up to about twenty digits and small exponents, where a value
    // is one exact integer scaled by an exact power of ten, against the
    // standard library's conversion of the same text. Around the limits of
    // that shortcut too: 19 and 20 digits, powers 10^27 and 10^28, 2^64.
    const auto library = [](std::string text) {
        // from_chars knows only the point as decimal mark. The text was passed by value, so the
        // caller's copy keeps its comma for ParseNumber.
        for (char& ch : text)
            if (ch == ',') ch = '.';
        long double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(error, std::errc()) << text;
        // from_chars stops at the first character it can't use without reporting an error, so the
        // end is checked to prove that the whole text was converted.
        EXPECT_EQ(end, text.data() + text.size()) << text;
        return value;
    };
    // 10^27 is the last power of ten that is exact in a 64-bit significand: 5^27 is about 7.5E18
    // and fits, while 5^28, about 3.7E19, exceeds 2^64.
    std::vector<std::string> texts = {
        "0,3", "2,675", "1e27", "1e28", "1e-27", "1e-28", "9999999999999999999", "99999999999999999999",
        "18446744073709551615", "18446744073709551616", "1234567890123456789e-27", "1234567890123456789e-28",
        "123456789012345678,9", "0,0000000000000000001", "-7,123456789012345678e5", "9007199254740993",
        "4,35", "1,15", "8,589973e-10", "-0,000123",
    };
    // The fixed seed, and remainders instead of library distributions, give the same texts on
    // every run and platform.
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 21);
        // Only a minus is generated, as from_chars doesn't accept a leading plus.
        std::string text = random() % 4 == 0 ? "-" : "";
        // The position runs from 0 to digits, and both ends mean no separator: 0 is excluded by d
        // > 0, and digits is never reached by the loop.
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) text += ',';
            text += static_cast<char>('0' + random() % 10);
        }
        // The exponent lies between -30 and 30, which covers both sides of the limit at 27.
        if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const long double expected = library(text);
        const long double parsed = ParseNumber(text, ",");
        EXPECT_EQ(parsed, expected);
        // Zero and negative zero compare equal, so the sign needs its own check for texts such as
        // "-0".
        EXPECT_EQ(std::signbit(parsed), std::signbit(expected));
    }
}

TEST(ParseNumber, RejectsEverythingElseWithTheTextAsTyped)
{
    // The value is unused here, so 0 merely fills the field. "2.5" and "2,5" are refused only
    // because the other separator was given.
    const NumberCase cases[] = {
        {"", ",", 0}, {" ", ",", 0},  {"-", ",", 0},   {"- 5", ",", 0},  {"5 -", ",", 0},   {",", ",", 0},
        {"2.5", ",", 0}, {"2,5", ".", 0}, {"1 000", ",", 0}, {"1E", ",", 0}, {"1E+", ",", 0}, {"E5", ",", 0},
        {"abc", ",", 0}, {"nan", ",", 0}, {"inf", ",", 0},   {"1e99999", ",", 0}, {"0x10", ",", 0},
        {"1,5,", ",", 0}, {"\t1", ",", 0}, {"1e5000000000000", ",", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ErrorOf([&] { (void)ParseNumber(c.text, c.separator); }),
                  std::string("'") + c.text + "' is not a valid floating point value");
    }
}

struct FormatCase {
    long double value;
    const char* separator;
    const char* text;
};

TEST(FormatNumber, WritesTheGeneralFormatWith15Digits)
{
    // Plain notation holds from 0.0001 up to 15 integer digits; outside that an exponent is
    // written without plus or padding. The choice follows rounding: 9999999999999999 has 16
    // digits, rounds to 10^16 and becomes 1E16. Negative zero loses its sign.
    const FormatCase cases[] = {
        {7.0L, ",", "7"},
        {999999999.0L, ",", "999999999"},
        {-2.5L, ",", "-2,5"},
        {2.5L, ".", "2.5"},
        {0.0L, ",", "0"},
        {-0.0L, ",", "0"},
        {0.1L, ",", "0,1"},
        {0.0001L, ",", "0,0001"},
        {0.00001L, ",", "1E-5"},
        {0.000012345L, ",", "1,2345E-5"},
        {1e15L, ",", "1E15"},
        {1.5e15L, ",", "1,5E15"},
        {-2e20L, ",", "-2E20"},
        {999999999999999.0L, ",", "999999999999999"},
        {9999999999999999.0L, ",", "1E16"},
        {123456789.123456789L, ",", "123456789,123457"},
        {1.0L / 3.0L, ",", "0,333333333333333"},
        {2.0L / 3.0L, ",", "0,666666666666667"},
        {100.0L, ",", "100"},
        {1e-300L, ",", "1E-300"},
        {123.456e100L, ",", "1,23456E102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatNumber(c.value, c.separator), c.text);
    }
}

TEST(MessageForErrorBox, AppendsAFullStopAfterLettersDigitsAndCyrillic)
{
    // A closing quote, bracket or full stop ends the message as it is, and empty text stays empty.
    // A slash does get a stop, so the rule isn't limited to letters and digits.
    EXPECT_EQ(MessageForErrorBox("'a' is not a valid integer value"), "'a' is not a valid integer value.");
    EXPECT_EQ(MessageForErrorBox("от 1 до 35"), "от 1 до 35.");
    EXPECT_EQ(MessageForErrorBox("строк"), "строк.");
    EXPECT_EQ(MessageForErrorBox("Done."), "Done.");
    EXPECT_EQ(MessageForErrorBox("(шаг 3)"), "(шаг 3)");
    EXPECT_EQ(MessageForErrorBox("'x'"), "'x'");
    EXPECT_EQ(MessageForErrorBox("a/"), "a/.");
    EXPECT_EQ(MessageForErrorBox(""), "");
}

} // namespace

TEST(GroupDigits, GroupsThreesFromTheRightBeyondFourDigits)
{
    const std::string s = "\u00A0"; // no-break space
    // The sign doesn't count as a digit: -1000 has four and stays whole, while 10000 has five and
    // splits into 10 and 000. The input is text, so its length isn't bound to an integer type.
    const std::pair<const char*, std::string> cases[] = {
        {"0", "0"},
        {"7", "7"},
        {"1000", "1000"},
        {"-1000", "-1000"},
        {"10000", "10" + s + "000"},
        {"29999", "29" + s + "999"},
        {"100000", "100" + s + "000"},
        {"26693103", "26" + s + "693" + s + "103"},
        {"-1234567", "-1" + s + "234" + s + "567"},
        // Beyond 64 bits: C(1000, 10), as a big integer writes it.
        {"263409560461970212832400", "263" + s + "409" + s + "560" + s + "461" + s + "970" + s + "212" + s + "832" + s + "400"},
    };
    for (const auto& [digits, grouped] : cases) EXPECT_EQ(gms::GroupDigits(digits), grouped) << digits;
    // Anything but an optional single minus followed by digits throws, including a text that is
    // already grouped with a space.
    for (const char* bad : {"", "-", "12a", " 12", "1 000", "+5", "1.5", "--1"})
        EXPECT_THROW((void)gms::GroupDigits(bad), std::invalid_argument) << bad;
}
