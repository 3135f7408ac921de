// The design's formulas: the components of each design and the timing capacitor of each band,
// in single precision as the program stores them.

#include <gtest/gtest.h>

#include <limits>

#include "calc/formulas.h"

namespace astable {
namespace {

struct ComponentsCase {
    DesignType design;
    float frequencyHz;
    float outputVpp;
    float supplyVolts;
    Components expected;
};

TEST(Components, MatchTheWorkedExamplesToTheLastBit) {
    const ComponentsCase cases[] = {
        {DesignType::bipolar, 1000, 10, 15, {1e-6f, 4750.00048828125f, 337500, 12500}},
        // 15000 if the steps were not each stored in single precision.
        {DesignType::bipolar, 50, 2, 12, {1e-6f, 14999.9990234375f, 262500, 12500}},
        {DesignType::bipolar, 1001, 10, 15, {1e-7f, 47452.543f, 337500, 12500}},
        {DesignType::bipolar, 1000, 0.5f, 5, {1e-6f, 0, 87500, 12500}},
        {DesignType::bifet, 1000, 10, 15, {1e-7f, 247500, 1000000, 10101.0107421875f}},
        {DesignType::bifet, 50, 2, 0, {1e-6f, 94999.9921875f, 1000000, 52631.578f}},
    };
    for (const ComponentsCase& c : cases) {
        Components got = c.design == DesignType::bipolar
                             ? bipolarComponents(c.frequencyHz, c.outputVpp, c.supplyVolts)
                             : bifetComponents(c.frequencyHz, c.outputVpp);
        SCOPED_TRACE(::testing::Message() << c.frequencyHz << " Hz, " << c.outputVpp << " V");
        EXPECT_EQ(got.capacitorFarads, c.expected.capacitorFarads);
        EXPECT_EQ(got.r1Ohms, c.expected.r1Ohms);
        EXPECT_EQ(got.r2Ohms, c.expected.r2Ohms);
        EXPECT_EQ(got.r3Ohms, c.expected.r3Ohms);
    }
}

TEST(Components, SaturateRatherThanOverflow) {
    EXPECT_LT(bipolarComponents(1000, 0.3f, 15).r1Ohms, 0);
    // Half a period of 1e-45 Hz is beyond single precision: R1 becomes infinite.
    EXPECT_EQ(bipolarComponents(1e-45f, 10, 15).r1Ohms, std::numeric_limits<float>::infinity());
    EXPECT_EQ(bifetComponents(1e-45f, 10).r1Ohms, std::numeric_limits<float>::infinity());
}

TEST(TimingCapacitor, TakesEachBandUpToAndIncludingItsBound) {
    struct Case {
        float frequencyHz;
        float bipolar;
        float bifet;
    };
    const Case cases[] = {
        {0.5f, 1e-4f, 1e-4f},       {1, 1e-4f, 1e-4f},          {1.0000001f, 1e-6f, 1e-6f},
        {100, 1e-6f, 1e-6f},        {150, 1e-6f, 1e-7f},        {1000, 1e-6f, 1e-7f},
        {1001, 1e-7f, 1e-7f},       {10000, 1e-7f, 1e-7f},      {10001, 1e-9f, 1e-9f},
        {100000, 1e-9f, 1e-9f},     {100001, 1e-10f, 1e-10f},   {1000000, 1e-10f, 1e-10f},
        {1000001, 1e-11f, 1e-11f},  {10000000, 1e-11f, 1e-11f}, {10000001, 5e-12f, 5e-12f},
        {36000000, 5e-12f, 5e-12f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timingCapacitor(DesignType::bipolar, c.frequencyHz), c.bipolar) << c.frequencyHz;
        EXPECT_EQ(timingCapacitor(DesignType::bifet, c.frequencyHz), c.bifet) << c.frequencyHz;
    }
}

}  // namespace
}  // namespace astable
