#include "screen/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace astable {
namespace {

struct PrintCase {
    float value;
    const char* text;
};

TEST(NumericPrintForm, MatchesTheConsoleForm) {
    const PrintCase cases[] = {
        {0.0f, " 0 "},
        {-0.0f, " 0 "},
        {-2.5f, "-2.5 "},
        {0.5f, " .5 "},
        {1.0f / 3.0f, " .3333333 "},
        {1000000.0f, " 1000000 "},
        {10000000.0f, " 1E+07 "},
        {12345678.0f, " 1.234568E+07 "},
        {0.0000012f, " .0000012 "},
        {1.5e-07f, " 1.5E-07 "},
        {4.7e-09f, " 4.7E-09 "},
        {0.19f, " .19 "},         // .1899999976... rounds up at the 8th digit
        {14999.999f, " 15000 "},  // 14999.9990234375: seven digits round up
        {4750.0005f, " 4750 "},   // 4750.00048828125
        {9999999.0f, " 9999999 "},
        {99999995.0f, " 9.999999E+07 "},  // held as 99999992
        {1e-07f, " .0000001 "},
        {-42.0f, "-42 "},
        {1.024f, " 1.024 "},
        {0.9285714f, " .9285714 "},
        {1234567.5f, " 1234568 "},  // an exact tie rounds up
        {1234566.5f, " 1234567 "},
        {9999999.5f, " 1E+07 "},  // the carry reaches a new digit
        {1e-45f, " 1.401298E-45 "},
        {std::numeric_limits<float>::max(), " 3.402823E+38 "},
        {100.0f, " 100 "},
        {0.001f, " .001 "},
    };
    for (const PrintCase& c : cases) {
        EXPECT_EQ(numericPrintForm(c.value), c.text) << "value " << c.value;
    }
}

TEST(QuotedNumber, IsThePrintFormWithoutItsBlanks) {
    EXPECT_EQ(quotedNumber(0.5f), ".5");
    EXPECT_EQ(quotedNumber(-2.5f), "-2.5");
    EXPECT_EQ(quotedNumber(1e7f), "1E+07");
}

TEST(NumericPrintForm, NamesNanAndInfinities) {
    EXPECT_EQ(numericPrintForm(std::numeric_limits<float>::quiet_NaN()), " NaN ");
    EXPECT_EQ(numericPrintForm(std::numeric_limits<float>::infinity()), " Inf ");
    EXPECT_EQ(numericPrintForm(-std::numeric_limits<float>::infinity()), "-Inf ");
}

struct NumberCase {
    const char* text;
    double value;
};

TEST(ToNumber, ReadsTheLeadingNumber) {
    const NumberCase cases[] = {
        {"2abc", 2},
        {"1 2", 12},
        {"1e3", 1000},
        {"-.5", -0.5},
        {"abc", 0},
        {"", 0},
        {" 1", 1},
        {"1.0", 1},
        {"+1", 1},
        {"1abc", 1},
        {"3x", 3},
        {"1.5", 1.5},
        {"1.2.3", 1.2},
        {"1D2", 100},
        {"1d-2", 0.01},
        {"1E+2", 100},
        {"1e", 1},
        {"1e+", 1},
        {"E5", 0},
        {".", 0},
        {"- 4 . 5", -4.5},
        {"&H1F", 31},
        {"&hff", 255},
        {"&O17", 15},
        {"&o17", 15},
        {"&17", 15},
        {"&18", 1},
        {"&", 0},
        {"&X1", 0},
        {"& H 10", 16},
        {"&HFFFFFFFF", 4294967295.0},
        {"&H", 0},
        {"-&H10", 0},
        {"m", 0},
        {"36000001", 36000001},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(toNumber(c.text), c.value) << "text \"" << c.text << "\"";
    }
}

TEST(IgnoredTextStart, IsWhereToNumberStopsReading) {
    constexpr std::size_t all = std::string_view::npos;
    const struct {
        std::string_view text;
        std::size_t start;
    } cases[] = {
        {"1000", all}, {" 1 0 0 0 ", all}, {"1,000", 1}, {"1 ,000", 2}, {"2abc", 1},
        {"abc", 0},    {"", all},          {"   ", all}, {"1e", 1},     {"1e+", 1},
        {"1e3x", 3},   {"1.2.3", 3},       {"-x", 0},    {"&H1G", 3},   {"& H 1 G", 6},
        {"&18", 2},    {"&X1", 0},         {"&H", all},  {"1 kHz", 2},  {"- 4 . 5", all},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ignoredTextStart(c.text), c.start) << "text \"" << c.text << "\"";
    }
}

TEST(ToNumber, GivesInfinityBeyondADouble) {
    EXPECT_EQ(toNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(toNumber("-1e99999999999999999999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(toNumber("1e-400"), 0.0);
    EXPECT_EQ(toNumber("&H" + std::string(300, 'F')), std::numeric_limits<double>::infinity());
}

TEST(ToSingle, RoundsToNearestAndSaturatesToInfinity) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(toSingle(36000001.0), 36000000.0f);
    EXPECT_EQ(toSingle(0.19), 0.19f);
    EXPECT_EQ(toSingle(1e39), inf);
    EXPECT_EQ(toSingle(-1e39), -inf);
    EXPECT_EQ(toSingle(0x1.fffffefp127), largest);  // still rounds down to the largest single
    EXPECT_EQ(toSingle(0x1.ffffffp127), inf);       // the halfway point rounds to even: infinity
    EXPECT_EQ(toSingle(-0x1.fffffefp127), -largest);
    EXPECT_TRUE(std::isnan(toSingle(std::nan(""))));
    EXPECT_EQ(toSingle(1e-50), 0.0f);
}

}  // namespace
}  // namespace astable
