#pragma once
// The designed oscillator as built: its frequency with an ideal op-amp and with the op-amp's
// late edges, and the R1 of a standard-value table that brings it nearest the frequency asked
// for. Pure functions in double precision; a figure that cannot be had (a zero, negative, NaN or
// infinite value, a supply within the headroom) is NaN.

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

// What the circuit runs on: its op-amp, the supply (each rail) and the design's largest output.
struct OperatingConditions {
    PartFigures part;
    double supplyVolts;
    double maxOutputVpp;
};

struct CircuitAsBuilt {
    double beta;              // R3 / (R2 + R3), the fraction of the output fed back
    double saturationVolts;   // each rail of the output
    double idealFrequencyHz;  // with an ideal op-amp
    double frequencyHz;       // with the op-amp's late edges
    double errorPercent;      // of frequencyHz from the frequency asked for
    double dutyPercent;
    double outputVpp;
    double edgeDelaySeconds;      // how late each edge comes
    double unroundedFrequencyHz;  // frequencyHz for the resistances before rounding
};

// Vsat: the supply less the part's headroom, at most half the design's largest output.
double saturationVolts(const OperatingConditions& conditions);

// The equivalent delay of each output edge of a part with rails of +-`saturationVolts`, with
// `beta` fed back and the time constant R1*C1 `r1c1Seconds`: how much later the edge finishes
// than an instant one would, the output limited by the part's gain-bandwidth and slew rate.
double edgeDelaySeconds(const PartFigures& part, double beta, double saturationVolts,
                        double r1c1Seconds);

// The frequency of `values` under `conditions`, the op-amp's late edges included.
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
