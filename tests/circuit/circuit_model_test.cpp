#include "circuit/circuit_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "calc/standard_values.h"
#include "entry/swing_limits.h"
#include "support/designs.h"
#include "support/tool_run.h"
#include "support/transcript_run.h"

namespace astable {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

PartFigures part(std::string_view name) { return figuresOfPart(name).value(); }

// The bipolar design at 1000 Hz, 10 V pk-pk, 15 V and 5%, as rounded to the E24 table.
constexpr CircuitValues roadValues{4700, 330000, 12000, 1e-6};

OperatingConditions roadConditions(std::string_view name = ne531n) { return {part(name), 15}; }

std::vector<double> generatedTable(const char* fileName) {
    auto table = readStandardTable(testing::buildTablesDir() / fileName);
    if (const Failure* failure = failureOf(table)) {
        ADD_FAILURE() << fileName << ": " << failure->message;
    }
    auto* values = std::get_if<std::vector<double>>(&table);
    return values ? *values : std::vector<double>{};
}

// The ideal period written out from the thresholds +-beta*Vsat: the capacitor charges from
// -beta*Vsat towards +Vsat and stops at +beta*Vsat, twice a cycle.
double idealFrequency(const CircuitValues& v) {
    const double beta = v.r3Ohms / (v.r2Ohms + v.r3Ohms);
    return 1 / (2 * v.r1Ohms * v.c1Farads * std::log((1 + beta) / (1 - beta)));
}

TEST(CircuitAsBuilt, TheWorkedExampleRunsLateByItsEdges) {
    const CircuitAsBuilt road = circuitAsBuilt(roadValues, roadValues, roadConditions(), 1000);
    EXPECT_NEAR(road.beta, 0.0350877, 1e-7);
    EXPECT_NEAR(road.idealFrequencyHz, 1515.3, 0.05);
    EXPECT_NEAR(road.frequencyHz, 1385, 13.85);
    EXPECT_NEAR(road.errorPercent, (road.frequencyHz - 1000) / 10, 1e-9);
    EXPECT_EQ(road.saturationVolts, 14);
    EXPECT_EQ(road.outputVpp, 28);
    EXPECT_EQ(road.dutyPercent, 50);
    EXPECT_EQ(road.frequencyHz,
              1 / (1 / road.idealFrequencyHz + 4 * road.edgeDelaySeconds / (1 + road.beta)));
}

// The same values on each part, against ngspice's behavioural op-amp: 8.6%, 3.1% and 1.2% below
// the ideal frequency.
TEST(CircuitAsBuilt, FollowsTheSimulationOnEachPart) {
    const struct {
        std::string_view part;
        double belowIdealPercent;
    } cases[] = {{ne531n, 8.6}, {lf351n, 3.1}, {op42fz, 1.2}};
    for (const auto& c : cases) {
        const double simulated = 1515.3 * (1 - c.belowIdealPercent / 100);
        EXPECT_NEAR(asBuiltFrequencyHz(roadValues, roadConditions(c.part)), simulated,
                    simulated / 100)
            << c.part;
    }
}

TEST(CircuitAsBuilt, IdealFrequencyFollowsTheThresholdsOnEveryPart) {
    const struct {
        std::string_view part;
        CircuitValues values;
    } cases[] = {
        {ne531n, roadValues},
        {ne531n, {1e6, 1e6, 1e6, 1e-9}},           // beta 0.5
        {ne531n, {10, 1000, 1, 1e-3}},             // beta near 0.001
        {lf351n, {249000, 1000000, 10200, 1e-7}},  // the bifet design at 1000 Hz
        {lf351n, {33000, 100000, 330000, 1e-8}},   // beta 0.77
        {op42fz, {1000, 22e6, 1000, 5e-12}},       // beta near 0.00005
        {op42fz, {2.2e6, 1000, 9000, 1e-6}},       // beta 0.9
    };
    for (const auto& c : cases) {
        const OperatingConditions conditions{part(c.part), 15};
        const CircuitAsBuilt circuit = circuitAsBuilt(c.values, c.values, conditions, 1000);
        // The formula written this way loses digits to ln(1 + tiny) when beta is small.
        EXPECT_NEAR(circuit.idealFrequencyHz / idealFrequency(c.values), 1, 1e-10)
            << c.part << " R1 " << c.values.r1Ohms;
        if (!circuit.oscillates) continue;  // a few picoseconds of R1 C1
        EXPECT_LT(circuit.frequencyHz, circuit.idealFrequencyHz) << c.part;
        EXPECT_EQ(circuit.dutyPercent, 50);
    }
}

TEST(CircuitAsBuilt, BifetDesignAtOneKilohertz) {
    const CircuitValues bifet{249000, 1000000, 10200, 100e-9};
    const OperatingConditions conditions{part(lf351n), 15};
    EXPECT_NEAR(circuitAsBuilt(bifet, bifet, conditions, 1000).idealFrequencyHz, 994, 0.5);
}

// The output swings to the rails less the headroom, whatever the design's largest output: the
// swing table's limit is what the design allows, not a clamp in the op-amp.
TEST(CircuitAsBuilt, SaturatesAtEachRailLessItsHeadroom) {
    const PartFigures lopsided{"lopsided", 1e6, 35e6, 2, 1};
    const struct {
        PartFigures part;
        double supply;
        double high;
        double low;
    } cases[] = {
        {part(ne531n), 15, 14, -14},     {part(lf351n), 15, 13.5, -13.5},
        {part(op42fz), 15, 12.5, -12.5}, {part(lf351n), 5, 3.5, -3.5},
        {part(op42fz), 5, 2.5, -2.5},    {lopsided, 15, 13, -14},
    };
    for (const auto& c : cases) {
        const OperatingConditions conditions{c.part, c.supply};
        const CircuitAsBuilt circuit = circuitAsBuilt(roadValues, roadValues, conditions, 1000);
        EXPECT_EQ(circuit.saturationVolts, c.high) << c.part.name << " " << c.supply;
        EXPECT_EQ(circuit.saturationLowVolts, c.low) << c.part.name << " " << c.supply;
        EXPECT_EQ(circuit.outputVpp, c.high - c.low) << c.part.name << " " << c.supply;
    }
}

// On lopsided rails the closed form has two halves: high, the capacitor runs from -7 V to 6.5 V
// towards 13 V, which takes longer than from 6.5 V to -7 V towards -14 V.
TEST(CircuitAsBuilt, LopsidedRailsGiveTheirOwnHalvesAndDuty) {
    const PartFigures fast{"fast", 1e12, 1e12, 2, 1};
    const CircuitValues values{10000, 10000, 10000, 1e-7};  // beta 0.5
    const CircuitAsBuilt circuit = circuitAsBuilt(values, values, {fast, 15}, 1000);
    const double rc = 1e-3, high = 13, low = -14, beta = 0.5;
    const double tHigh = rc * std::log((high - beta * low) / (high - beta * high));
    const double tLow = rc * std::log((beta * high - low) / (beta * low - low));
    EXPECT_NEAR(circuit.idealFrequencyHz * (tHigh + tLow), 1, 1e-12);
    EXPECT_NEAR(circuit.frequencyHz * (tHigh + tLow), 1, 1e-6);
    EXPECT_NEAR(circuit.dutyPercent, 100 * tHigh / (tHigh + tLow), 1e-3);
    EXPECT_GT(circuit.dutyPercent, 50);
}

// The halves of the steered circuit written out from the thresholds VT+ = beta VH and
// VT- = beta VL about the reference: C1 runs through R1a towards VH less D1's drop, then
// through R1b towards VL plus D2's, here half of D1's.
TEST(IdealHalves, FollowTheThresholdsWithTheDiodesDrop) {
    const struct {
        double high, low, beta, diode;
    } cases[] = {
        {14, -14, 0.05, 0.6}, {2.475, -2.475, 1.0 / 3, 0.6},
        {10, -1.5, 0.2, 0.3}, {1.6, -1.6, 0.5, 0.3},
        {13, -14, 0.5, 0},    {4.5, -0.4, 0.05, 0.3},
    };
    const double tauHigh = 1e-3, tauLow = 3e-3;
    for (const auto& c : cases) {
        const double up = c.beta * c.high, down = c.beta * c.low;
        const double d2 = c.diode / 2;
        const double high = tauHigh * std::log((c.high - c.diode - down) / (c.high - c.diode - up));
        const double low = tauLow * std::log((up - c.low - d2) / (down - c.low - d2));
        const Halves halves =
            idealHalves(c.beta, {c.high, c.low}, {tauHigh, tauLow, {c.diode, d2}});
        EXPECT_NEAR(halves.highSeconds / high, 1, 1e-12) << c.high << " " << c.low << " " << c.beta;
        EXPECT_NEAR(halves.lowSeconds / low, 1, 1e-12) << c.high << " " << c.low << " " << c.beta;
    }
}

// On one supply the thresholds sit around the divider's open-circuit voltage,
// Vref + beta (Vo - Vref) with beta of R3a || R3b; a part too fast to matter runs at the
// closed form's frequency and duty, whatever the diodes (each at its own drop) and the
// reference.
TEST(CircuitAsBuilt, OnOneSupplyTheThresholdsSitAroundTheDividersReference) {
    const PartFigures fast{"fast", 1e12, 1e12, 0.5, 0.1};
    const struct {
        const char* what;
        CircuitValues values;
    } cases[] = {
        {"centred", {47000, 100000, 100000, 10e-9, nan, 100000}},
        {"low reference", {47000, 100000, 100000, 10e-9, nan, 150000}},
        {"steered", {20000, 100000, 100000, 10e-9, 68000, 120000}},
    };
    for (const auto& c : cases) {
        const OperatingConditions conditions{fast, 5, true};
        const DiodeDrops drops = diodeDropsOf(c.values, conditions);
        const CircuitAsBuilt circuit = circuitAsBuilt(c.values, c.values, conditions, 1000);
        const double r3b = c.values.r3Ohms, r3a = c.values.r3HighOhms;
        const double ref = 5 * r3b / (r3a + r3b), r3 = r3a * r3b / (r3a + r3b);
        const double beta = r3 / (c.values.r2Ohms + r3);
        const double voh = 4.5, vol = 0.1;
        const double up = ref + beta * (voh - ref), down = ref + beta * (vol - ref);
        const double r1b = std::isnan(c.values.r1LowOhms) ? c.values.r1Ohms : c.values.r1LowOhms;
        const double high = c.values.r1Ohms * c.values.c1Farads *
                            std::log((voh - drops.highVolts - down) / (voh - drops.highVolts - up));
        const double low = r1b * c.values.c1Farads *
                           std::log((up - vol - drops.lowVolts) / (down - vol - drops.lowVolts));
        EXPECT_NEAR(referenceVolts(c.values, conditions), ref, 1e-12) << c.what;
        EXPECT_NEAR(circuit.beta, beta, 1e-12) << c.what;
        EXPECT_NEAR(circuit.idealFrequencyHz * (high + low), 1, 1e-12) << c.what;
        EXPECT_NEAR(circuit.frequencyHz * (high + low), 1, 1e-5) << c.what;
        EXPECT_NEAR(circuit.dutyPercent, 100 * high / (high + low), 1e-3) << c.what;
        EXPECT_EQ(circuit.saturationVolts, voh) << c.what;
        EXPECT_EQ(circuit.saturationLowVolts, vol) << c.what;
    }
}

// On symmetric rails with one slew rate the two edges are alike; a falling edge slewing at a
// third of the rate takes longer and lengthens the low half it opens (the duty rises), the
// rising edge's delay as it was. Whether the output reaches the rails or turns back before
// them, the mean of the two is the equivalent delay of each edge.
TEST(CircuitAsBuilt, EachEdgeHasItsOwnDelay) {
    const CircuitValues square{10000, 100000, 47000, 10e-9};
    const struct {
        const char* what;
        CircuitValues values;
        double fallingSlewShare;
        Regime regime;
    } cases[] = {
        {"square, alike", square, 1, Regime::square},
        {"square, a slow fall", square, 1.0 / 3, Regime::square},
        {"triangle, a slow fall", {1000, 100000, 47000, 1e-9}, 1.0 / 3, Regime::triangle},
    };
    const CircuitAsBuilt alike = circuitAsBuilt(square, square, roadConditions(), 1000);
    for (const auto& c : cases) {
        OperatingConditions conditions = roadConditions();
        conditions.part.fallingSlewShare = c.fallingSlewShare;
        const CircuitAsBuilt built = circuitAsBuilt(c.values, c.values, conditions, 1000);
        ASSERT_EQ(built.regime, c.regime) << c.what;
        // The triangle's periodic state is read at its steps, to about 0.1%.
        const double within = c.regime == Regime::square ? 1e-9 : 3e-3;
        EXPECT_NEAR((built.risingEdgeDelaySeconds + built.fallingEdgeDelaySeconds) / 2 /
                        built.edgeDelaySeconds,
                    1, within)
            << c.what;
        if (c.fallingSlewShare == 1) {
            EXPECT_NEAR(built.risingEdgeDelaySeconds / built.fallingEdgeDelaySeconds, 1, within)
                << c.what;
            continue;
        }
        EXPECT_GT(built.fallingEdgeDelaySeconds, 1.1 * built.risingEdgeDelaySeconds) << c.what;
        EXPECT_GT(built.dutyPercent, 50.03) << c.what;
        if (c.regime == Regime::square) {
            EXPECT_NEAR(built.risingEdgeDelaySeconds / alike.risingEdgeDelaySeconds, 1, 1e-12);
            EXPECT_LT(built.frequencyHz, alike.frequencyHz) << c.what;
        }
    }
}

TEST(CircuitAsBuilt, UnroundedFrequencyIsThatOfTheUnroundedValues) {
    const CircuitValues unrounded{4650.1, 342000, 12345, 1e-6};
    const OperatingConditions road = roadConditions();
    EXPECT_EQ(circuitAsBuilt(roadValues, unrounded, road, 1000).unroundedFrequencyHz,
              circuitAsBuilt(unrounded, roadValues, road, 1000).frequencyHz);
    EXPECT_NE(circuitAsBuilt(roadValues, unrounded, road, 1000).unroundedFrequencyHz,
              circuitAsBuilt(roadValues, unrounded, road, 1000).frequencyHz);
}

// The edge delay in its two limits, each formula of its own: a part so fast in gain that only
// the slew rate counts gives Vsat / SR; one with no slew limit to speak of gives the single
// pole's [ln(2 beta^2 wt R1 C1 / (1 - beta)) - 1] / (beta wt) where the logarithm is large.
TEST(EdgeDelay, MeetsTheSlewAndGainBandwidthLimits) {
    const PartFigures slewOnly{"slew", 1e12, 10e6, 1, 1};
    for (double vsat : {1.0, 5.0, 14.0}) {
        EXPECT_NEAR(edgeDelaySeconds(slewOnly, 0.1, {vsat, -vsat}, 1e-3) / (vsat / 10e6), 1, 3e-3)
            << vsat;
    }
    const PartFigures gainOnly{"gain", 1e6, 1e15, 1, 1};
    const double wt = 2 * std::numbers::pi * 1e6;
    const struct {
        double beta;
        double r1c1;
    } cases[] = {{0.01, 10}, {0.035, 10}, {0.2, 0.1}, {0.2, 10}, {0.5, 1e-2}};
    for (const auto& c : cases) {
        const double expected =
            (std::log(2 * c.beta * c.beta * wt * c.r1c1 / (1 - c.beta)) - 1) / (c.beta * wt);
        EXPECT_NEAR(edgeDelaySeconds(gainOnly, c.beta, {14, -14}, c.r1c1) / expected, 1, 3e-3)
            << c.beta << " " << c.r1c1;
    }
}

// From fast edges on a slow circuit to edges far longer than the ideal period, while the loop
// gain K = beta x 2 pi GBW x R1 C1 keeps it oscillating: the delay stays positive and, up to
// half the output fed back, shrinks as the capacitor's slope steepens (a smaller R1 C1). Below
// K = 1 the swing dies out: no period.
TEST(EdgeDelay, FallsWithTheTimeConstantAcrossTheRange) {
    for (std::string_view name : {ne531n, lf351n, op42fz}) {
        for (double beta : {0.0001, 0.035, 0.5, 0.99}) {
            double previous = infinity;
            for (double r1c1 = 1e2; r1c1 >= 1e-12; r1c1 /= 10) {
                const double k = beta * 2 * std::numbers::pi * part(name).gainBandwidthHz * r1c1;
                const double delay = edgeDelaySeconds(part(name), beta, {14, -14}, r1c1);
                if (k < 1) {
                    EXPECT_TRUE(std::isnan(delay)) << name << " " << beta << " " << r1c1;
                }
                if (k < leastLoopGain) continue;
                EXPECT_GT(delay, 0) << name << " " << beta << " " << r1c1;
                if (beta <= 0.5) {
                    EXPECT_LE(delay, previous) << name << " " << beta << " " << r1c1;
                }
                previous = delay;
            }
        }
    }
}

TEST(CircuitAsBuilt, UnbuildableValuesGiveNaNWithoutHanging) {
    const OperatingConditions road = roadConditions();
    const std::vector<CircuitValues> values = {
        {0, 330000, 12000, 1e-6},        {4700, 0, 12000, 1e-6},
        {4700, 330000, 0, 1e-6},         {4700, 330000, 12000, 0},
        {nan, 330000, 12000, 1e-6},      {4700, nan, 12000, 1e-6},
        {4700, 330000, nan, 1e-6},       {4700, 330000, 12000, nan},
        {infinity, 330000, 12000, 1e-6}, {4700, infinity, 12000, 1e-6},
        {4700, 330000, infinity, 1e-6},  {4700, 330000, 12000, infinity},
        {-4700, 330000, 12000, 1e-6},
    };
    for (const CircuitValues& v : values) {
        const CircuitAsBuilt circuit = circuitAsBuilt(v, v, road, 1000);
        EXPECT_TRUE(std::isnan(circuit.frequencyHz)) << v.r1Ohms << " " << v.r2Ohms;
        EXPECT_TRUE(std::isnan(circuit.idealFrequencyHz)) << v.r1Ohms << " " << v.r2Ohms;
        EXPECT_TRUE(std::isnan(circuit.unroundedFrequencyHz)) << v.r1Ohms << " " << v.r2Ohms;
        EXPECT_TRUE(std::isnan(trimR1(v, road, 1000, generatedTable("5RESARY.DAT")).r1Ohms));
    }
    const PartFigures ne531 = part(ne531n);
    const std::vector<OperatingConditions> conditions = {
        {ne531, 1},
        {ne531, 0.5},
        {ne531, nan},
        {ne531, infinity},
        {{"no GBW", 0, 35e6, 1, 1}, 15},
        {{"no slew", 1e6, 0, 1, 1}, 15},
        {{"NaN", nan, nan, nan, nan}, 15},
        {{"endless", infinity, infinity, 1, 1}, 15},
        {{"no low rail", 1e6, 35e6, 1, 15}, 15},
    };
    for (const OperatingConditions& c : conditions) {
        EXPECT_TRUE(std::isnan(circuitAsBuilt(roadValues, roadValues, c, 1000).frequencyHz))
            << c.part.name << " " << c.supplyVolts;
        EXPECT_TRUE(std::isnan(trimR1(roadValues, c, 1000, generatedTable("5RESARY.DAT")).r1Ohms))
            << c.part.name << " " << c.supplyVolts;
    }
    const std::vector<double> e24 = generatedTable("5RESARY.DAT");
    for (double requested : {0.0, -1000.0, nan, infinity}) {
        EXPECT_TRUE(
            std::isnan(circuitAsBuilt(roadValues, roadValues, road, requested).errorPercent));
        EXPECT_TRUE(std::isnan(trimR1(roadValues, road, requested, e24).r1Ohms));
    }
    EXPECT_TRUE(std::isnan(trimR1(roadValues, road, 1000, {}).r1Ohms));
}

// The R1 at which the model gives `requestedHz`, by plain bisection on a wide bracket.
double exactR1(CircuitValues v, const OperatingConditions& c, double requestedHz) {
    double low = 1e-3;
    double high = 1e9;
    for (int i = 0; i < 200; ++i) {
        v.r1Ohms = std::sqrt(low * high);
        // An R1 too small to oscillate is too small.
        const double f = asBuiltFrequencyHz(v, c);
        (std::isnan(f) || f > requestedHz ? low : high) = v.r1Ohms;
    }
    return v.r1Ohms;
}

TEST(TrimR1, TakesTheNearerOfTheTableValuesAroundTheExactR1) {
    const struct {
        std::string_view part;
        const char* table;
        CircuitValues values;
        double requestedHz;
    } cases[] = {
        {ne531n, "5RESARY.DAT", roadValues, 1000},
        {ne531n, "1RESARY.DAT", {4750, 340000, 12400, 1e-6}, 1000},
        {ne531n, "10RESARY.DAT", roadValues, 1000},
        {lf351n, "1RESARY.DAT", {249000, 1000000, 10200, 100e-9}, 1000},
        {lf351n, "5RESARY.DAT", {10000, 100000, 100000, 1e-9}, 30000},
        {op42fz, "1RESARY.DAT", {200000, 1000000, 10000, 1e-9}, 100000},
        {op42fz, "10RESARY.DAT", {47000, 10000, 1000, 1e-8}, 800},
    };
    for (const auto& c : cases) {
        const std::vector<double> table = generatedTable(c.table);
        const OperatingConditions conditions{part(c.part), 15};
        const R1Trim trim = trimR1(c.values, conditions, c.requestedHz, table);
        const double exact = exactR1(c.values, conditions, c.requestedHz);
        const std::string name = std::string(c.part) + " " + c.table + " " +
                                 std::to_string(c.requestedHz) + " R1 " + std::to_string(exact);

        EXPECT_FALSE(trim.beyondTable) << name;
        const auto above = std::lower_bound(table.begin(), table.end(), exact);
        ASSERT_NE(above, table.begin()) << name;
        ASSERT_NE(above, table.end()) << name;
        EXPECT_EQ(trim.above.r1Ohms, *above) << name;
        EXPECT_EQ(trim.below.r1Ohms, *(above - 1)) << name;
        EXPECT_GT(trim.below.frequencyHz, c.requestedHz) << name;
        EXPECT_LT(trim.above.frequencyHz, c.requestedHz) << name;

        CircuitValues suggested = c.values;
        suggested.r1Ohms = trim.r1Ohms;
        EXPECT_EQ(trim.frequencyHz, asBuiltFrequencyHz(suggested, conditions)) << name;
        EXPECT_NEAR(trim.errorPercent, 100 * (trim.frequencyHz / c.requestedHz - 1), 1e-9) << name;
        for (const TableR1& neighbour : {trim.below, trim.above}) {
            EXPECT_LE(std::abs(trim.frequencyHz - c.requestedHz),
                      std::abs(neighbour.frequencyHz - c.requestedHz))
                << name;
        }
    }
}

TEST(TrimR1, WorkedExampleMovesR1UpTheE24Table) {
    const R1Trim trim = trimR1(roadValues, roadConditions(), 1000, generatedTable("5RESARY.DAT"));
    EXPECT_EQ(trim.below.r1Ohms, 6200);
    EXPECT_EQ(trim.above.r1Ohms, 6800);
    EXPECT_LT(std::abs(trim.errorPercent), 5);
}

TEST(TrimR1, AnExactR1BeyondTheTableGivesItsEndValue) {
    const std::vector<double> table = generatedTable("5RESARY.DAT");
    const OperatingConditions road = roadConditions();
    const struct {
        const char* why;
        CircuitValues values;
        double requestedHz;
        double endOhms;
    } cases[] = {
        {"R1 of gigohms", {4700, 330000, 12000, 1e-12}, 1, table.back()},
        {"R1 below an ohm", {4700, 330000, 12000, 1e-2}, 2000, table.front()},
    };
    for (const auto& c : cases) {
        const R1Trim trim = trimR1(c.values, road, c.requestedHz, table);
        EXPECT_TRUE(trim.beyondTable) << c.why;
        EXPECT_EQ(trim.r1Ohms, c.endOhms) << c.why;
        EXPECT_EQ(trim.below.r1Ohms, c.endOhms) << c.why;
        EXPECT_EQ(trim.above.r1Ohms, c.endOhms) << c.why;
        CircuitValues end = c.values;
        end.r1Ohms = c.endOhms;
        EXPECT_EQ(trim.frequencyHz, asBuiltFrequencyHz(end, road)) << c.why;
    }
}

// Far faster than the op-amp allows, the R1 that would get there is too small for the circuit
// to oscillate at all: no trim.
TEST(TrimR1, NoneWhereTheR1ThatGetsThereCannotOscillate) {
    const R1Trim trim = trimR1(roadValues, roadConditions(), 1e7, generatedTable("5RESARY.DAT"));
    EXPECT_TRUE(std::isnan(trim.r1Ohms));
    EXPECT_TRUE(std::isnan(trim.frequencyHz));
}

// The steered circuits of 1 kHz at a quarter and three quarters of the period high, on +-15 V
// and on 5 V, their R1a and R1b off the pair that hits both: R1a and R1b trimmed together come
// nearer the frequency and the duty than the values did, and nearer than any pair a table step
// from them.
TEST(TrimSteered, TakesThePairNearestTheFrequencyAndTheDutyTogether) {
    const std::vector<double> table = generatedTable("5RESARY.DAT");
    const OperatingConditions fast{part("OP-42FZ"), 15};
    OperatingConditions single{part(ne531n), 5, true};
    single.part.headroomHighVolts = single.part.headroomLowVolts = 0.1;
    const struct {
        const char* what;
        OperatingConditions conditions;
        CircuitValues values;
        double duty;
    } cases[] = {
        {"+-15 V, 25%", fast, {20000, 100000, 47000, 22e-9, 120000}, 25},
        {"+-15 V, 75%", fast, {82000, 100000, 47000, 22e-9, 15000}, 75},
        {"5 V, 25%", single, {27000, 100000, 100000, 22e-9, 150000, 100000}, 25},
        {"5 V, 75%", single, {150000, 100000, 100000, 22e-9, 27000, 100000}, 75},
    };
    auto miss = [&](const CircuitValues& v, const OperatingConditions& c, double duty) {
        const CircuitAsBuilt built = circuitAsBuilt(v, v, c, 1000);
        return steeredMiss(built.errorPercent, built.dutyPercent, duty);
    };
    auto step = [&](double ohms, int by) {
        const auto at = std::lower_bound(table.begin(), table.end(), ohms) - table.begin();
        return table[static_cast<std::size_t>(at + by)];
    };
    for (const auto& c : cases) {
        const SteeredTrim trim = trimSteered(c.values, c.conditions, 1000, c.duty, table);
        ASSERT_FALSE(trim.beyondTable) << c.what;
        CircuitValues trimmed = c.values;
        trimmed.r1Ohms = trim.r1Ohms;
        trimmed.r1LowOhms = trim.r1LowOhms;
        const double trimMiss = miss(trimmed, c.conditions, c.duty);
        EXPECT_NEAR(trimMiss, steeredMiss(trim.errorPercent, trim.dutyPercent, c.duty), 1e-9);
        EXPECT_LT(trimMiss, miss(c.values, c.conditions, c.duty) / 2) << c.what;
        EXPECT_NEAR(trim.dutyPercent, c.duty, 3) << c.what;
        for (int high = -1; high <= 1; ++high) {
            for (int low = -1; low <= 1; ++low) {
                CircuitValues other = trimmed;
                other.r1Ohms = step(trim.r1Ohms, high);
                other.r1LowOhms = step(trim.r1LowOhms, low);
                EXPECT_LE(trimMiss, miss(other, c.conditions, c.duty) + 1e-9)
                    << c.what << ": " << other.r1Ohms << " and " << other.r1LowOhms;
            }
        }
    }
}

// A table that stops below the R1b the duty needs gives its end value, flagged.
TEST(TrimSteered, AnExactR1bBeyondTheTableGivesItsEndValue) {
    const std::vector<double> full = generatedTable("5RESARY.DAT");
    const std::vector<double> table(full.begin(),
                                    std::lower_bound(full.begin(), full.end(), 50000.0));
    const CircuitValues values{20000, 100000, 47000, 22e-9, 120000};
    const SteeredTrim trim = trimSteered(values, {part("OP-42FZ"), 15}, 1000, 25, table);
    EXPECT_TRUE(trim.beyondTable);
    EXPECT_EQ(trim.r1LowOhms, table.back());
}

// --- Against ngspice --------------------------------------------------------------------------

// The test's own netlist, apart from the program's: the behavioural op-amp (one pole at the GBW,
// a tanh slew limit, a clamp at the rails without windup), the output kicked to the upper rail,
// gear at a step of a two-thousandth of the period and at most a tenth of 1 / (beta 2 pi GBW),
// nine periods run and the last three measured.
std::string ownNetlist(const CircuitValues& v, const PartFigures& p, const Rails& rails,
                       double periodSeconds) {
    const double beta = v.r3Ohms / (v.r2Ohms + v.r3Ohms);
    const double step =
        std::min(periodSeconds / 2000, 0.1 / (beta * 2 * std::numbers::pi * p.gainBandwidthHz));
    std::ostringstream text;
    text.precision(17);
    text << "* model check\n"
         << ".subckt oa inp inn out params: GBW=1e6 SR=35e6 A0=1e5 VH=14 VL=-14\n"
         << ".param CI=1n GM={6.283185307179586*GBW*CI} IMAX={SR*CI} RI={A0/GM} GC={100*IMAX}\n"
         << "Bgm 0 int I = {IMAX}*tanh({GM/IMAX}*(V(inp)-V(inn)))\n"
         << "Ci int 0 {CI}\nRi int 0 {RI}\n"
         << "Bcl int 0 I = {GC}*((V(int)>{VH}) ? (V(int)-{VH}) : ((V(int)<{VL}) ? "
            "(V(int)-{VL}) : 0))\n"
         << "Eo out 0 int 0 1\n.ends\n"
         << "R1 out inn " << v.r1Ohms << "\nC1 inn 0 " << v.c1Farads << "\nR2 out inp " << v.r2Ohms
         << "\nR3 inp 0 " << v.r3Ohms << "\nX1 inp inn out oa params: GBW=" << p.gainBandwidthHz
         << " SR=" << p.slewRateVoltsPerSecond << " VH=" << rails.highVolts
         << " VL=" << rails.lowVolts << "\n.ic v(x1.int)=" << rails.highVolts
         << "\n.options method=gear\n.tran " << step << " " << 9 * periodSeconds << " 0 " << step
         << " uic\n.control\nset numdgt=12\nrun\nlet a = -1\nlet b = -1\n"
         << "meas tran a WHEN v(out)=0 RISE=6\nmeas tran b WHEN v(out)=0 RISE=9\n"
         << "let f = 3/(b-a)\nprint f > f.txt\nquit 0\n.endc\n.end\n";
    return text.str();
}

double ngspiceFrequency(const std::string& netlist) {
    const auto run =
        testing::runTool("ngspice", {"-n", "-b", "check.cir"}, {{"check.cir", netlist}}, {"f.txt"});
    const std::string text = run.files.count("f.txt") ? run.files.at("f.txt") : "";
    const auto equals = text.find('=');
    if (run.status != 0 || equals == std::string::npos) {
        ADD_FAILURE() << "ngspice (the Debian package ngspice): " << run.err << run.out;
        return nan;
    }
    return std::stod(text.substr(equals + 1));
}

// The model against ngspice within half a percent wherever the output reaches the rails.
TEST(CircuitAsBuiltInNgspice, FollowsTheCircuitWithinAHalfPercent) {
    for (const testing::PartDesign& c : testing::designsAcrossThePartsAndDecades()) {
        const OperatingConditions conditions{c.part, 15};
        const CircuitAsBuilt model = circuitAsBuilt(c.values, c.values, conditions, 1000);
        ASSERT_EQ(model.regime, Regime::square) << c.what;
        ASSERT_TRUE(model.oscillates) << c.what;
        const double simulated = ngspiceFrequency(
            ownNetlist(c.values, c.part, outputRails(conditions), 1 / model.frequencyHz));
        EXPECT_NEAR(model.frequencyHz / simulated, 1, 0.005)
            << c.what << ": model " << model.frequencyHz << " Hz, ngspice " << simulated
            << " Hz, the op-amp's share of the period "
            << 1 - model.frequencyHz / model.idealFrequencyHz;
    }
}

}  // namespace
}  // namespace astable
