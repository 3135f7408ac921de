#pragma once
// An op-amp too slow for the frequency asked for, and the part of the library that is not.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "circuit/design_as_built.h"
#include "circuit/parts_library.h"
#include "common/design_state.h"
#include "display/summary.h"

namespace astable {

// The name of the part of `library` (read from `file`) that runs `state`'s design, its values
// as they are rounded, at the highest frequency of those that are not too slow
// (runsTooSlow): each that takes the design's output and supply and oscillates. Empty when
// there is none; the design's own part is left out.
std::string fastestPartNotTooSlow(const DesignState& state, const PartsLibrary& library,
                                  const std::filesystem::path& file);

// The tooSlowLine of `state`'s design built as `asBuilt`, or none when it is not too slow.
std::optional<std::string> speedWarning(const DesignState& state, const DesignAsBuilt& asBuilt,
                                        const PartsLibrary& library,
                                        const std::filesystem::path& file);

// The speedWarning of the parts library of `file`, read once here; none (an empty check) when
// the library cannot be used.
SpeedCheck speedCheckOf(const std::filesystem::path& file);

}  // namespace astable
