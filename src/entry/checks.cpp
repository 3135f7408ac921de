/*
 * Decides whether the values of a design are acceptable and words the refusal when they are not.
 * The checks build on each other: an accepted frequency fixes the amplifier part and its largest
 * swing, that swing bounds the output, and part and output together give the supply range. Only
 * acceptFrequency writes to the design state; the others work from their arguments alone.
 */
#include "entry/checks.h"

#include "entry/swing_limits.h"
#include "screen/numbers.h"

// Fixed screen texts: kept letter for letter (see common/screen_parts.h).
namespace astable {
namespace {

Refusal message(std::string_view text) { return {text, std::nullopt, {}}; }

struct PartSupply {
    float maxVolts;
    float headroomVolts;  // what the output stage needs between its peak and the rail
};

PartSupply partSupply(std::string_view part) {
    if (part == lf351n) return {18, 1.5f};
    if (part == op42fz) return {20, 2.5f};
    // The NE531N takes this last case, as does any unknown part number.
    return {22, 1};
}

}  // namespace

std::string Refusal::oneLine() const {
    std::string line(lead);
    // No blanks are added between the pieces, so those around the number come from its print form.
    if (number) line += numericPrintForm(*number);
    line += tail;
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') + 1 - first);
}

FrequencyCheck checkFrequency(DesignType type, float frequencyHz) {
    if (frequencyHz < 0) return {message(" Frequency must be positive.                     "), {}};
    if (frequencyHz == 0)
        return {message(" Frequeny must be greater then zero.              "), {}};
    if (type == DesignType::bipolar) {
        if (frequencyHz > 36000000) {
            return {message(" Frequency out of design range, use FET design.   "), {}};
        }
        return {std::nullopt, ne531n};
    }
    if (frequencyHz <= 14000000) return {std::nullopt, lf351n};
    if (frequencyHz <= 112000000) return {std::nullopt, op42fz};
    return {message(" Frequency out of design range.                   "), {}};
}

std::optional<Refusal> acceptFrequency(DesignState& state, DesignType type) {
    const FrequencyCheck verdict = checkFrequency(type, state.frequencyHz);
    if (!verdict.refusal) {
        state.amplifierPart = verdict.amplifierPart;
        // The lookup needs the part stored just above, and checkOutput later takes this result as
        // its upper limit.
        state.maxOutputVpp = lookUpSwingLimit(state.amplifierPart, state.frequencyHz);
    }
    return verdict.refusal;
}

std::optional<Refusal> checkOutput(DesignType type, float outputVpp, float maxOutputVpp) {
    // Limit and value are both single precision, so an entered .19 equals the limit and is
    // refused.
    if (outputVpp <= 0.19f) return message(" Must be a positive and greater then .19          ");
    if (type == DesignType::bipolar && outputVpp <= 0.5f) {
        return message(" Bipolar design needs more than .5 volts pk-pk.   ");
    }
    if (outputVpp > maxOutputVpp) {
        return Refusal{" Operating frequency limits output to", maxOutputVpp, "volts", true};
    }
    return std::nullopt;
}

SupplyRange supplyRangeFor(std::string_view part, float outputVpp) {
    const PartSupply supply = partSupply(part);
    if (outputVpp < 8) return {5, supply.maxVolts};
    // An output of 20 V with the OP-42FZ needs 20 / 2 + 2.5 = 12.5 V. The largest table swings
    // just fit the part's maximum: 42 V on the NE531N needs 21 + 1 = 22 V, and 33 V on the LF351N
    // needs 16.5 + 1.5 = 18 V. A higher swing limit or headroom there would leave a range with no
    // valid supply.
    return {toSingle(double{outputVpp} / 2 + supply.headroomVolts), supply.maxVolts};
}

std::optional<Refusal> checkSupply(float supplyVolts, SupplyRange range) {
    if (supplyVolts < 0) return message(" You must enter a positive value.             ");
    // The test is strict, so a supply equal to the minimum passes; the maximum below is treated
    // the same way.
    if (supplyVolts < range.minVolts) {
        return Refusal{" Supply voltage can not be less then", range.minVolts, "volts. "};
    }
    if (supplyVolts > range.maxVolts) {
        return Refusal{" Supply voltage should not more then", range.maxVolts, "volts. "};
    }
    return std::nullopt;
}

}  // namespace astable
