#pragma once
// The designed oscillator as a SPICE netlist for ngspice: the standard values, the op-amp as a
// behavioural model of its gain-bandwidth, slew rate and saturation, `.meas tran` statements of
// the running oscillation, and a control block that writes them into a results file. Plain SPICE
// elements, B-sources, a start-up kick as C1's `IC=` and top-level measurements, so that other
// SPICE programs read everything but the control block. The part's subcircuit is named `opamp`;
// the part's own name and pins are only in comments.

#include <string>

#include "circuit/circuit_model.h"
#include "circuit/part_figures.h"
#include "common/failure.h"

namespace astable {

// The facts the netlist's comment header names, as the design was asked for.
struct DesignFacts {
    std::string programVersion;  // "0.1.0"
    std::string designType;      // "bipolar", "bifet"
    double requestedFrequencyHz;
    double outputVpp;
    double supplyVolts;       // also the sources: +supply on pin 7, -supply on pin 4
    double tolerancePercent;  // of the table the resistors were rounded with
};

struct NetlistInputs {
    DesignFacts facts;
    double r1Ohms;
    double r2Ohms;
    double r3Ohms;
    double c1Farads;
    PartFigures part;
    std::string pins = "2 -IN, 3 +IN, 4 V-, 6 OUT, 7 V+";  // of the part's package
    double vsatHighVolts;                                  // the output's upper limit, above 0
    double vsatLowVolts;                                   // its lower limit, below 0 (signed)
    double predictedPeriodSeconds;  // the as-built model's period: sizes the run and its step
    // Plain file names (letters, digits, '.', '_', '-') in ngspice's working folder.
    std::string resultsFile = "results.txt";
    std::string waveformFile;  // time, v(out), v(inn) of the whole run; none when empty
    // Two diodes back to back across the inputs, as a part with clamped inputs has them.
    bool clampedInputs = false;
    // Test only: the maximum time step as this share of the one the run needs.
    double stepShare = 1;
    // Test only: C1 on the non-inverting input and the divider on the inverting one, the
    // wiring that latches at a rail.
    bool inputsExchanged = false;
};

// The rising crossings of v(out) = 0 the control block measures between: the output starts at
// 0, and the cycles up to the third rise settle from the kick (a fast op-amp's second period
// still runs 2% short), the next `measuredPeriods` are measured.
inline constexpr int firstMeasuredRise = 3;
inline constexpr int measuredPeriods = 3;

// Sets the netlist's R1, R2, R3 and C1 to `values`.
void setTimingParts(NetlistInputs& inputs, const CircuitValues& values);

// The largest time step of the run: a two-thousandth of the predicted period, and at most a quarter
// of the edge's own time constant 1 / (beta 2 pi GBW), which gear would otherwise damp; but not
// under a twenty-thousandth of the period, where the edges are too short to matter.
double maximumStepSeconds(const NetlistInputs& inputs);

// Writes the netlist. The control block runs the transient and writes the results file as
// lines `freq = `, `duty = `, `vpp = `, `periods = `, `start = ` (the time of the first
// measured rise); or `oscillation = none` when v(out) did not cross zero often enough, or
// `oscillation = dies` when its swing over the last predicted period is under 90% of its swing
// over the second; then ends ngspice with `quit 0`. Fails for a file name that is not plain
// (checkPlainFileName).
Result<std::string> spiceNetlist(const NetlistInputs& inputs);

}  // namespace astable
