#pragma once
// The diodes that steer C1's current where the duty is other than 50%: their forward drop at the
// tenths of a milliampere the timing resistors carry, and their SPICE models.

#include <optional>
#include <string_view>

namespace astable {

enum class Diode { smallSignal1N4148, schottkyBAT54 };

// "1N4148", "BAT54".
std::string_view diodeName(Diode diode);

// The diode named `name` exactly, or none.
std::optional<Diode> diodeNamed(std::string_view name);

// The forward drop the model takes: 0.6 V for the 1N4148, 0.3 V for the BAT54.
double forwardVolts(Diode diode);

// The parameters of the SPICE `.model` of `diode`.
std::string_view spiceModelParameters(Diode diode);

}  // namespace astable
