#include "circuit/simulation_results.h"

#include <cmath>
#include <iterator>

#include "circuit/text_values.h"
#include "common/decimal.h"

namespace astable {
namespace {

Failure simulationFailure(const std::string& message) {
    return {message, exitStatus::simulationFailed};
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The text after "name =" on the line that starts with it; none when no line does.
std::optional<std::string_view> valueOf(std::string_view fileText, std::string_view name) {
    while (!fileText.empty()) {
        const auto end = fileText.find('\n');
        const std::string_view line = trimmed(fileText.substr(0, end));
        fileText = end == std::string_view::npos ? std::string_view() : fileText.substr(end + 1);
        const auto equals = line.find('=');
        if (equals != std::string_view::npos && trimmed(line.substr(0, equals)) == name) {
            return trimmed(line.substr(equals + 1));
        }
    }
    return std::nullopt;
}

Result<double> numberOf(std::string_view fileText, std::string_view name) {
    const auto text = valueOf(fileText, name);
    if (!text) {
        return simulationFailure("the simulation gave no " + std::string(name));
    }
    const auto value = parseDecimal(*text);
    if (!value) {
        return simulationFailure("the simulation gave \"" + std::string(*text) + "\" for " +
                                 std::string(name) + ", not a number");
    }
    return *value;
}

// The range a result can take in a circuit that works.
struct Bounds {
    double lowest;
    double highest;
};

}  // namespace

Result<SimulationResult> parseSimulationResults(std::string_view fileText,
                                                const NetlistInputs& netlist) {
    if (valueOf(fileText, "oscillation") == "none") {
        return simulationFailure("the circuit does not oscillate in simulation");
    }
    if (valueOf(fileText, "oscillation") == "dies") {
        return simulationFailure(
            "the circuit does not oscillate in simulation: its swing dies out");
    }
    // The values in the order of SimulationResult's fields.
    constexpr const char* names[] = {"freq", "duty", "vpp", "periods", "start"};
    const double period = netlist.predictedPeriodSeconds;
    const Bounds bounds[std::size(names)] = {
        {0.1 / period, 10 / period}, {0, 100},         {0, 2.2 * netlist.facts.supplyVolts},
        {1, measuredPeriods},        {0, 10 * period},
    };
    double values[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        auto value = numberOf(fileText, names[i]);
        if (auto* failure = std::get_if<Failure>(&value)) return *failure;
        values[i] = std::get<double>(value);
        if (!(values[i] >= bounds[i].lowest && values[i] <= bounds[i].highest)) {
            return simulationFailure("the simulation gave " + std::string(names[i]) + " = " +
                                     shortestDecimal(values[i]) + ", outside " +
                                     roundedDecimal(bounds[i].lowest, 4) + " to " +
                                     roundedDecimal(bounds[i].highest, 4));
        }
    }
    const double periods = values[3];
    if (periods != std::floor(periods)) {
        return simulationFailure("the simulation measured " + shortestDecimal(periods) +
                                 " periods, not a whole number of them");
    }
    return SimulationResult{values[0], values[1], values[2], static_cast<int>(periods), values[4]};
}

std::optional<std::string> ngspiceVersion(std::string_view output) {
    constexpr std::string_view prefix = "ngspice-";
    for (auto at = output.find(prefix); at != std::string_view::npos;
         at = output.find(prefix, at + 1)) {
        const auto end = output.find_first_of(" \t\r\n:", at);
        const std::string_view word = output.substr(at, end - at);
        const bool numbered =
            word.size() > prefix.size() && word[prefix.size()] >= '0' && word[prefix.size()] <= '9';
        if (numbered) return std::string(word);
    }
    return std::nullopt;
}

}  // namespace astable
