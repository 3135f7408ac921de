#pragma once
// How `--plot -` shows a plot in this terminal.

#include "circuit/plot.h"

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

}  // namespace astable
