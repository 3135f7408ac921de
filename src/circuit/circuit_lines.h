#pragma once
// The summary's lines about the circuit as built: the frequency it runs at and the R1 that
// brings it nearer the frequency asked for.

#include <optional>
#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "circuit/spread.h"

namespace astable {

// A number to 3 significant digits in plain decimals, trailing zeros dropped, whatever the
// locale: 1385 -> "1390", 6.8 -> "6.8", 0.0001234 -> "0.000123", 0 -> "0", from a million up
// and under a ten-thousandth in exponent form, 2.29E+44; NaN and the
// infinities read "NaN", "Inf" and "-Inf".
std::string threeDigits(double x);

// A frequency in Hz, kHz or MHz as the value panel shows it, to threeDigits: "1.39 kHz".
std::string frequencyText(double hertz);

// The summary's lines, in code page 437, each at most 54 columns, in the units of the value
// panel: "As built 1.39 kHz (+38.6%); ideal op-amp 1.52 kHz." and, when the trim's R1 is nearer
// the target than the design as rounded, "Trim R1 to 6.8 K" Omega ": 1.01 kHz as built (+1.1%).",
// or, for an R1 at the table's end, "Trim R1 to 1 " Omega " (table's end): 647 kHz (-35.3%).".
// A circuit whose frequency cannot be worked out gives one line that says so. Then the
// circuitWarnings, and a circuit that may not oscillate has no trim line.
std::vector<std::string> circuitLines(const CircuitAsBuilt& circuit, const R1Trim& trim);

// The trim line of circuitLines, where the trim's R1 comes nearer the target than `circuit`.
std::optional<std::string> trimLine(const CircuitAsBuilt& circuit, const R1Trim& trim);

// The line of the trim of a steered circuit, where its R1a and R1b differ from those of
// `values` and come nearer the frequency and the duty asked for (steeredMiss) than `circuit`:
// "Trim R1a to 120 K" Omega " and R1b to 390 K" Omega ": 1 kHz as built (+0.01%), duty 25%."; at
// the table's end "(table's end)" after the values, as the trim of R1 has it.
std::optional<std::string> steeredTrimLine(const CircuitValues& values,
                                           const CircuitAsBuilt& circuit,
                                           double requestedDutyPercent, const SteeredTrim& trim);

// Below this as-built error, in percent, the op-amp is too slow for the frequency asked for.
inline constexpr double slowestErrorPercent = -20;

// Whether a circuit that runs at `frequencyHz` runs more than 20% below `requestedHz`.
bool runsTooSlow(double frequencyHz, double requestedHz);

// The line of an op-amp too slow for `requestedHz`, naming `faster`, the library's part that is
// not, or saying that the library has none (`faster` empty): "LF351N is too slow for 20 kHz;
// the OPA1611 is not." or "LF351N is too slow for 100 kHz; so is every part.". Within 54
// columns for names of up to 7 letters.
std::string tooSlowLine(const std::string& part, double requestedHz, const std::string& faster);

// Why the circuit may not oscillate, or nothing when it does: "May not oscillate: loop gain K
// 1.04, below 1.2."
std::string oscillationReason(const CircuitAsBuilt& circuit);

// The lines of what the model found wrong with the circuit: its reason not to oscillate, and an
// output that does not reach the rails.
std::vector<std::string> circuitWarnings(const CircuitAsBuilt& circuit);

// The swing the output has: "Output 28 V pk-pk, from -14 V to 14 V."; none where it is not known.
std::optional<std::string> swingLine(const CircuitAsBuilt& circuit);

// Where the swing differs from `askedVpp` by more than 10%, the line that says so: "Not the 10 V
// pk-pk asked for: the output runs to the op-amp's rails.".
std::optional<std::string> swingWarning(const CircuitAsBuilt& circuit, double askedVpp);

// The line of a simulation beside the model's frequency `modelHz`: "Simulated: 1.39 kHz, duty
// 50.0%, output 28.0 V pk-pk (-0.1% from the model)."
std::string simulationLine(double frequencyHz, double dutyPercent, double outputVpp,
                           double modelHz);

// The line of a tolerance spread: "Spread (R 5%, C 10%): 1.21 to 1.58 kHz at the corners; 99.7%
// of boards 1.27 to 1.51 kHz; 31% within 5% of 1 kHz." (99.7% of boards lie between the
// 0.135th and the 99.865th percentiles).
std::string spreadLine(const Tolerances& tolerances, const WorstCase& worst,
                       const SpreadStatistics& statistics, double requestedHz);

// The line of the simulated worst corners beside the model's: "Simulated at the corners: 1.12
// to 1.45 kHz (the model 1.21 to 1.58 kHz)."
std::string simulatedCornersLine(double lowHz, double highHz, const WorstCase& worst);

// How far `frequencyHz` lies from `modelHz`, in percent of it.
double percentFromModel(double frequencyHz, double modelHz);

}  // namespace astable
