#include "design/part_speed.h"

#include <cmath>
#include <memory>

#include "circuit/circuit_lines.h"
#include "common/decimal.h"

namespace astable {

FasterPartSearch::FasterPartSearch(const PartsLibrary& library, const std::filesystem::path& file) {
    for (const LibraryPart& part : library.parts) {
        parts_.push_back(std::get<ChosenPart>(choosePart(library, file, part.name)));
    }
}

double FasterPartSearch::frequencyOn(const CircuitValues& v, double supplyVolts, std::size_t part) {
    const Modelled key{v.r1Ohms, v.r2Ohms, v.r3Ohms, v.c1Farads, supplyVolts, part};
    if (const auto found = modelled_.find(key); found != modelled_.end()) return found->second;
    if (modelled_.size() == mostKept) modelled_.clear();
    // The frequency alone: the whole circuit as built would model it twice.
    const double hertz = asBuiltFrequencyHz(v, {figuresOfChosen(parts_[part]), supplyVolts});
    return modelled_.emplace(key, hertz).first->second;
}

std::string FasterPartSearch::fastestNotTooSlow(const DesignState& state) {
    const CircuitValues values = standardValuesOf(state);
    const double supplyVolts = widenedDecimal(state.supplyVolts);
    const double requestedHz = widenedDecimal(state.frequencyHz);
    std::string fastest;
    double fastestHz = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const ChosenPart& part = parts_[i];
        if (part.part.name == state.amplifierPart) continue;
        // The part must take the design's output and supply, and the circuit oscillate on it.
        DesignState onPart = state;
        useChosenPart(part, onPart);
        if (!(onPart.outputVpp <= onPart.maxOutputVpp)) continue;
        const SupplyRange range = supplyRangeOf(part, onPart.outputVpp);
        if (!(range.minVolts <= onPart.supplyVolts && onPart.supplyVolts <= range.maxVolts)) {
            continue;
        }
        if (!(loopGain(values, figuresOfChosen(part)) >= leastLoopGain)) continue;
        const double hertz = frequencyOn(values, supplyVolts, i);
        if (std::isfinite(hertz) && !runsTooSlow(hertz, requestedHz) && hertz > fastestHz) {
            fastest = part.part.name;
            fastestHz = hertz;
        }
    }
    return fastest;
}

std::optional<std::string> FasterPartSearch::warning(const DesignState& state,
                                                     const DesignAsBuilt& asBuilt) {
    const double requestedHz = widenedDecimal(state.frequencyHz);
    if (!runsTooSlow(asBuilt.circuit.frequencyHz, requestedHz)) return std::nullopt;
    return tooSlowLine(state.amplifierPart, requestedHz, fastestNotTooSlow(state));
}

SpeedCheck speedCheckOf(const std::filesystem::path& file) {
    Result<PartsLibrary> read = readPartsLibrary(file);
    if (failureOf(read)) return {};
    auto search = std::make_shared<FasterPartSearch>(std::get<PartsLibrary>(read), file);
    return [search](const DesignState& state, const DesignAsBuilt& asBuilt) {
        return search->warning(state, asBuilt);
    };
}

}  // namespace astable
