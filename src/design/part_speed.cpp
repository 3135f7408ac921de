#include "design/part_speed.h"

#include <cmath>

#include "circuit/circuit_lines.h"
#include "common/decimal.h"

namespace astable {
namespace {

// What every part of a search builds the design with: its values as rounded, its supply and the
// frequency asked for, each worked out once for all the parts.
struct SearchedDesign {
    const DesignState& state;
    CircuitValues values;
    double supplyVolts;
    double requestedHz;
};

// The frequency the design runs at on `part` when the part takes its output and supply and the
// circuit oscillates not too slow; none otherwise.
std::optional<double> runningFrequencyOn(const SearchedDesign& design, const ChosenPart& part) {
    DesignState onPart = design.state;
    useChosenPart(part, onPart);
    if (!(onPart.outputVpp <= onPart.maxOutputVpp)) return std::nullopt;
    const SupplyRange range = supplyRangeOf(part, onPart.outputVpp);
    if (!(range.minVolts <= onPart.supplyVolts && onPart.supplyVolts <= range.maxVolts)) {
        return std::nullopt;
    }
    // The frequency alone: the whole circuit as built would model it twice, and this runs for
    // every part of the library.
    const OperatingConditions conditions{figuresOfChosen(part), design.supplyVolts};
    if (!(loopGain(design.values, conditions.part) >= leastLoopGain)) return std::nullopt;
    const double hertz = asBuiltFrequencyHz(design.values, conditions);
    if (!std::isfinite(hertz) || runsTooSlow(hertz, design.requestedHz)) return std::nullopt;
    return hertz;
}

}  // namespace

std::vector<ChosenPart> partsToTry(const PartsLibrary& library, const std::filesystem::path& file) {
    std::vector<ChosenPart> parts;
    for (const LibraryPart& part : library.parts) {
        parts.push_back(std::get<ChosenPart>(choosePart(library, file, part.name)));
    }
    return parts;
}

std::string fastestPartNotTooSlow(const DesignState& state, std::span<const ChosenPart> parts) {
    const SearchedDesign design{state, standardValuesOf(state), widenedDecimal(state.supplyVolts),
                                widenedDecimal(state.frequencyHz)};
    std::string fastest;
    double fastestHz = 0;
    for (const ChosenPart& part : parts) {
        if (part.part.name == state.amplifierPart) continue;
        const std::optional<double> hertz = runningFrequencyOn(design, part);
        if (hertz && *hertz > fastestHz) {
            fastest = part.part.name;
            fastestHz = *hertz;
        }
    }
    return fastest;
}

std::optional<std::string> speedWarning(const DesignState& state, const DesignAsBuilt& asBuilt,
                                        std::span<const ChosenPart> parts) {
    const double requestedHz = widenedDecimal(state.frequencyHz);
    if (!runsTooSlow(asBuilt.circuit.frequencyHz, requestedHz)) return std::nullopt;
    return tooSlowLine(state.amplifierPart, requestedHz, fastestPartNotTooSlow(state, parts));
}

SpeedCheck speedCheckOf(const std::filesystem::path& file) {
    Result<PartsLibrary> read = readPartsLibrary(file);
    if (failureOf(read)) return {};
    return [parts = partsToTry(std::get<PartsLibrary>(read), file)](const DesignState& state,
                                                                    const DesignAsBuilt& asBuilt) {
        return speedWarning(state, asBuilt, parts);
    };
}

}  // namespace astable
