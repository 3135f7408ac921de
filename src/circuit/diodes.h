#pragma once
// The diodes that steer C1's current where the duty is other than 50%: their forward drop at the
// current they carry, and their SPICE models.

#include <optional>
#include <string>
#include <string_view>

namespace astable {

enum class Diode { smallSignal1N4148, schottkyBAT54 };

// "1N4148", "BAT54".
std::string_view diodeName(Diode diode);

// The diode named `name` exactly, or none.
std::optional<Diode> diodeNamed(std::string_view name);

// The steady drop that takes a capacitor charging through `ohms` and `diode` from `startVolts`
// across the two down to `endVolts` (0 < end < start) in the time the diode itself takes, whose
// drop falls with its current: Vf with R C ln((start - Vf) / (end - Vf)) equal to
// C [(R + Rs) ln(I0 / I1) + (n Vt / Is) ln((1 + Is / I1) / (1 + Is / I0))], the integral of
// C du / I along u = n Vt ln(1 + I / Is) + (R + Rs) I (the diode's SPICE model at SPICE's nominal
// 27 C: IS, N and RS), I0 and I1 the currents at the two ends. NaN where there is no such drop.
double steadyDropVolts(Diode diode, double ohms, double startVolts, double endVolts);

// The parameters of the SPICE `.model` of `diode`.
std::string spiceModelParameters(Diode diode);

}  // namespace astable
