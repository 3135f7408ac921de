#include "cli/output/plot_here.h"

#include "terminal/terminal_query.h"

namespace astable {

PlotPlace plotHere() {
    PlotPlace here{PlotTerminal::dumb, 80, 24};
    const StandardTerminal terminal = askStandardTerminal();
    if (terminal.columns > 0 && terminal.rows > 1) {
        here.columns = terminal.columns;
        here.rows = terminal.rows - 1;  // a row for the prompt after it
    }
    if (terminal.showsSixel) here.terminal = PlotTerminal::sixelgd;
    return here;
}

}  // namespace astable
