#pragma once
// An op-amp too slow for the frequency asked for, and the part of the library that is not.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "circuit/design_as_built.h"
#include "circuit/parts_library.h"
#include "common/design_state.h"
#include "design/part_choice.h"
#include "display/summary.h"

namespace astable {

// The search for a part of the library fast enough for a design that its own part runs too slow.
// It keeps the frequencies it has modelled: the designs of a run share their rounded values, and
// each circuit is then modelled once on each part.
class FasterPartSearch {
public:
    // The parts of `library` (read from `file`), each as `design --part` chooses it.
    FasterPartSearch(const PartsLibrary& library, const std::filesystem::path& file);

    // The name of the part that runs `state`'s design, its values as they are rounded, at the
    // highest frequency of those that are not too slow (runsTooSlow): each that takes the
    // design's output and supply and oscillates. Empty when there is none; the design's own
    // part is left out.
    std::string fastestNotTooSlow(const DesignState& state);

    // The tooSlowLine of `state`'s design built as `asBuilt`, or none when it is not too slow.
    std::optional<std::string> warning(const DesignState& state, const DesignAsBuilt& asBuilt);

private:
    // The circuit, the supply and the part's place in parts_.
    using Modelled = std::tuple<double, double, double, double, double, std::size_t>;
    // Past this many, the frequencies kept are forgotten: a run of distinct designs stays flat.
    static constexpr std::size_t mostKept = 1 << 14;

    double frequencyOn(const CircuitValues& values, double supplyVolts, std::size_t part);

    std::vector<ChosenPart> parts_;
    std::map<Modelled, double> modelled_;
};

// The warning of a search of the parts library of `file`, read once here; none (an empty check)
// when the library cannot be used.
SpeedCheck speedCheckOf(const std::filesystem::path& file);

}  // namespace astable
