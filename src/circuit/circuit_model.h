#pragma once
// The designed oscillator as built: its frequency with an ideal op-amp and with the op-amp's
// own dynamics, whether it oscillates at all, and the R1 of a standard-value table that brings
// it nearest the frequency asked for. Pure functions in double precision; a figure that cannot
// be had (a zero, negative, NaN or infinite value, a supply within the headroom) is NaN.

#include <limits>
#include <span>

#include "circuit/diodes.h"
#include "circuit/part_figures.h"

namespace astable {

// The timing parts of the circuit. Two optional parts change its topology: a second R1 with two
// diodes steering C1's current sets a duty other than 50%, and a second R3 to the supply's top
// splits the divider on a single supply.
struct CircuitValues {
    double r1Ohms;  // R1; with the diodes R1a, the path while the output is high
    double r2Ohms;
    double r3Ohms;  // R3 to ground (R3b on a single supply)
    double c1Farads;
    // R1b, the path while the output is low, in series with the second diode; NaN: R1 alone.
    double r1LowOhms = std::numeric_limits<double>::quiet_NaN();
    // R3a, from +IN to the supply's top on a single supply; NaN on a dual supply.
    double r3HighOhms = std::numeric_limits<double>::quiet_NaN();
};

// Whether C1 charges through two steering diodes.
bool steered(const CircuitValues& values);

// What the circuit runs on: its op-amp and the supply, each rail of a dual supply or the top of
// a single one (the op-amp from 0 V to supplyVolts).
struct OperatingConditions {
    PartFigures part;
    double supplyVolts;
    bool singleSupply = false;
    // The steering diodes, where the circuit has them, and a factor on the drop their model
    // gives (diodeDropsOf), for boards whose diodes drop more or less.
    Diode diode = Diode::smallSignal1N4148;
    double diodeDropScale = 1;
};

// Where the output saturates: the supply less the part's headroom on each rail. On a dual supply
// the rails lie either side of 0; on a single one both above it.
struct Rails {
    double highVolts;
    double lowVolts;  // signed
};

// The level the thresholds sit around: the open-circuit voltage of the divider on +IN, 0 on a
// dual supply. The thresholds are Vref + beta (Vo - Vref).
double referenceVolts(const CircuitValues& values, const OperatingConditions& conditions);

// The Thevenin resistance of the divider on +IN: R3, or R3a || R3b on a single supply.
double dividerOhms(const CircuitValues& values);

// beta = R3 / (R2 + R3), R3 the divider's Thevenin resistance.
double feedbackFraction(const CircuitValues& values);

// How the output swings: from rail to rail, or turning back before it reaches a rail (a
// triangle-like wave whose size the op-amp's speed sets).
enum class Regime { square, triangle };

// Below this loop gain K = beta x 2 pi GBW x R1 C1 the circuit does not oscillate reliably: the
// all-zero state is stable from about 1.1, and a start-up kick dies out.
inline constexpr double leastLoopGain = 1.2;

struct CircuitAsBuilt {
    double beta;                // R3 / (R2 + R3), the fraction of the output fed back
    double saturationVolts;     // the output's upper rail
    double saturationLowVolts;  // its lower rail (signed)
    double idealFrequencyHz;    // with an ideal op-amp
    double frequencyHz;         // with the op-amp's dynamics
    double errorPercent;        // of frequencyHz from the frequency asked for
    double dutyPercent;         // of the time the output is above the reference
    double outputVpp;           // the swing the output reaches
    double edgeDelaySeconds;    // the equivalent delay of each edge, (T - T0)(1 + beta) / 4
    // The delay of each edge apart: the time its half of the period (from one switching of the
    // comparator to the next) takes beyond the ideal op-amp's, x (1 + beta) / 2; their mean is
    // edgeDelaySeconds.
    double risingEdgeDelaySeconds;
    double fallingEdgeDelaySeconds;
    double unroundedFrequencyHz;  // frequencyHz for the resistances before rounding
    Regime regime;
    double loopGain;  // K
    bool oscillates;  // K at least leastLoopGain
};

// The output rails of `conditions`.
Rails outputRails(const OperatingConditions& conditions);

// K = beta x 2 pi GBW x R1 C1 of `values` on `part`.
double loopGain(const CircuitValues& values, const PartFigures& part);

// The forward drops of the steering diodes: D1's, in the path while the output is high, and
// D2's.
struct DiodeDrops {
    double highVolts;
    double lowVolts;
};

// How C1 charges: through R1 either way, or steered through R1a while the output is above the
// capacitor by more than D1's drop and through R1b while it is below by more than D2's.
struct Charging {
    double highSeconds;  // R1 C1, or R1a C1
    double lowSeconds;   // R1 C1, or R1b C1
    DiodeDrops drops;    // 0 without diodes
};

// The charging of `values` with diodes dropping `drops` where they are fitted.
Charging chargingOf(const CircuitValues& values, const DiodeDrops& drops);

// The drops of the steering diodes of `values` under `conditions`, 0 without them: each diode's
// steady drop over its half of the ideal period (steadyDropVolts: the one that gives the half
// the time the diode's own drop, falling with its current, gives it), times diodeDropScale. On
// one supply the timing resistors carry tens of microamperes, where the diodes drop far less
// than their usual figures at a milliampere. NaN where a threshold lies beyond its rail.
DiodeDrops diodeDropsOf(const CircuitValues& values, const OperatingConditions& conditions);

// The two halves of a period: the output high, and low.
struct Halves {
    double highSeconds;
    double lowSeconds;
};

// The periodic state of the oscillator with `beta` fed back, C1 charging by `charging` and
// `part` saturating at `rails` about the reference (the high rail above 0, the low one below).
struct Oscillation {
    double periodSeconds;
    double highSeconds;  // of each period, the output above the reference
    double outputVpp;
    Regime regime;
    // From each switching of the comparator (the sign of beta Vo - Vc about the reference) to
    // the next: the high half opens with the rising edge, the low one with the falling edge.
    Halves switchedHalves;
};

// Each half cycle starts where the capacitor meets the threshold with the output at a rail;
// the output's edge (one pole at the GBW, a tanh slew limit) and the capacitor through R1 are
// integrated together (RK4) until the output reaches the other rail, and the capacitor's
// exponential run to the other threshold follows in closed form. An output that turns back
// before the rail is integrated whole cycles on to its periodic state (the triangle regime); one
// whose swing dies out has no period (NaN).
Oscillation oscillation(const PartFigures& part, double beta, const Rails& rails,
                        const Charging& charging);

// The rails of `conditions` about the reference of `values`.
Rails railsAboutReference(const CircuitValues& values, const OperatingConditions& conditions);

// The periods of the two halves with an ideal op-amp: with the rails VH > 0 > VL about the
// reference, thresholds VT = beta VH and beta VL, and the drop Vf of the steering diodes,
// t_high = R1a C1 ln((VH - Vf - VT-) / (VH - Vf - VT+)) and
// t_low = R1b C1 ln((VT+ - VL - Vf) / (VT- - VL - Vf)), each with its own diode's Vf.
Halves idealHalves(double beta, const Rails& rails, const Charging& charging);

// The period of `values` under `conditions` with an ideal op-amp, the diodes dropping `drops`.
double idealPeriodSeconds(const CircuitValues& values, const OperatingConditions& conditions,
                          const DiodeDrops& drops);

// The same, the diodes dropping what their model gives (diodeDropsOf).
double idealPeriodSeconds(const CircuitValues& values, const OperatingConditions& conditions);

// The equivalent delay of each output edge: (T - T0)(1 + beta) / 4, T0 the ideal period.
double edgeDelaySeconds(const PartFigures& part, double beta, const Rails& rails,
                        double r1c1Seconds);

// The frequency of `values` under `conditions`, the op-amp's dynamics included.
double asBuiltFrequencyHz(const CircuitValues& values, const OperatingConditions& conditions);

// The circuit of the standard values, with the frequency the unrounded values would give.
CircuitAsBuilt circuitAsBuilt(const CircuitValues& standard, const CircuitValues& unrounded,
                              const OperatingConditions& conditions, double requestedHz);

struct TableR1 {
    double r1Ohms;
    double frequencyHz;
};

struct R1Trim {
    double r1Ohms;  // the suggestion: below or above, whichever is nearer the frequency asked
    double frequencyHz;
    double errorPercent;
    bool beyondTable;  // the R1 that hits the target lies beyond an end of the table
    TableR1 below;     // the largest table value at or below the R1 that hits the target
    TableR1 above;     // the smallest at or above it
};

// The R1 of `table` (ascending) that brings `standard`, with R2, R3 and C1 as they are, nearest
// `requestedHz`: of the two table values around the R1 that hits it exactly, the one with the
// smaller error, the lower on a tie. An exact R1 beyond the table gives the table's end value
// as below, above and suggestion, flagged. All NaN when no R1 can be worked out. `standardHz`,
// when known, is asBuiltFrequencyHz of `standard`: the search then need not model it again.
R1Trim trimR1(const CircuitValues& standard, const OperatingConditions& conditions,
              double requestedHz, std::span<const double> table,
              double standardHz = std::numeric_limits<double>::quiet_NaN());

struct SteeredTrim {
    double r1Ohms;     // R1a
    double r1LowOhms;  // R1b
    double frequencyHz;
    double errorPercent;
    double dutyPercent;
    bool beyondTable;  // the R1a or the R1b that hits the target lies beyond an end of the table
};

// How far a steered circuit misses: its error in percent plus its duty's distance from
// `requestedDutyPercent` in points, the measure solve's search picks its R1a and R1b by.
double steeredMiss(double errorPercent, double dutyPercent, double requestedDutyPercent);

// The R1a and R1b of `table` (ascending) that bring the steered `standard`, with R2, R3 and C1
// as they are, nearest both `requestedHz` and `requestedDutyPercent`: chosen together, as R1a
// alone would move the duty as well as the frequency. The pair that hits both exactly (each
// resistor scaled by how far its half's time is from its share of the period, until they settle)
// lies between two table values on each side; of the four pairs, the one with the smallest
// steeredMiss, the first in the order (R1a, R1b) ascending on a tie. An exact value beyond the
// table takes the table's end, flagged. All NaN when no pair can be worked out.
SteeredTrim trimSteered(const CircuitValues& standard, const OperatingConditions& conditions,
                        double requestedHz, double requestedDutyPercent,
                        std::span<const double> table);

}  // namespace astable
