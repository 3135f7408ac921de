#pragma once
// The designed oscillator as built: its frequency with an ideal op-amp and with the op-amp's
// own dynamics, whether it oscillates at all, and the R1 of a standard-value table that brings
// it nearest the frequency asked for. Pure functions in double precision; a figure that cannot
// be had (a zero, negative, NaN or infinite value, a supply within the headroom) is NaN.

#include <span>

#include "circuit/part_figures.h"

namespace astable {

// The timing parts of the circuit.
struct CircuitValues {
    double r1Ohms;
    double r2Ohms;
    double r3Ohms;
    double c1Farads;
};

// What the circuit runs on: its op-amp and the supply (each rail).
struct OperatingConditions {
    PartFigures part;
    double supplyVolts;
};

// Where the output saturates: the supply less the part's headroom on each rail.
struct Rails {
    double highVolts;  // above 0
    double lowVolts;   // below 0 (signed)
};

// How the output swings: from rail to rail, or turning back before it reaches a rail (a
// triangle-like wave whose size the op-amp's speed sets).
enum class Regime { square, triangle };

// Below this loop gain K = beta x 2 pi GBW x R1 C1 the circuit does not oscillate reliably: the
// all-zero state is stable from about 1.1, and a start-up kick dies out.
inline constexpr double leastLoopGain = 1.2;

struct CircuitAsBuilt {
    double beta;                  // R3 / (R2 + R3), the fraction of the output fed back
    double saturationVolts;       // the output's upper rail
    double saturationLowVolts;    // its lower rail (signed)
    double idealFrequencyHz;      // with an ideal op-amp
    double frequencyHz;           // with the op-amp's dynamics
    double errorPercent;          // of frequencyHz from the frequency asked for
    double dutyPercent;           // of the time the output is above 0
    double outputVpp;             // the swing the output reaches
    double edgeDelaySeconds;      // the equivalent delay of each edge, (T - T0)(1 + beta) / 4
    double unroundedFrequencyHz;  // frequencyHz for the resistances before rounding
    Regime regime;
    double loopGain;  // K
    bool oscillates;  // K at least leastLoopGain
};

// The output rails of `conditions`.
Rails outputRails(const OperatingConditions& conditions);

// K = beta x 2 pi GBW x R1 C1 of `values` on `part`.
double loopGain(const CircuitValues& values, const PartFigures& part);

// The periodic state of the oscillator with `beta` fed back, the time constant R1 C1
// `r1c1Seconds` and `part` saturating at `rails`.
struct Oscillation {
    double periodSeconds;
    double highSeconds;  // of each period, the output above 0
    double outputVpp;
    Regime regime;
};

// Each half cycle starts where the capacitor meets the threshold with the output at a rail;
// the output's edge (one pole at the GBW, a tanh slew limit) and the capacitor through R1 are
// integrated together (RK4) until the output reaches the other rail, and the capacitor's
// exponential run to the other threshold follows in closed form. An output that turns back
// before the rail is integrated whole cycles on to its periodic state (the triangle regime); one
// whose swing dies out has no period (NaN).
Oscillation oscillation(const PartFigures& part, double beta, const Rails& rails,
                        double r1c1Seconds);

// The period of `values` with an ideal op-amp saturating at `rails`.
double idealPeriodSeconds(const CircuitValues& values, const Rails& rails);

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
// as below, above and suggestion, flagged. All NaN when no R1 can be worked out.
R1Trim trimR1(const CircuitValues& standard, const OperatingConditions& conditions,
              double requestedHz, std::span<const double> table);

}  // namespace astable
