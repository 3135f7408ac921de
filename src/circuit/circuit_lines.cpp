#include "circuit/circuit_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "screen/cp437.h"

namespace astable {
namespace {

// x rounded to 3 significant digits, so that the unit is chosen by the digits shown: 999.7 Hz
// reads "1 kHz", not "1000 Hz". At the ends of the doubles' range the scale or the rounded value
// has no double (a subnormal's scale, the largest double rounded up): x stays as it is.
double roundedToThree(double x) {
    if (x == 0 || !std::isfinite(x)) return x;
    const double scale = std::pow(10.0, 2 - std::floor(std::log10(std::abs(x))));
    const double rounded = std::round(x * scale) / scale;
    return std::isfinite(rounded) ? rounded : x;
}

// The resistance in ohms, kilohms or megohms by the value panel's bands, with its K and M.
std::string resistanceText(double ohms) {
    const double rounded = roundedToThree(ohms);
    std::string text;
    if (rounded < 999 || rounded >= 22100000) {
        text = threeDigits(ohms) + " ";
    } else if (rounded <= 999999) {
        text = threeDigits(ohms / 1000) + " K";
    } else {
        text = threeDigits(ohms / 1000000) + " M";
    }
    return text + cp437::omega;
}

std::string percentText(double percent) {
    return (percent < 0 ? "" : "+") + threeDigits(percent) + "%";
}

// Two frequencies as "1.21 to 1.58 kHz", or "980 Hz to 1.02 kHz" across units.
std::string rangeText(double lowHz, double highHz) {
    std::string low = frequencyText(lowHz);
    const std::string high = frequencyText(highHz);
    const std::size_t unit = low.rfind(' ');
    if (low.substr(unit) == high.substr(high.rfind(' '))) low.erase(unit);
    return low + " to " + high;
}

// At the table's end the trim falls short, and the line says so where "as built" was.
std::string trimmedTo(const std::string& values, double frequencyHz, double errorPercent,
                      bool beyondTable) {
    return "Trim " + values + (beyondTable ? " (table's end): " : ": ") +
           frequencyText(frequencyHz) + (beyondTable ? "" : " as built") + " (" +
           percentText(errorPercent) + ")";
}

}  // namespace

std::string threeDigits(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
    const double rounded = roundedToThree(x);
    if (rounded == 0) return "0";
    const int exponent = static_cast<int>(std::floor(std::log10(std::abs(rounded))));
    char digits[400];
    // Past a million or under a ten-thousandth, plain decimals would run on: 2.29E+44, with
    // the E of the panel's print form.
    if (exponent >= 6 || exponent < -4) {
        std::string text(digits, std::to_chars(digits, digits + sizeof digits, rounded,
                                               std::chars_format::scientific, 2)
                                     .ptr);
        std::replace(text.begin(), text.end(), 'e', 'E');
        return text;
    }
    const auto end = std::to_chars(digits, digits + sizeof digits, rounded,
                                   std::chars_format::fixed, std::max(0, 2 - exponent))
                         .ptr;
    std::string text(digits, end);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

std::string frequencyText(double hertz) {
    const double rounded = roundedToThree(hertz);
    if (rounded < 1000) return threeDigits(hertz) + " Hz";
    if (rounded < 1000000) return threeDigits(hertz / 1000) + " kHz";
    return threeDigits(hertz / 1000000) + " MHz";
}

std::vector<std::string> circuitLines(const CircuitAsBuilt& circuit, const R1Trim& trim) {
    const bool known = std::isfinite(circuit.frequencyHz) && std::isfinite(circuit.errorPercent);
    std::vector<std::string> lines = {known ? "As built " + frequencyText(circuit.frequencyHz) +
                                                  " (" + percentText(circuit.errorPercent) +
                                                  "); ideal op-amp " +
                                                  frequencyText(circuit.idealFrequencyHz) + "."
                                            : "The frequency as built cannot be worked out."};
    const std::vector<std::string> warnings = circuitWarnings(circuit);
    lines.insert(lines.end(), warnings.begin(), warnings.end());
    if (known) {
        if (const std::optional<std::string> line = trimLine(circuit, trim)) lines.push_back(*line);
    }
    return lines;
}

std::optional<std::string> trimLine(const CircuitAsBuilt& circuit, const R1Trim& trim) {
    if (!circuit.oscillates || !(std::abs(trim.errorPercent) < std::abs(circuit.errorPercent))) {
        return std::nullopt;
    }
    return trimmedTo("R1 to " + resistanceText(trim.r1Ohms), trim.frequencyHz, trim.errorPercent,
                     trim.beyondTable) +
           ".";
}

std::optional<std::string> steeredTrimLine(const CircuitValues& values,
                                           const CircuitAsBuilt& circuit,
                                           double requestedDutyPercent, const SteeredTrim& trim) {
    const bool same = trim.r1Ohms == values.r1Ohms && trim.r1LowOhms == values.r1LowOhms;
    const bool nearer =
        steeredMiss(trim.errorPercent, trim.dutyPercent, requestedDutyPercent) <
        steeredMiss(circuit.errorPercent, circuit.dutyPercent, requestedDutyPercent);
    if (!circuit.oscillates || same || !nearer) return std::nullopt;
    return trimmedTo("R1a to " + resistanceText(trim.r1Ohms) + " and R1b to " +
                         resistanceText(trim.r1LowOhms),
                     trim.frequencyHz, trim.errorPercent, trim.beyondTable) +
           ", duty " + threeDigits(trim.dutyPercent) + "%.";
}

std::optional<std::string> swingLine(const CircuitAsBuilt& circuit) {
    if (!std::isfinite(circuit.outputVpp)) return std::nullopt;
    if (circuit.regime != Regime::square) {
        return "Output " + threeDigits(circuit.outputVpp) + " V pk-pk.";
    }
    return "Output " + threeDigits(circuit.outputVpp) + " V pk-pk, from " +
           threeDigits(circuit.saturationLowVolts) + " V to " +
           threeDigits(circuit.saturationVolts) + " V.";
}

std::optional<std::string> swingWarning(const CircuitAsBuilt& circuit, double askedVpp) {
    constexpr double differingShare = 0.1;
    if (!std::isfinite(circuit.outputVpp) ||
        !(std::abs(circuit.outputVpp - askedVpp) > differingShare * askedVpp)) {
        return std::nullopt;
    }
    return "Not the " + threeDigits(askedVpp) + " V pk-pk asked for: the output " +
           (circuit.regime == Regime::square ? "runs to the op-amp's rails."
                                             : "turns back before them.");
}

bool runsTooSlow(double frequencyHz, double requestedHz) {
    return 100 * (frequencyHz - requestedHz) / requestedHz < slowestErrorPercent;
}

std::string tooSlowLine(const std::string& part, double requestedHz, const std::string& faster) {
    return part + " is too slow for " + frequencyText(requestedHz) +
           (faster.empty() ? "; so is every part." : "; the " + faster + " is not.");
}

std::string oscillationReason(const CircuitAsBuilt& circuit) {
    if (circuit.oscillates) return "";
    return "May not oscillate: loop gain K " + threeDigits(circuit.loopGain) + ", below " +
           threeDigits(leastLoopGain) + ".";
}

std::vector<std::string> circuitWarnings(const CircuitAsBuilt& circuit) {
    std::vector<std::string> lines;
    if (!circuit.oscillates) lines.push_back(oscillationReason(circuit));
    if (circuit.regime == Regime::triangle && std::isfinite(circuit.outputVpp)) {
        lines.push_back("The output turns back before the rails (" +
                        threeDigits(circuit.outputVpp) + " V pk-pk).");
    }
    return lines;
}

std::string spreadLine(const Tolerances& tolerances, const WorstCase& worst,
                       const SpreadStatistics& statistics, double requestedHz) {
    const std::string parts = "R " + threeDigits(tolerances.resistorPercent) + "%, C " +
                              threeDigits(tolerances.capacitorPercent) + "%";
    const std::string corners = rangeText(worst.low.frequencyHz, worst.high.frequencyHz);
    const std::string boards = rangeText(statistics.p00135Hz, statistics.p99865Hz);
    return "Spread (" + parts + "): " + corners + " at the corners; 99.7% of boards " + boards +
           "; " + threeDigits(100 * statistics.within5Percent) + "% within 5% of " +
           frequencyText(requestedHz) + ".";
}

std::string simulatedCornersLine(double lowHz, double highHz, const WorstCase& worst) {
    return "Simulated at the corners: " + rangeText(lowHz, highHz) + " (the model " +
           rangeText(worst.low.frequencyHz, worst.high.frequencyHz) + ").";
}

double percentFromModel(double frequencyHz, double modelHz) {
    return 100 * (frequencyHz - modelHz) / modelHz;
}

std::string simulationLine(double frequencyHz, double dutyPercent, double outputVpp,
                           double modelHz) {
    // One decimal, whatever the locale.
    auto oneDecimal = [](double x, bool sign) {
        char text[400];
        const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 1);
        const std::string digits(text, end.ptr);
        return sign && !(x < 0) ? "+" + digits : digits;
    };
    return "Simulated: " + frequencyText(frequencyHz) + ", duty " + oneDecimal(dutyPercent, false) +
           "%, output " + oneDecimal(outputVpp, false) + " V pk-pk (" +
           oneDecimal(percentFromModel(frequencyHz, modelHz), true) + "% from the model).";
}

}  // namespace astable
