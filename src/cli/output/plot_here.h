#pragma once
// This terminal as gnuplot can draw in it, for a --plot of "-".

#include "design/design_pictures.h"

namespace astable {

// A sixel picture where standard input and output are a terminal that says it shows sixel (asked
// once, 200 ms at most, with the terminal's modes given back); otherwise text sized to the
// terminal, or 80x24 where standard output is no terminal.
PlotPlace plotHere();

}  // namespace astable
