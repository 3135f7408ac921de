#pragma once
// The output-swing limits of the three amplifier parts: the largest output, in volts peak-to-peak,
// that each part delivers at a given operating frequency.

#include <string_view>

namespace astable {

// The part numbers, as the dialogue stores them in DesignState::amplifierPart.
inline constexpr std::string_view ne531n = "NE531N";
inline constexpr std::string_view lf351n = "LF351N";
inline constexpr std::string_view op42fz = "OP-42FZ";

// The largest output swing of `part` at `frequencyHz`, from the part's swing table: the limit of
// the first row that applies, comparing the single-precision frequency exactly with each threshold.
// Beyond the LF351N table (above 2000000 Hz) the limit follows the slew-rate line through its last
// two rows, 13000000 / frequencyHz in single precision. Beyond the NE531N table (36000000 Hz) and
// the OP-42FZ table (112000000 Hz), where the dialogue never asks, and for any other part, it is 0.
float lookUpSwingLimit(std::string_view part, float frequencyHz);

}  // namespace astable
