#include "design/part_speed.h"

#include <cmath>

#include "circuit/circuit_lines.h"
#include "common/decimal.h"
#include "design/part_choice.h"

namespace astable {
namespace {

// The frequency `state`'s design runs at on `name` when the part takes its output and supply
// and the circuit oscillates not too slow; none otherwise.
std::optional<double> runningFrequencyOn(const DesignState& state, const PartsLibrary& library,
                                         const std::filesystem::path& file,
                                         const std::string& name) {
    const Result<ChosenPart> chosen = choosePart(library, file, name);
    const ChosenPart& part = std::get<ChosenPart>(chosen);
    DesignState onPart = state;
    useChosenPart(part, onPart);
    if (!(onPart.outputVpp <= onPart.maxOutputVpp)) return std::nullopt;
    const SupplyRange range = supplyRangeOf(part, onPart.outputVpp);
    if (!(range.minVolts <= onPart.supplyVolts && onPart.supplyVolts <= range.maxVolts)) {
        return std::nullopt;
    }
    // The frequency alone: the whole circuit as built would model it twice, and this runs for
    // every part of the library.
    const CircuitValues values = standardValuesOf(onPart);
    const OperatingConditions conditions = conditionsOf(onPart, figuresOfChosen(part));
    if (!(loopGain(values, conditions.part) >= leastLoopGain)) return std::nullopt;
    const double hertz = asBuiltFrequencyHz(values, conditions);
    if (!std::isfinite(hertz) || runsTooSlow(hertz, widenedDecimal(state.frequencyHz))) {
        return std::nullopt;
    }
    return hertz;
}

}  // namespace

std::string fastestPartNotTooSlow(const DesignState& state, const PartsLibrary& library,
                                  const std::filesystem::path& file) {
    std::string fastest;
    double fastestHz = 0;
    for (const LibraryPart& part : library.parts) {
        if (part.name == state.amplifierPart) continue;
        const std::optional<double> hertz = runningFrequencyOn(state, library, file, part.name);
        if (hertz && *hertz > fastestHz) {
            fastest = part.name;
            fastestHz = *hertz;
        }
    }
    return fastest;
}

std::optional<std::string> speedWarning(const DesignState& state, const DesignAsBuilt& asBuilt,
                                        const PartsLibrary& library,
                                        const std::filesystem::path& file) {
    if (!runsTooSlow(asBuilt.circuit.frequencyHz, widenedDecimal(state.frequencyHz))) {
        return std::nullopt;
    }
    return tooSlowLine(state.amplifierPart, widenedDecimal(state.frequencyHz),
                       fastestPartNotTooSlow(state, library, file));
}

SpeedCheck speedCheckOf(const std::filesystem::path& file) {
    Result<PartsLibrary> read = readPartsLibrary(file);
    if (failureOf(read)) return {};
    return [library = std::get<PartsLibrary>(std::move(read)), file](const DesignState& state,
                                                                     const DesignAsBuilt& asBuilt) {
        return speedWarning(state, asBuilt, library, file);
    };
}

}  // namespace astable
