#pragma once
// The outside engines of `design`: ngspice simulates the design's netlist, gnuplot draws its
// waveform. Each runs as a child process in a temporary folder of its own (os/child_process.h);
// every fault is a Failure with status exitStatus::simulationFailed, or the signal's status when
// the run was interrupted.

#include <filesystem>
#include <string>
#include <vector>

#include "circuit/netlist.h"
#include "circuit/plot.h"
#include "circuit/simulation_results.h"
#include "circuit/waveform.h"
#include "common/failure.h"
#include "os/session_signals.h"

namespace astable {

struct Simulation {
    SimulationResult result;
    std::string engine;  // ngspice's name and version, "ngspice-39"
    Waveform waveform;   // plottedPeriods from the first measured rise, when asked for
};

// The name of the waveform's file in ngspice's folder, for a netlist that writes one.
inline constexpr const char* waveformFileName = "waveform.txt";

// Runs `netlist` under `ngspice -n -b` (no user start-up file), at most `timeLimitSeconds`, and
// reads what its control block measured, and the waveform where the netlist writes one
// (netlist.waveformFile set). ngspice's exit status alone proves nothing: a missing, non-numeric or
// impossible result is a failure, and so is a results file above 1 MiB or a waveform above
// 16 MiB.
Result<Simulation> simulate(const NetlistInputs& netlist, double timeLimitSeconds,
                            SessionSignals& signals);

// Runs simulate on each of `netlists` at once, each on a thread of its own with its own ngspice
// and folder; the simulations in the order of the netlists, or the first failure in that order.
Result<std::vector<Simulation>> simulateEach(const std::vector<NetlistInputs>& netlists,
                                             double timeLimitSeconds, SessionSignals& signals);

// The names of the files of drawPlot in gnuplot's folder.
inline constexpr const char* plotDataFile = "plot.dat";
inline constexpr const char* plotOutputFile = "plot.out";

// Runs gnuplot on `script`, which reads `data` as plotDataFile and writes its picture to
// plotOutputFile on `terminal`, and returns the picture's bytes: an SVG, a PNG, or, for this
// terminal, a sixel image or text. A picture of another kind, or above 64 MiB, is a failure.
Result<std::string> drawPlot(const std::string& script, const std::string& data,
                             PlotTerminal terminal, double timeLimitSeconds,
                             SessionSignals& signals);

}  // namespace astable
