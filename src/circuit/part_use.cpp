#include "circuit/part_use.h"

#include <algorithm>
#include <numbers>

#include "circuit/circuit_lines.h"
#include "screen/numbers.h"

namespace astable {
namespace {

double headroomOf(const LibraryPart& part) {
    return std::max(part.headroomHighVolts.value, part.headroomLowVolts.value);
}

// " (WHAT unconfirmed)" when `figure` is unconfirmed, else nothing.
template <class T>
std::string unconfirmed(const Sourced<T>& figure, const char* what) {
    return figure.unconfirmed() ? std::string(" (") + what + " unconfirmed)" : "";
}

std::string volts(double x) { return threeDigits(x) + " V"; }

// The warnings of inputs that leave the part's common-mode range at either threshold.
void warnOfCommonMode(const LibraryPart& part, const PartInCircuit& circuit,
                      std::vector<std::string>& warnings) {
    if (!part.commonMode) return;
    const struct {
        const Sourced<double>& margin;
        const char* rail;
        double sign;
        double threshold;
    } sides[] = {{part.commonMode->aboveNegativeVolts, "negative", -1,
                  circuit.beta * circuit.rails.lowVolts},
                 {part.commonMode->belowPositiveVolts, "positive", 1,
                  circuit.beta * circuit.rails.highVolts}};
    for (const auto& side : sides) {
        if (!(side.sign * side.threshold > circuit.supplyVolts - side.margin.value)) continue;
        warnings.push_back("The " + part.name + "'s inputs swing to " + volts(side.threshold) +
                           ", within " + volts(side.margin.value) + " of the " + side.rail +
                           " rail (" + volts(side.sign * circuit.supplyVolts) +
                           "): it may reverse phase or switch early" +
                           unconfirmed(side.margin, "common-mode range") + ".");
    }
}

// " (unconfirmed)" when either figure is.
std::string mark(const Sourced<double>& one, const Sourced<double>& other) {
    return one.unconfirmed() || other.unconfirmed() ? " (unconfirmed)" : "";
}

// The line of the figures the model, the output limit and the supply range rest on, when one
// of them is unconfirmed; each unconfirmed one marked.
std::string figuresLine(const LibraryPart& part) {
    const std::string gbw = mark(part.gainBandwidthHz, part.gainBandwidthHz);
    const std::string slew = mark(part.slewRateVoltsPerSecond, part.slewRateVoltsPerSecond);
    const std::string headroom = mark(part.headroomHighVolts, part.headroomLowVolts);
    const std::string supply = mark(part.supplyMinVolts, part.supplyMaxVolts);
    if ((gbw + slew + headroom + supply).empty()) return "";
    return "Figures of the " + part.name + " used: gain-bandwidth " +
           threeDigits(part.gainBandwidthHz.value / 1e6) + " MHz" + gbw + ", slew rate " +
           threeDigits(part.slewRateVoltsPerSecond.value / 1e6) + " V/us" + slew + ", headroom " +
           volts(headroomOf(part)) + headroom + ", supply " +
           threeDigits(part.supplyMinVolts.value) + " to " + volts(part.supplyMaxVolts.value) +
           " per rail" + supply + ".";
}

}  // namespace

float partOutputLimit(const LibraryPart& part, float frequencyHz) {
    const double swing = 2 * (part.supplyMaxVolts.value - headroomOf(part));
    const double fullPower = part.slewRateVoltsPerSecond.value / (std::numbers::pi * frequencyHz);
    return toSingle(std::min(swing, fullPower));
}

SupplyRange partSupplyRange(const LibraryPart& part, float outputVpp) {
    const double least = std::max(part.supplyMinVolts.value, outputVpp / 2.0 + headroomOf(part));
    return {toSingle(least), toSingle(part.supplyMaxVolts.value)};
}

bool inputDiodesConduct(const LibraryPart& part, const PartInCircuit& circuit) {
    constexpr double diodesActFromVolts = 0.5;
    const double jump = circuit.beta * (circuit.rails.highVolts - circuit.rails.lowVolts);
    return part.clampedInputs.value && jump > diodesActFromVolts;
}

std::vector<std::string> partWarnings(const LibraryPart& part, const PartInCircuit& circuit) {
    std::vector<std::string> warnings;
    warnOfCommonMode(part, circuit, warnings);
    if (inputDiodesConduct(part, circuit)) {
        warnings.push_back("The " + part.name +
                           "'s input diodes conduct at each switch: this design's timing does "
                           "not hold" +
                           unconfirmed(part.clampedInputs, "input clamp") + ".");
    }
    if (!part.unityGainStable.value) {
        warnings.push_back("The " + part.name +
                           " is not unity-gain stable: it needs its compensation to switch "
                           "cleanly" +
                           unconfirmed(part.unityGainStable, "stability") + ".");
    }
    if (part.sections.value > 1) {
        warnings.push_back("The " + part.name + " holds " + std::to_string(part.sections.value) +
                           " op-amps: the design uses one, pins " + part.pins.value +
                           unconfirmed(part.pins, "pinout") + ".");
    } else if (!part.standardPinout.value) {
        warnings.push_back("The " + part.name + " is not on the standard 8-pin pinout: pins " +
                           part.pins.value + unconfirmed(part.pins, "pinout") + ".");
    }
    if (std::string line = figuresLine(part); !line.empty()) warnings.push_back(line);
    return warnings;
}

}  // namespace astable
