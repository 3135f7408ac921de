#pragma once
// An op-amp too slow for the frequency asked for, and the part of the library that is not.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "circuit/design_as_built.h"
#include "circuit/parts_library.h"
#include "common/design_state.h"
#include "design/part_choice.h"
#include "display/summary.h"

namespace astable {

// The parts of `library` (read from `file`), each as `design --part` chooses it: what the search
// for a part fast enough tries, made once for the many designs it runs for.
std::vector<ChosenPart> partsToTry(const PartsLibrary& library, const std::filesystem::path& file);

// The name of the part of `parts` that runs `state`'s design, its values as they are rounded,
// at the highest frequency of those that are not too slow (runsTooSlow): each that takes the
// design's output and supply and oscillates. Empty when there is none; the design's own part is
// left out.
std::string fastestPartNotTooSlow(const DesignState& state, std::span<const ChosenPart> parts);

// The tooSlowLine of `state`'s design built as `asBuilt`, or none when it is not too slow.
std::optional<std::string> speedWarning(const DesignState& state, const DesignAsBuilt& asBuilt,
                                        std::span<const ChosenPart> parts);

// The speedWarning of the parts library of `file`, read once here; none (an empty check) when
// the library cannot be used.
SpeedCheck speedCheckOf(const std::filesystem::path& file);

}  // namespace astable
