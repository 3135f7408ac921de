#pragma once
// The pictures of one design that every front end can offer: its result screen, and its plot
// (the simulated or ideal waveform, or with a spread the histogram of its boards).

#include "circuit/design_as_built.h"
#include "circuit/plot.h"
#include "common/design_state.h"
#include "common/failure.h"
#include "design/design_report.h"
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

// The plot of `report`'s simulated waveform, or of the ideal op-amp's when it has no
// simulation; with a spread, the histogram of its boards. gnuplot runs for at most
// `timeLimitSeconds`.
Result<std::string> plotOf(const DesignReport& report, DesignType type, const PlotPlace& place,
                           double timeLimitSeconds, SessionSignals& signals);

}  // namespace astable
