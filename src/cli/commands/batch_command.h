#pragma once
// `astable batch`: many designs, a JSON object a line in and a JSON object a line out.

#include <ostream>
#include <string>
#include <vector>

namespace astable {

// Runs `astable batch` on the arguments after "batch": [FILE|-] [--simulate] [--sim-timeout S]
// [--tables DIR] [--jobs N]. Reads FILE (standard input for - or none) a line at a time and
// writes to standard output, in the same order, one line for each (batch_line.h): the design,
// its refusal or what is wrong with the line; with --simulate each design is also simulated,
// up to N at once. Returns 0 when every line gave a design, 2 when some were refused or
// malformed, 4 when a simulation failed, 1 for bad arguments, an unusable table or an output
// that cannot be written (one line on `err`), and 128 + N after an ending signal N.
int runBatchCommand(const std::vector<std::string>& arguments, std::ostream& err);

}  // namespace astable
