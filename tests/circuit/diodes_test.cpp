// The steering diodes' steady drop against the charging worked out step by step.

#include "circuit/diodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace astable {
namespace {

// The parameters of each diode's SPICE model that its drop depends on.
struct Shockley {
    Diode diode;
    double saturationAmps;
    double emission;
    double seriesOhms;
};
constexpr Shockley models[] = {{Diode::smallSignal1N4148, 4.352e-9, 1.906, 0.6458},
                               {Diode::schottkyBAT54, 9e-9, 1, 2}};

// The current with `volts` across the resistor and the diode, by bisection.
double current(const Shockley& d, double ohms, double volts) {
    const double thermal = 1.380649e-23 * 300.15 / 1.602176634e-19;
    double low = 0, high = volts / ohms;
    for (int i = 0; i < 200; ++i) {
        const double amps = (low + high) / 2;
        const double across = d.emission * thermal * std::log(1 + amps / d.saturationAmps) +
                              (ohms + d.seriesOhms) * amps;
        (across > volts ? high : low) = amps;
    }
    return (low + high) / 2;
}

// The time over R C that C charges from `start` across its path to `end`, by the midpoint
// rule in the voltage: within a few parts in 1e6.
double timeConstants(const Shockley& d, double ohms, double start, double end) {
    constexpr int steps = 4000;
    double sum = 0;
    for (int i = 0; i < steps; ++i) {
        const double volts = start + (end - start) * (i + 0.5) / steps;
        sum += (start - end) / steps / current(d, ohms, volts);
    }
    return sum / ohms;
}

// Across both diodes, the decades of resistor and the ends of a half on 3.3 V to +-15 V, and a
// half that ends with the diode taking most of the voltage: the steady drop gives the half the
// time the diode's falling drop gives it.
TEST(SteadyDrop, GivesTheHalfTheTimeOfTheDiodesOwnDrop) {
    const struct {
        double ohms, start, end;
    } halves[] = {
        {33e3, 2.07, 1.03}, {1e3, 2.07, 1.03},  {1e6, 2.07, 1.03},
        {20e3, 4.0, 0.34},  {10e3, 14.7, 13.3}, {100e3, 28, 1.4},
    };
    for (const Shockley& d : models) {
        for (const auto& h : halves) {
            const double drop = steadyDropVolts(d.diode, h.ohms, h.start, h.end);
            EXPECT_NEAR(std::log((h.start - drop) / (h.end - drop)) /
                            timeConstants(d, h.ohms, h.start, h.end),
                        1, 1e-5)
                << diodeName(d.diode) << " " << h.ohms << " ohms, " << h.start << " to " << h.end;
        }
    }
}

// Between the drops at the currents of the two ends, and the Schottky's lower.
TEST(SteadyDrop, LiesBetweenTheDropsAtTheEndsAndTheSchottkysIsLower) {
    for (const double ohms : {1e3, 47e3, 1e6}) {
        const double silicon = steadyDropVolts(Diode::smallSignal1N4148, ohms, 2, 1);
        const double schottky = steadyDropVolts(Diode::schottkyBAT54, ohms, 2, 1);
        EXPECT_LT(schottky, silicon) << ohms;
        for (const Shockley& d : models) {
            const double drop = steadyDropVolts(d.diode, ohms, 2, 1);
            EXPECT_GT(drop, 1 - ohms * current(d, ohms, 1)) << ohms;
            EXPECT_LT(drop, 2 - ohms * current(d, ohms, 2)) << ohms;
        }
    }
}

TEST(SteadyDrop, IsNaNWithoutAHalfToCharge) {
    for (const auto& [ohms, start, end] :
         {std::tuple{0.0, 2.0, 1.0}, std::tuple{1e3, 1.0, 2.0}, std::tuple{1e3, 2.0, 0.0}}) {
        EXPECT_TRUE(std::isnan(steadyDropVolts(Diode::schottkyBAT54, ohms, start, end)))
            << ohms << " " << start << " " << end;
    }
}

}  // namespace
}  // namespace astable
