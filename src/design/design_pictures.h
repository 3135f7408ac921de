#pragma once
// The pictures of one design that every front end can offer: its result screen, and its plot
// (the simulated or ideal waveform, or with a spread the histogram of its boards); and the plot
// of a solve's best candidate.

#include <functional>
#include <optional>
#include <string>

#include "circuit/design_as_built.h"
#include "circuit/plot.h"
#include "common/design_state.h"
#include "common/failure.h"
#include "design/design_report.h"
#include "design/solve/solve_output.h"
#include "os/session_signals.h"
#include "screen/screen.h"

namespace astable {

// The result screen of a computed and rounded design, built as `asBuilt`, as it stands at the
// summary's final prompt: the real drawSchematic and showDesignSummary on a console of its own.
Screen resultScreenOf(const DesignState& state, const DesignAsBuilt& asBuilt);

// Where a plot is drawn: gnuplot's terminal, and for the dumb one its size in characters.
struct PlotPlace {
    PlotTerminal terminal;
    int columns = 80;
    int rows = 24;
};

// Fails for a --plot that names no .svg nor .png file (in any case), nor this terminal ("-").
Result<> checkPlotPath(const std::optional<std::string>& plotPath);

// Draws with `draw` where --plot `plotPath` names, a file by its ending or for "-" this terminal
// as `here` finds it (asked then only), and writes the picture into the file, or for "-" keeps
// it in `kept` to follow what standard output shows; or the failure of either.
Result<> plotInto(const std::string& plotPath, const std::function<PlotPlace()>& here,
                  std::string& kept,
                  const std::function<Result<std::string>(const PlotPlace&)>& draw);

// The plot of `report`'s simulated waveform, or of the ideal op-amp's when it has no
// simulation; with a spread, the histogram of its boards. gnuplot runs for at most
// `timeLimitSeconds`.
Result<std::string> plotOf(const DesignReport& report, DesignType type, const PlotPlace& place,
                           double timeLimitSeconds, SessionSignals& signals);

// The plot of the waveform of `result`'s best candidate, in the circuit that was solved: its
// simulated waveform where simulateRows kept it, else the ideal op-amp's.
Result<std::string> solvedPlotOf(const SolveResult& result, const PlotPlace& place,
                                 double timeLimitSeconds, SessionSignals& signals);

}  // namespace astable
