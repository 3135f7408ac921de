#pragma once
// The oscillator's waveform as a list of samples: read from ngspice's data, cut to the periods
// a plot shows, or drawn from the ideal model.

#include <string_view>
#include <vector>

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

// The ideal op-amp's waveform over plottedPeriods from the start of a high half: the output
// at +-vsat, C1 charging exponentially (time constant R1*C1) between the thresholds
// -+beta*vsat. Each edge appears twice at one time, once at either level.
Waveform idealWaveform(double r1Ohms, double c1Farads, double beta, double vsatVolts);

}  // namespace astable
