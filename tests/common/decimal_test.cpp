#include "common/decimal.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace astable {
namespace {

TEST(ShortestDecimal, ReadsBackAsTheSameValueOfItsOwnPrecision) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;
    } doubles[] = {
        {4700, "4700"},
        {1e-06, "1e-06"},
        {0.1, "0.1"},
        {0.1f, "0.10000000149011612"},  // the double a single 0.1 widens to
        {149.51379968197006, "149.51379968197006"},
        {-2.5, "-2.5"},
        {0, "0"},
        {5e-324, "5e-324"},  // the least denormal
        {2.2250738585072009e-308, "2.225073858507201e-308"},
        {infinity, "inf"},
        {-infinity, "-inf"},
    };
    for (const auto& c : doubles) EXPECT_EQ(shortestDecimal(c.value), c.text) << c.text;
    const struct {
        float value;
        const char* text;
    } floats[] = {
        {0.1f, "0.1"},
        {1.367f, "1.367"},
        {4750.0005f, "4750.0005"},
        {1e-45f, "1e-45"},  // the least denormal
        {1e-7f, "1e-07"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const auto& c : floats) EXPECT_EQ(shortestDecimal(c.value), c.text) << c.text;
}

TEST(WidenedDecimal, IsTheDoubleOfTheSinglesShortestDecimal) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        double widened;
    } cases[] = {
        {1e-06f, 1e-06},  // not 9.999999974752427e-07
        {1.367f, 1.367},  // not 1.3669999837875366
        {0.1f, 0.1},
        {4700, 4700},
        {4750.0005f, 4750.0005},
        {-15, -15},
        {1e-45f, 1e-45},  // the least denormal
        {infinity, static_cast<double>(infinity)},
        {-infinity, -static_cast<double>(infinity)},
    };
    for (const auto& c : cases) EXPECT_EQ(widenedDecimal(c.value), c.widened) << c.value;
    EXPECT_TRUE(std::isnan(widenedDecimal(std::numeric_limits<float>::quiet_NaN())));
}

// The form nlohmann's serializer gives a double, which the parts file has always been written in.
TEST(ShortestRealDecimal, HasAPointOrAnExponentAlways) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {20, "20.0"},
        {5.25, "5.25"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {-1.5, "-1.5"},
        {0.0001, "0.0001"},
        {0.00125, "0.00125"},
        {1e-05, "1e-05"},
        {1.5e-07, "1.5e-07"},
        {1e14, "100000000000000.0"},
        {1e15, "1e+15"},
        {1.25e20, "1.25e+20"},
        {123456.789, "123456.789"},
        {5e-324, "5e-324"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortestRealDecimal(c.value), c.text) << c.text;
        EXPECT_EQ(shortestRealDecimal(c.value), nlohmann::json(c.value).dump()) << c.text;
    }
}

}  // namespace
}  // namespace astable
