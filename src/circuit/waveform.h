#pragma once
// The oscillator's waveform as a list of samples: read from ngspice's data, cut to the periods
// a plot shows, or drawn from the ideal model.

#include <string_view>
#include <vector>

#include "circuit/circuit_model.h"
#include "common/failure.h"

namespace astable {

struct WaveformPoint {
    double seconds;
    double outputVolts;     // v(out)
    double capacitorVolts;  // v(C1), the inverting input
};

using Waveform = std::vector<WaveformPoint>;

inline constexpr int plottedPeriods = 3;

// Reads ngspice's `wrdata` text of the netlist (a header "time v(out) v(inn)", then three
// numbers a row). A missing header, a short or non-numeric row or fewer than two rows is a
// failure (exitStatus::simulationFailed).
Result<Waveform> parseWaveform(std::string_view text);

// The samples from `fromSeconds` through `fromSeconds + durationSeconds`, their times counted
// from `fromSeconds`.
Waveform waveformWindow(const Waveform& waveform, double fromSeconds, double durationSeconds);

// The ideal op-amp's waveform of `values` under `conditions` over plottedPeriods from the start
// of a high half: the output at its rails (0 V to the supply's top on a single supply), C1
// charging exponentially between the thresholds Vref + beta (V - Vref) of the two rails, each
// half as idealHalves times it: through R1 towards the rail, or with the steering diodes through
// R1a or R1b towards the rail less the diode's drop. Each edge appears twice at one time, once at
// either level.
Waveform idealWaveform(const CircuitValues& values, const OperatingConditions& conditions);

}  // namespace astable
