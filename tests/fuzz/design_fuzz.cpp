// Runs `astable design` on arbitrary arguments, one argument per line of the input, with the
// tables of the build. Every run must end with one of design's statuses: 0 a design, 1 bad
// arguments or files, 2 a refused value; a design done writes its panel, a refusal its message.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands/command_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        // Files the fuzzer would name, engines it would start and Monte Carlos of millions of
        // boards are not the point: the arguments' parsing and checking are.
        if (line == "--png" || line == "--tables" || line == "--netlist" || line == "--plot" ||
            line == "--simulate" || line == "--samples" || line == "--parts") {
            continue;
        }
        arguments.push_back(line);
    }
    arguments.insert(arguments.end(), {"--tables", ASTABLE_BUILD_TABLES_DIR});
    std::ostringstream out;
    std::ostringstream err;
    const int status = astable::runCommand(*astable::findCommand("design"), arguments, out, err);
    const bool wrote = !out.str().empty() || !err.str().empty();
    if ((status != 0 && status != 1 && status != 2) || !wrote) {
        std::fprintf(stderr, "design ended with status %d, writing %s\n", status,
                     wrote ? "something" : "nothing");
        std::abort();
    }
    return 0;
}
