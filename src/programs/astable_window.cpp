// astable-window: the designer in a window. `astable --window` runs it with its own arguments,
// so that SDL is loaded only by a run that asks for the window.

#include <string>
#include <vector>

#include "cli/options/command_line.h"
#include "design/part_speed.h"
#include "design/tables_dir.h"
#include "os/report.h"
#include "window/window.h"

namespace {

using namespace astable;

// The window program on its command line; its exit status.
int runProgram(int argc, char** argv) {
    auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const Failure* failure = failureOf(parsed)) return reportFailure(*failure);
    const Options& options = std::get<Options>(parsed);
    auto tablesDir = findTablesDir(options.tablesDir);
    if (auto* failure = std::get_if<Failure>(&tablesDir)) return reportFailure(*failure);
    return runInWindow(std::get<std::filesystem::path>(tablesDir), options.snapshotsDir,
                       speedCheckOf(findPartsFile(std::nullopt)));
}

}  // namespace

int main(int argc, char** argv) {
    return runReportingExceptions([&] { return runProgram(argc, argv); });
}
