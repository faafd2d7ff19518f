/*
 * Pins the text and parsing forms of the numeric helpers. It covers how single and double values
 * are written, with the leading zero dropped and exponent form for values too large or small. It
 * also checks that a single value's seven digits agree with exact rounding over a wide sample, and
 * how ParseNumber reads the number leading a text, including "&H" hexadecimal. The hex text
 * helpers and rounding of halves to even are tested too.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

TEST(NumberText, SingleAndDoublePrecisionForms) {
    struct Case {
        double value;
        bool single;
        const char* text;
    } cases[] = {
        {0.5, true, ".5"},          {-0.5, true, "-.5"},        {1e7, true, "1E+07"},
        {1234567, true, "1234567"}, {12345678, true, "1.234568E+07"},
        {200, true, "200"},         {0, true, "0"},             {0.47, true, ".47"},
        {10, true, "10"},           {-12.05, true, "-12.05"},   {558.333, true, "558.333"},
        {1.0 / 3, true, ".3333333"}, {0.0001, true, ".0001"},    {0.00001, true, "1E-05"},
        {2.5e-7, true, "2.5E-07"},  {0.1, false, ".1"},         {1.0 / 3, false, ".333333333333333"},
        {1e15, false, "1E+15"},     {123456789012345.0, false, "123456789012345"},
        {1e7, false, "10000000"},   {4095, true, "4095"},       {2500.9375, true, "2500.938"},
    };
    for (const Case& c : cases) {
        // The cast picks the single-precision overload, which writes 1e7 as 1E+07; the double form
        // writes the same value as 10000000.
        const QString got = c.single ? NumberText(static_cast<float>(c.value)) : NumberText(c.value);
        EXPECT_EQ(got.toStdString(), c.text) << c.value << (c.single ? " single" : " double");
    }
}

// A single-precision value's text holds its seven significant digits rounded as the exact binary value
// rounds: readings of two decimals, values at the edges of the plain form, ties, and bit patterns
// from the whole range.
TEST(NumberText, SevenDigitsRoundAsTheExactValue) {
    std::vector<float> values;
    // Every hundredth from -2000 to 2000.
    for (int i = -200000; i <= 200000; ++i) values.push_back(static_cast<float>(i / 100.0));
    for (float f : {1e-4f, 9.999999e-5f, 1e-4f * 1.0000001f, 9999999.0f, 9999999.5f, 1e7f, 0.125f, 0.0001234565f,
                    1234567.5f, 123456.75f, 0.1f, 0.3f, 65504.0f, 3.4028235e38f, 1.1754944e-38f, 1e-45f})
        values.push_back(f);
    // A fixed seed gives the same bit patterns on every run; infinities and NaNs among them are
    // skipped.
    std::mt19937 random(7140);
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(random());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    auto parse = [](const std::string& text) {
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    };
    for (float f : values) {
        char exact[64];
        // A float widens to double exactly, so scientific form with six decimals is its exact
        // value rounded to seven significant digits.
        const std::string expected(exact, std::to_chars(exact, exact + sizeof exact, static_cast<double>(f),
                                                        std::chars_format::scientific, 6).ptr);
        const std::string shown = NumberText(f).toStdString();
        // Both texts are compared as parsed numbers, so shorter forms such as .5 still match
        // 5.000000e-01.
        ASSERT_EQ(parse(shown), parse(expected)) << shown << " for " << expected;
    }
}

TEST(ParseNumber, LeadingNumberOfText) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12", 12},        {"  12.5abc", 12.5}, {"&H3D", 0x3D},     {"&h1f)", 0x1F},   {"&HXYZ", 0},
        {"1E3", 1000},     {"1.5e-2x", 0.015},  {"2E", 2},          {"-4.25", -4.25},  {"+7", 7},
        {".5", 0.5},       {"", 0},             {"abc", 0},         {"   ", 0},        {"-", 0},
        {"12 34", 12},     {"3.4.5", 3.4},      {"1e400", HUGE_VAL}, {"1e-400", 0},    {"&H", 0},
    };
    // Leading spaces are skipped, and reading stops where the number can no longer continue:
    // "3.4.5" gives 3.4 and "2E" gives 2. Text with no number, or "&H" with no hex digit after it,
    // gives 0.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(HexHelpers, TextForms) {
    EXPECT_EQ(HexText(0), "0");
    EXPECT_EQ(HexText(0x48), "48");
    EXPECT_EQ(HexText(5), "5");
    EXPECT_EQ(HexText(0xABC), "ABC");
    EXPECT_EQ(HexString(5), "0x05");
    EXPECT_EQ(HexString(0x3D), "0x3D");
    // Two digits are a minimum, not a cap: 300 keeps all three.
    EXPECT_EQ(HexString(300), "0x12C");
    EXPECT_EQ(HexString(0), "0x00");
    EXPECT_EQ(TwoDigitHex(0), "00");
    EXPECT_EQ(TwoDigitHex(0x0A), "0A");
    EXPECT_EQ(TwoDigitHex(0xFF), "FF");
}

TEST(RoundHalfEven, HalvesGoToEven) {
    struct Case {
        double x;
        int n;
        double r;
    } cases[] = {
        {2.125, 2, 2.12}, {2.375, 2, 2.38}, {0.5, 0, 0},      {1.5, 0, 2},       {2.5, 0, 2},
        {-2.5, 0, -2},    {12.004, 2, 12},  {558.3333, 3, 558.333}, {50.19607843, 2, 50.2}, {-1.25, 1, -1.2},
    };
    // 2.125 and 2.375 are exact in binary, so they are true ties. The first goes down to the even
    // 2.12 and the second goes up to 2.38; -2.5 likewise goes to -2.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundHalfEven(c.x, c.n), c.r) << c.x << " at " << c.n;
}
