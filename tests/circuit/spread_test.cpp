// The tolerance spread: the worst corners of the as-built model and the Monte Carlo of boards.

#include "circuit/spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace astable {
namespace {

// The bipolar design at 1000 Hz, 10 V pk-pk, 15 V and 5%, as rounded to the E24 table.
constexpr CircuitValues example{4700, 330000, 12000, 1e-6};

OperatingConditions conditionsOn(std::string_view part) {
    return {figuresOfPart(part).value(), 15};
}

// An op-amp whose edges take no time, so that the model is the closed form.
const OperatingConditions ideal{{"ideal", 1e15, 1e15, 1, 1}, 15};

double idealFrequency(const CircuitValues& v) {
    const double beta = v.r3Ohms / (v.r2Ohms + v.r3Ohms);
    return 1 / (2 * v.r1Ohms * v.c1Farads * std::log((1 + beta) / (1 - beta)));
}

bool same(const Corner& a, const Corner& b) {
    return a.r1 == b.r1 && a.c1 == b.c1 && a.r2 == b.r2 && a.r3 == b.r3;
}

// The lowest with the op-amp at its slowest, the highest at its typical figures.
TEST(WorstCase, IsTheLowestAndHighestOfTheModelAtTheSixteenCorners) {
    const Tolerances tolerances{5, 10};
    const OperatingConditions conditions = conditionsOn("NE531N");
    const OperatingConditions slowest{slowestPart(conditions.part), 15};
    double lowest = INFINITY, highest = 0;
    Corner slowestCorner{}, fastest{};
    for (int r1 : {-1, 1}) {
        for (int c1 : {-1, 1}) {
            for (int r2 : {-1, 1}) {
                for (int r3 : {-1, 1}) {
                    const CircuitValues written{4700 * (1 + 0.05 * r1), 330000 * (1 + 0.05 * r2),
                                                12000 * (1 + 0.05 * r3), 1e-6 * (1 + 0.1 * c1)};
                    const CircuitValues v = valuesAtCorner(example, tolerances, {r1, c1, r2, r3});
                    EXPECT_DOUBLE_EQ(v.r1Ohms, written.r1Ohms);
                    EXPECT_DOUBLE_EQ(v.r2Ohms, written.r2Ohms);
                    EXPECT_DOUBLE_EQ(v.r3Ohms, written.r3Ohms);
                    EXPECT_DOUBLE_EQ(v.c1Farads, written.c1Farads);
                    const double low = asBuiltFrequencyHz(written, slowest);
                    const double high = asBuiltFrequencyHz(written, conditions);
                    if (low < lowest) lowest = low, slowestCorner = {r1, c1, r2, r3};
                    if (high > highest) highest = high, fastest = {r1, c1, r2, r3};
                }
            }
        }
    }
    const WorstCase worst = worstCase(example, conditions, tolerances);
    EXPECT_NEAR(worst.low.frequencyHz, lowest, lowest * 1e-12);
    EXPECT_NEAR(worst.high.frequencyHz, highest, highest * 1e-12);
    EXPECT_TRUE(same(worst.low.corner, slowestCorner));
    EXPECT_TRUE(same(worst.high.corner, fastest));
    EXPECT_EQ(worst.low.corner.opAmp, -1);
    EXPECT_EQ(worst.high.corner.opAmp, 0);
    // The op-amp's late edges do not change which corners are the worst.
    EXPECT_TRUE(same(worst.low.corner, {1, 1, -1, 1}));
    EXPECT_TRUE(same(worst.high.corner, {-1, -1, 1, -1}));
}

TEST(WorstCase, OfAnIdealOpAmpIsTheClosedFormAtTheSlowestAndFastestCorners) {
    const struct {
        CircuitValues values;
        Tolerances tolerances;
    } cases[] = {
        {example, {5, 10}},
        {example, {1, 5}},
        {{249000, 1e6, 10200, 100e-9}, {1, 10}},  // the bifet design at 1000 Hz and 1%
        {{1e6, 1e6, 1e6, 1e-9}, {10, 50}},        // beta 0.5
    };
    for (const auto& c : cases) {
        const WorstCase worst = worstCase(c.values, ideal, c.tolerances);
        const Corner slowest{1, 1, -1, 1}, fastest{-1, -1, 1, -1};
        EXPECT_TRUE(same(worst.low.corner, slowest)) << c.values.r1Ohms;
        EXPECT_TRUE(same(worst.high.corner, fastest)) << c.values.r1Ohms;
        const double low = idealFrequency(valuesAtCorner(c.values, c.tolerances, slowest));
        const double high = idealFrequency(valuesAtCorner(c.values, c.tolerances, fastest));
        EXPECT_NEAR(worst.low.frequencyHz, low, low * 1e-6);
        EXPECT_NEAR(worst.high.frequencyHz, high, high * 1e-6);
    }
    // 1% resistors and a 5% capacitor: about -7.5% and +8.4% of the frequency.
    const WorstCase worst = worstCase(example, ideal, {1, 5});
    const double nominal = idealFrequency(example);
    EXPECT_NEAR(worst.low.frequencyHz / nominal - 1, -0.075, 0.002);
    EXPECT_NEAR(worst.high.frequencyHz / nominal - 1, 0.084, 0.002);
}

// Boards spread evenly over the whole tolerance box, its corners too. The largest error seen
// here is 0.0038%.
TEST(BoardModel, StaysWithinFiveHundredthsOfAPercentOfTheModelOverTheTolerances) {
    std::mt19937_64 engine(7);
    auto within = [&](double value, double percent) {
        const double u = static_cast<double>(engine() >> 11) * 0x1.0p-53;
        return value * (1 + percent / 100 * (2 * u - 1));
    };
    const CircuitValues designs[] = {example, {249000, 1e6, 10200, 100e-9}};
    for (std::string_view part : {"NE531N", "LF351N", "OP-42FZ"}) {
        for (const CircuitValues& design : designs) {
            for (double r : {1.0, 5.0, 10.0}) {
                for (double c : {0.0, 10.0, 50.0}) {
                    const Tolerances tolerances{r, c};
                    const OperatingConditions conditions = conditionsOn(part);
                    BoardModel model(design, conditions, tolerances);
                    for (int i = 0; i < 300; ++i) {
                        const CircuitValues board =
                            i < 16 ? valuesAtCorner(design, tolerances,
                                                    {i & 8 ? 1 : -1, i & 4 ? 1 : -1, i & 2 ? 1 : -1,
                                                     i & 1 ? 1 : -1})
                                   : CircuitValues{
                                         within(design.r1Ohms, r), within(design.r2Ohms, r),
                                         within(design.r3Ohms, r), within(design.c1Farads, c)};
                        const double direct = asBuiltFrequencyHz(board, conditions);
                        const double error = std::abs(model.frequencyHz(board, 0) / direct - 1);
                        ASSERT_LT(error, 0.0005) << part << " R " << r << "% C " << c << "%";
                    }
                }
            }
        }
    }
}

// The shaped circuits: steered by diodes, on one supply with the divider split off the middle,
// and both. The delay's grid holds R1b / R1a and the diodes' drops at their nominal values: boards
// whose R1b moves with R1a and whose drop is nominal are read within 0.5% (the symmetric circuit's
// within 0.05%: the drops at a board's own currents move by a few millivolts, up to 0.24% of the
// period with 10% resistors), and boards whose R1b and drop stray on their own within 1% (the
// largest seen, 0.66%, is the small beta with 10% resistors, whose op-amp delay is a large share of
// the period).
TEST(BoardModel, OfTheShapedCircuitsStaysWithinAPercentOfTheModelOverTheTolerances) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        CircuitValues design;
        bool singleSupply;
    } shapes[] = {
        {"steered at 25%", {11000, 68000, 56000, 22e-9, 33000, none}, false},
        {"steered at 25%, small beta", {46400, 13000, 732, 47e-9, 140000, none}, false},
        {"one supply off the middle", {5100, 16000, 27000, 100e-9, none, 33000}, true},
        {"one supply, steered", {33000, 9100, 15000, 6.8e-9, 100000, 15000}, true},
    };
    std::mt19937_64 engine(7);
    auto deviation = [&] { return 2 * static_cast<double>(engine() >> 11) * 0x1.0p-53 - 1; };
    for (std::string_view part : {"NE531N", "LF351N", "OP-42FZ"}) {
        for (const auto& shape : shapes) {
            for (double r : {1.0, 5.0, 10.0}) {
                for (double c : {0.0, 10.0, 50.0}) {
                    const Tolerances tolerances{r, c};
                    OperatingConditions conditions = conditionsOn(part);
                    conditions.singleSupply = shape.singleSupply;
                    conditions.diode = Diode::smallSignal1N4148;
                    BoardModel model(shape.design, conditions, tolerances);
                    const CircuitValues& d = shape.design;
                    for (int i = 0; i < 200; ++i) {
                        const bool alone = i % 2 == 0;  // R1b and the drop stray on their own
                        const double r1 = 1 + r / 100 * deviation();
                        const CircuitValues board{
                            d.r1Ohms * r1,
                            d.r2Ohms * (1 + r / 100 * deviation()),
                            d.r3Ohms * (1 + r / 100 * deviation()),
                            d.c1Farads * (1 + c / 100 * deviation()),
                            d.r1LowOhms * (alone ? 1 + r / 100 * deviation() : r1),
                            d.r3HighOhms * (1 + r / 100 * deviation())};
                        const double diode = alone ? deviation() : 0;
                        OperatingConditions built = conditions;
                        built.diodeDropScale *= 1 + 0.1 * diode;
                        const double error = std::abs(
                            model.frequencyHz(board, diode) / asBuiltFrequencyHz(board, built) - 1);
                        ASSERT_LT(error, alone ? 0.01 : 0.005)
                            << part << ", " << shape.what << ", R " << r << "%, C " << c << "%";
                    }
                }
            }
        }
    }
}

const CircuitValues bifet{249000, 1e6, 10200, 100e-9};

std::vector<double> sorted(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// The figures are pinned to the last digit: the generator, the mapping to the normal
// distribution and the sums are all fixed by their definitions, so a Debug build, a Release
// build and another machine give these same numbers.
TEST(MonteCarlo, GivesTheSameFiguresForASeedOnEveryRunAndBuild) {
    const OperatingConditions conditions = conditionsOn("NE531N");
    auto figures = [&](std::uint64_t seed) {
        return spreadStatistics(sorted(monteCarloFrequencies(example, conditions, {5, 10},
                                                             Distribution::normal, 10000, seed, 4)),
                                1390);
    };
    const SpreadStatistics first = figures(1), again = figures(1), other = figures(2);
    const double pinned[] = {1386.7877809597187,
                             54.989293680112276,
                             1238.9322224629941,
                             1557.9522004340072,
                             0.1893,
                             0.3829,
                             0.791};
    for (const SpreadStatistics& s : {first, again}) {
        const double figures[] = {s.meanHz,         s.stdDevHz,       s.p00135Hz,      s.p99865Hz,
                                  s.within1Percent, s.within2Percent, s.within5Percent};
        for (std::size_t i = 0; i < std::size(pinned); ++i) EXPECT_EQ(figures[i], pinned[i]) << i;
    }
    EXPECT_NE(other.meanHz, first.meanHz) << "the seed is not used";
}

TEST(MonteCarlo, GivesTheSameFrequenciesOnOneThreadAsOnMany) {
    const OperatingConditions conditions = conditionsOn("LF351N");
    // Four blocks and a part of a fifth.
    const std::uint64_t samples = 4 * samplesPerBlock + 1234;
    const std::vector<double> one =
        monteCarloFrequencies(bifet, conditions, {1, 10}, Distribution::normal, samples, 99, 1);
    ASSERT_EQ(one.size(), samples);
    for (unsigned threads : {2u, 3u, 15u, 64u}) {
        EXPECT_EQ(monteCarloFrequencies(bifet, conditions, {1, 10}, Distribution::normal, samples,
                                        99, threads),
                  one)
            << threads << " threads";
    }
}

// Several op-amps on the same boards: each op-amp's frequencies are exactly those of its own run,
// over blocks and threads, so that the boards are drawn once and not once per op-amp.
TEST(MonteCarlo, GivesEachOfSeveralOpAmpsTheFrequenciesOfItsOwnRun) {
    const OperatingConditions typical = conditionsOn("LF351N");
    OperatingConditions fast = typical;
    fast.part.gainBandwidthHz *= 3;
    const OperatingConditions opAmps[] = {typical, {slowestPart(typical.part), 15}, fast};
    const std::uint64_t samples = 2 * samplesPerBlock + 77;
    for (unsigned threads : {1u, 3u}) {
        const std::vector<double> all = monteCarloFrequencies(
            bifet, opAmps, {5, 10}, Distribution::uniform, samples, 42, threads);
        ASSERT_EQ(all.size(), 3 * samples);
        for (std::size_t k = 0; k < std::size(opAmps); ++k) {
            const std::vector<double> own = monteCarloFrequencies(
                bifet, opAmps[k], {5, 10}, Distribution::uniform, samples, 42, 1);
            std::vector<double> shared;
            for (std::uint64_t i = 0; i < samples; ++i) shared.push_back(all[3 * i + k]);
            EXPECT_EQ(shared, own) << "op-amp " << k << ", " << threads << " threads";
        }
    }
}

// Each part drawn with a standard deviation of a third of its tolerance, cut off at it: with an
// ideal op-amp ln f = -ln R1 - ln C1 - ln ln(1 + 2 R3 / R2) + const, whose deviation adds the
// parts' (R3 / R2 weighted by 0.966 for the example's ratio), each narrowed by the cut to
// sqrt(0.9733) of a full normal's. And no board lies beyond the worst corners.
TEST(MonteCarlo, DrawsEachPartWithinItsToleranceAtAThirdOfItAsSigma) {
    const Tolerances tolerances{5, 10};
    const std::vector<double> f = sorted(
        monteCarloFrequencies(example, ideal, tolerances, Distribution::normal, 200000, 5, 8));
    const SpreadStatistics s = spreadStatistics(f, 1000);
    const double r = 5.0 / 300, c = 10.0 / 300, ratio = 0.9659;
    const double expected = std::sqrt(0.9733 * (r * r + c * c + 2 * ratio * ratio * r * r));
    EXPECT_NEAR(s.stdDevHz / s.meanHz, expected, expected * 0.01);
    const WorstCase worst = worstCase(example, ideal, tolerances);
    EXPECT_GE(f.front(), worst.low.frequencyHz * (1 - 1e-9));
    EXPECT_LE(f.back(), worst.high.frequencyHz * (1 + 1e-9));
    EXPECT_GT(f.front(), worst.low.frequencyHz * 0.97) << "the tails are cut too short";
}

// With 1% resistors and a 1% capacitor the model is nearly linear over the spread, so the mean
// board is the nominal one.
TEST(MonteCarlo, AMillionBoardsAverageToTheNominalFrequency) {
    const OperatingConditions conditions = conditionsOn("OP-42FZ");
    const double nominal = asBuiltFrequencyHz(bifet, conditions);
    const SpreadStatistics s =
        spreadStatistics(sorted(monteCarloFrequencies(bifet, conditions, {1, 1},
                                                      Distribution::normal, 1000000, 3, 15)),
                         1000);
    EXPECT_NEAR(s.meanHz, nominal, nominal * 0.001);
}

TEST(SpreadStatistics, TakesTheNearestRankAndCountsTheEndsOfEachBand) {
    // 100, 200, ..., 1000 Hz against 500 Hz: 495 to 505, 490 to 510 and 475 to 525 hold one.
    std::vector<double> tens;
    for (int i = 1; i <= 10; ++i) tens.push_back(100.0 * i);
    const SpreadStatistics s = spreadStatistics(tens, 500);
    EXPECT_EQ(s.meanHz, 550);
    EXPECT_NEAR(s.stdDevHz, 100 * std::sqrt(82.5 / 9), 1e-9);
    EXPECT_EQ(s.p00135Hz, 100);   // rank ceil(0.0135) = 1
    EXPECT_EQ(s.p99865Hz, 1000);  // rank ceil(9.9865) = 10
    EXPECT_EQ(s.within1Percent, 0.1);
    EXPECT_EQ(s.within5Percent, 0.1);
    // The ends of a band count: 99 and 101 are within 1% of 100.
    const SpreadStatistics ends = spreadStatistics({98.9, 99, 100, 101, 101.1}, 100);
    EXPECT_EQ(ends.within1Percent, 0.6);
    EXPECT_EQ(ends.within2Percent, 1);
    // A million samples: rank 1350 exactly, not 1351 as 0.135 / 100 x 1000000 in doubles gives.
    std::vector<double> million(1000000);
    for (std::size_t i = 0; i < million.size(); ++i) million[i] = static_cast<double>(i + 1);
    EXPECT_EQ(spreadStatistics(million, 1).p00135Hz, 1350);
    EXPECT_EQ(spreadStatistics(million, 1).p99865Hz, 998650);
    // One board: no deviation.
    EXPECT_EQ(spreadStatistics({1234}, 1000).stdDevHz, 0);
}

// Typical gain-bandwidth and slew rate are not guaranteed: the slowest op-amp has the
// datasheet's minimum where it gives one, else 30% less.
TEST(WorstCase, TakesTheOpAmpAtItsMinimumOrThirtyPercentBelowTypical) {
    const PartFigures lm741{"LM741", 1.5e6, 0.5e6, 1, 1, 0.437e6};
    const PartFigures slowest = slowestPart(lm741);
    EXPECT_EQ(slowest.gainBandwidthHz, 0.437e6);
    EXPECT_DOUBLE_EQ(slowest.slewRateVoltsPerSecond, 0.35e6);
    EXPECT_EQ(slowest.headroomHighVolts, 1);
    // The README's design built with an LM741: its slowest corner comes about 10% lower than
    // that corner with the op-amp's typical figures, more than its 5% resistors move it.
    const OperatingConditions conditions{lm741, 15};
    const WorstCase worst = worstCase(example, conditions, {5, 10});
    Corner typical = worst.low.corner;
    typical.opAmp = 0;
    const double withTypical =
        asBuiltFrequencyHz(valuesAtCorner(example, {5, 10}, typical), conditions);
    EXPECT_NEAR(worst.low.frequencyHz / withTypical, 0.9, 0.03);
}

// Uniform over each tolerance, the engineer's worst-case view, spreads the boards about 1.75
// times as wide as the normal distribution with a third of the tolerance as sigma.
TEST(MonteCarlo, UniformDrawsSpreadAboutOneAndThreeQuarterTimesAsWide) {
    const OperatingConditions conditions = conditionsOn("NE531N");
    auto deviation = [&](Distribution distribution) {
        return spreadStatistics(sorted(monteCarloFrequencies(example, conditions, {5, 10},
                                                             distribution, 100000, 7, 4)),
                                1000)
            .stdDevHz;
    };
    EXPECT_NEAR(deviation(Distribution::uniform) / deviation(Distribution::normal), 1.75, 0.05);
    const WorstCase worst = worstCase(example, conditions, {5, 10});
    const std::vector<double> uniform = sorted(
        monteCarloFrequencies(example, conditions, {5, 10}, Distribution::uniform, 10000, 7, 4));
    EXPECT_GE(uniform.front(), worst.low.frequencyHz);
    EXPECT_LE(uniform.back(), worst.high.frequencyHz * (1 + 1e-9));
}

}  // namespace
}  // namespace astable
