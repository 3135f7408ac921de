#include "cli/output/plot_here.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "terminal/terminal_query.h"

namespace astable {
namespace {

bool endsWithCaseless(const std::string& path, std::string_view suffix) {
    return path.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

}  // namespace

PlotHere plotHere() {
    PlotHere here{PlotTerminal::dumb, 80, 24};
    const StandardTerminal terminal = askStandardTerminal();
    if (terminal.columns > 0 && terminal.rows > 1) {
        here.columns = terminal.columns;
        here.rows = terminal.rows - 1;  // a row for the prompt after it
    }
    if (terminal.showsSixel) here.terminal = PlotTerminal::sixelgd;
    return here;
}

Result<> checkPlotPath(const std::optional<std::string>& plotPath) {
    if (plotPath && *plotPath != "-" && !endsWithCaseless(*plotPath, ".svg") &&
        !endsWithCaseless(*plotPath, ".png")) {
        return Failure{"--plot " + *plotPath +
                       ": the file must end in .svg or .png (or be - for this terminal)"};
    }
    return {};
}

PlotPlace plotPlaceOf(const std::string& plotPath) {
    if (plotPath == "-") {
        const PlotHere here = plotHere();
        return {here.terminal, here.columns, here.rows};
    }
    return {endsWithCaseless(plotPath, ".svg") ? PlotTerminal::svg : PlotTerminal::pngcairo};
}

}  // namespace astable
