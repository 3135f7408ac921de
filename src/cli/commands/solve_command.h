#pragma once
// `astable solve`: the stock values that put the most boards nearest a frequency.

#include <ostream>
#include <string>
#include <vector>

namespace astable {

// Runs `astable solve` on the arguments after "solve" (see --help); writes the table, --json or
// --csv to `out`. Returns 0, 1 for bad arguments or files, 2 for a refused value or a space
// with no oscillator inside the constraints, 4 when a simulation failed.
int runSolveCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

}  // namespace astable
