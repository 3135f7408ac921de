// The waveform: the ideal one worked out, a window of it, and ngspice's data read back.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "circuit/waveform.h"

namespace astable {
namespace {

// The bipolar example's ideal model: R1 4.7 k, C1 1 uF, beta 12 k / 342 k, Vsat 5 V (the NE531N
// on +-6 V).
constexpr double r1 = 4700, c1 = 1e-6, beta = 12000.0 / 342000, vsat = 5;
const CircuitValues example{r1, 330000, 12000, c1};
const OperatingConditions onSixVolts{*figuresOfPart("NE531N"), 6};
const double idealPeriod = 2 * r1 * c1 * std::log((1 + beta) / (1 - beta));

TEST(IdealWaveform, ChargesC1BetweenTheThresholdsAndSwitchesTheOutputThere) {
    const Waveform w = idealWaveform(example, onSixVolts);
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.front().seconds, 0);
    EXPECT_NEAR(w.back().seconds, plottedPeriods * idealPeriod, 1e-12);
    EXPECT_NEAR(w.front().capacitorVolts, -beta * vsat, 1e-12);
    int edges = 0;
    for (std::size_t i = 1; i < w.size(); ++i) {
        EXPECT_GE(w[i].seconds, w[i - 1].seconds);
        EXPECT_EQ(std::abs(w[i].outputVolts), vsat);
        EXPECT_LE(std::abs(w[i].capacitorVolts), beta * vsat + 1e-12);
        if (w[i].outputVolts == w[i - 1].outputVolts) continue;
        // An edge: C1 at the threshold of the level the output leaves, at a half period.
        ++edges;
        EXPECT_EQ(w[i].seconds, w[i - 1].seconds);
        EXPECT_NEAR(w[i].capacitorVolts, beta * w[i - 1].outputVolts, 1e-12);
        EXPECT_NEAR(w[i].seconds, edges * idealPeriod / 2, 1e-12);
    }
    EXPECT_EQ(edges, 2 * plottedPeriods - 1);
}

// One 5 V supply with the output 0.1 V short of it and 25 mV above ground, the divider's R3a and
// R3b of 200 k putting the reference at 2.5 V, off the middle of the swing; R1a 10 k and R1b
// 32 k behind 1N4148s for a duty near 25%. The thresholds, the halves and the levels written
// out from the circuit's own terms, with each diode's drop at its half's current.
TEST(IdealWaveform, OnOneSupplyWithSteeringDiodesKeepsTheCircuitsLevelsAndUnevenHalves) {
    const CircuitValues values{10e3, 200e3, 200e3, 10e-9, 32e3, 200e3};
    const OperatingConditions conditions{{"MCP6001", 1e6, 0.6e6, 0.1, 0.025}, 5, true};
    const DiodeDrops drops = diodeDropsOf(values, conditions);
    const double high = 4.9, low = 0.025, reference = 2.5, feedback = 1.0 / 3;
    const double upper = reference + feedback * (high - reference);
    const double lower = reference + feedback * (low - reference);
    const double highSeconds =
        10e3 * 10e-9 *
        std::log((high - drops.highVolts - lower) / (high - drops.highVolts - upper));
    const double lowSeconds =
        32e3 * 10e-9 * std::log((upper - low - drops.lowVolts) / (lower - low - drops.lowVolts));
    ASSERT_NEAR(100 * highSeconds / (highSeconds + lowSeconds), 25, 1);

    const Waveform w = idealWaveform(values, conditions);
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.front().seconds, 0);
    EXPECT_NEAR(w.front().outputVolts, high, 1e-12);
    EXPECT_NEAR(w.front().capacitorVolts, lower, 1e-12);
    EXPECT_NEAR(w.back().seconds, plottedPeriods * (highSeconds + lowSeconds), 1e-15);
    double halfStart = 0;
    int edges = 0;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const bool atHigh = std::abs(w[i].outputVolts - high) < 1e-12;
        EXPECT_TRUE(atHigh || std::abs(w[i].outputVolts - low) < 1e-12) << w[i].outputVolts;
        EXPECT_GE(w[i].capacitorVolts, lower - 1e-12);
        EXPECT_LE(w[i].capacitorVolts, upper + 1e-12);
        if (w[i].outputVolts == w[i - 1].outputVolts) continue;
        // An edge: C1 at the threshold of the level the output leaves, after that level's half.
        const bool leftHigh = !atHigh;
        ++edges;
        EXPECT_EQ(w[i].seconds, w[i - 1].seconds);
        EXPECT_NEAR(w[i].capacitorVolts, leftHigh ? upper : lower, 1e-12);
        EXPECT_NEAR(w[i].seconds - halfStart, leftHigh ? highSeconds : lowSeconds, 1e-15);
        halfStart = w[i].seconds;
    }
    EXPECT_EQ(edges, 2 * plottedPeriods - 1);
}

TEST(Waveform, AWindowKeepsItsSpanAndCountsTimeFromItsStart) {
    const Waveform w = {{0.5, 1, 2}, {1.0, 3, 4}, {1.5, 5, 6}, {2.0, 7, 8}, {2.5, 9, 10}};
    const Waveform window = waveformWindow(w, 1.0, 1.0);
    ASSERT_EQ(window.size(), 3u);
    EXPECT_EQ(window[0].seconds, 0);
    EXPECT_EQ(window[0].outputVolts, 3);
    EXPECT_EQ(window[2].seconds, 1.0);
    EXPECT_EQ(window[2].capacitorVolts, 8);
}

TEST(Waveform, ReadsNgspiceDataAndRefusesWhatIsNotIt) {
    const std::string header = " time                v(out)              v(inn)             \n";
    const auto good = parseWaveform(header +
                                    " 7.2e-09  5.000302744421e+00  7.66e-06 \n"
                                    " 1.44e-08  5.000314287036e+00  1.53e-05 \n");
    ASSERT_TRUE(std::holds_alternative<Waveform>(good)) << std::get<Failure>(good).message;
    EXPECT_EQ(std::get<Waveform>(good)[1].seconds, 1.44e-08);
    EXPECT_EQ(std::get<Waveform>(good)[1].outputVolts, 5.000314287036);
    EXPECT_EQ(std::get<Waveform>(good)[1].capacitorVolts, 1.53e-05);
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "has no header \"time v(out) v(inn)\""},
        {" 1 2 3\n 4 5 6\n", "has no header \"time v(out) v(inn)\""},
        {header + " 1 2 3\n", "holds fewer than two samples"},
        {header + " 1 2 3\n 4 5\n", "line 3 is not three numbers"},
        {header + " 1 2 3\n 4 5 6 7\n", "line 3 is not three numbers"},
        {header + " 1 nan 3\n 4 5 6\n", "line 2 is not three numbers"},
    };
    for (const auto& c : cases) {
        const auto result = parseWaveform(c.text);
        ASSERT_TRUE(std::holds_alternative<Failure>(result)) << c.text;
        EXPECT_EQ(std::get<Failure>(result).message, "the simulation's waveform data " + c.message);
        EXPECT_EQ(std::get<Failure>(result).status, exitStatus::simulationFailed);
    }
}

}  // namespace
}  // namespace astable
