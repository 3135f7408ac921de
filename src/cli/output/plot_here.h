#pragma once
// Where a plot of --plot goes: FILE.svg, FILE.png, or this terminal for "-", as gnuplot draws it.

#include <optional>
#include <string>

#include "circuit/plot.h"
#include "common/failure.h"
#include "design/design_pictures.h"

namespace astable {

struct PlotHere {
    PlotTerminal terminal;  // sixelgd or dumb
    int columns;
    int rows;
};

// A sixel picture where standard input and output are a terminal that says it shows sixel (asked
// once, 200 ms at most, with the terminal's modes given back); otherwise text sized to the
// terminal, or 80x24 where standard output is no terminal.
PlotHere plotHere();

// Fails for a --plot that names no .svg nor .png file (in any case), nor this terminal ("-").
Result<> checkPlotPath(const std::optional<std::string>& plotPath);

// Where --plot `plotPath` draws: this terminal as it can show it for "-", or a file by its ending.
PlotPlace plotPlaceOf(const std::string& plotPath);

}  // namespace astable
