#include "common/engineering.h"

#include <string>

#include <gtest/gtest.h>

namespace astable {
namespace {

TEST(ReadEngineering, ScalesByThePrefixAndTakesTheNamedUnit) {
    const struct {
        const char* text;
        Unit unit;
        double value;
    } cases[] = {
        {"1000", Unit::none, 1000},      {"4.7k", Unit::none, 4700},
        {"4K7", Unit::none, 4700},       {"4k7", Unit::ohm, 4700},
        {"4.7kOhm", Unit::ohm, 4700},    {"4.7k\u03a9", Unit::ohm, 4700},
        {"470", Unit::ohm, 470},         {"150n", Unit::farad, 150e-9},
        {"10nF", Unit::farad, 10e-9},    {"22pF", Unit::farad, 22e-12},
        {"1u", Unit::farad, 1e-6},       {"1\u00b5F", Unit::farad, 1e-6},
        {"1\u03bcF", Unit::farad, 1e-6}, {"2m2", Unit::none, 2.2e-3},
        {"1kHz", Unit::hertz, 1000},     {"1MHz", Unit::hertz, 1e6},
        {"2G", Unit::hertz, 2e9},        {"50Hz", Unit::hertz, 50},
        {"15V", Unit::volt, 15},         {"-15", Unit::volt, -15},
        {"5%", Unit::percent, 5},        {"1e3", Unit::none, 1000},
        {"1.5e-3k", Unit::none, 1.5},    {".5", Unit::none, 0.5},
    };
    for (const auto& c : cases) {
        const Result<double> read = readEngineering(c.text, c.unit);
        ASSERT_FALSE(failureOf(read)) << c.text << ": " << failureOf(read)->message;
        EXPECT_DOUBLE_EQ(std::get<double>(read), c.value) << c.text;
    }
}

// The prefix is the exponent of the decimal: 100n is the double nearest 1e-7, not 100 * 1e-9.
TEST(ReadEngineering, GivesTheDoubleNearestTheDecimalItWrites) {
    const std::pair<const char*, double> cases[] = {
        {"100n", 1e-7},   {"100nF", 1e-7},  {"4k7", 4.7e3}, {"2m2", 2.2e-3},
        {"330n", 3.3e-7}, {"1.5e-3k", 1.5}, {"0.1u", 1e-7}, {"1e308k", 1e308 * 1e3}};
    for (const auto& [text, value] : cases) {
        const Result<double> read = readEngineering(text, Unit::farad);
        ASSERT_FALSE(failureOf(read)) << text;
        EXPECT_EQ(std::get<double>(read), value) << text;
    }
}

TEST(ReadEngineering, RefusesWhatItDoesNotUnderstandAndQuotesIt) {
    const struct {
        const char* text;
        Unit unit;
        const char* message;
    } cases[] = {
        {"5x", Unit::hertz, "\"5x\" is not a number: \"x\" is not understood"},
        {"1kV", Unit::hertz, "\"1kV\" is not a number: \"V\" is not understood"},
        {"1Hz", Unit::none, "\"1Hz\" is not a number: \"Hz\" is not understood"},
        {"4.7k7", Unit::ohm, "\"4.7k7\" is not a number: \"7\" is not understood"},
        {"1e", Unit::none, "\"1e\" is not a number: \"e\" is not understood"},
        {"1 k", Unit::none, "\"1 k\" is not a number: \" k\" is not understood"},
        {"kHz", Unit::hertz, "\"kHz\" is not a number: \"kHz\" is not understood"},
        {"", Unit::none, "\"\" is not a number: \"\" is not understood"},
        {"+5", Unit::none, "\"+5\" is not a number: \"+5\" is not understood"},
        {"inf", Unit::none, "\"inf\" is not a number: \"inf\" is not understood"},
        {"nan", Unit::none, "\"nan\" is not a number: \"nan\" is not understood"},
        {"1e999", Unit::none, "\"1e999\" is not a number: \"1e999\" is not understood"},
        {"5\x1b[2J", Unit::none, "\"5\\x1b[2J\" is not a number: \"\\x1b[2J\" is not understood"},
    };
    for (const auto& c : cases) {
        const Result<double> read = readEngineering(c.text, c.unit);
        ASSERT_TRUE(failureOf(read)) << c.text;
        EXPECT_EQ(failureOf(read)->message, c.message);
        EXPECT_EQ(failureOf(read)->status, exitStatus::failed);
    }
}

TEST(EngineeringText, WritesTheShortestFormThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {4700, "4.7k"},    {330e3, "330k"},      {150e-9, "150n"}, {1e-6, "1u"},
        {10e-9, "10n"},    {4750.0005, "4.75k"}, {1000, "1k"},     {999.96, "1k"},
        {470, "470"},      {1.5, "1.5"},         {22e-12, "22p"},  {2.2e-3, "2.2m"},
        {1e6, "1M"},       {2.49e9, "2.49G"},    {0, "0"},         {-4700, "-4.7k"},
        {1e-15, "0.001p"}, {5e12, "5000G"},
    };
    for (const auto& c : cases) EXPECT_EQ(engineeringText(c.value), c.text) << c.value;
    EXPECT_EQ(engineeringText(4750.0005, 6), "4.75k");
    EXPECT_EQ(engineeringText(4751.26, 5), "4.7513k");
}

TEST(ExactEngineeringText, KeepsEveryDigitOfTheShortestDecimal) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {4700, "4.7k"},
        {330e3, "330k"},
        {1e-6, "1u"},
        {1.367, "1.367"},
        {4750.0005, "4.7500005k"},
        {999.96, "999.96"},
        {-15, "-15"},
        {2.2e6, "2.2M"},
        {1e-15, "0.001p"},
        {5e12, "5000G"},
        {0, "0"},
        {0.1 + 0.2, "300.00000000000004m"},
    };
    for (const auto& c : cases) EXPECT_EQ(exactEngineeringText(c.value), c.text) << c.value;
}

TEST(EngineeringText, ReadsBackToTheValueAtItsPrecision) {
    for (double value = 1e-12; value < 1e10; value *= 1.37) {
        const Result<double> read = readEngineering(engineeringText(value));
        ASSERT_FALSE(failureOf(read)) << engineeringText(value);
        EXPECT_NEAR(std::get<double>(read), value, value * 5e-3) << engineeringText(value);
    }
}

TEST(WholeNumberOf, TakesPlainDigitsInItsRangeAndNamesTheRangeOtherwise) {
    EXPECT_EQ(std::get<std::uint64_t>(wholeNumberOf("--jobs", "8", 1, 1024)), 8u);
    EXPECT_EQ(std::get<std::uint64_t>(
                  wholeNumberOf("--seed", "18446744073709551615", 0, 18446744073709551615u)),
              18446744073709551615u);
    for (const char* text :
         {"0", "1025", "-1", "+5", "1.5", "1e3", "", " 8", "8 ", "4k", "18446744073709551616"}) {
        const Result<std::uint64_t> read = wholeNumberOf("--jobs", text, 1, 1024);
        ASSERT_TRUE(failureOf(read)) << text;
        EXPECT_EQ(failureOf(read)->message,
                  "--jobs needs a whole number from 1 to 1024, not \"" + std::string(text) + "\"");
    }
}

}  // namespace
}  // namespace astable
