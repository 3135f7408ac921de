#pragma once
// `astable compare`: one design built with each part of the parts library, side by side.

#include <ostream>
#include <string>
#include <vector>

namespace astable {

// Runs `astable compare` on the arguments after "compare": bipolar|bifet --frequency HZ
// --output VPP --supply VOLTS [--tolerance PCT] [--parts FILE] [--json | --csv] [--simulate]
// [--sim-timeout S] [--jobs N] [--tables DIR]. Designs with every part of the library and writes
// a row a part to standard output (sweep_output.h): the designs by the size of their error, then
// the parts that refuse the output or the supply, with the reason. Returns 0 when some part
// gives a design, 2 when the frequency or every part is refused, 4 when a simulation failed, 1
// for bad arguments, an unusable library or table or an output that cannot be written, 128 + N
// after an ending signal N.
int runCompareCommand(const std::vector<std::string>& arguments, std::ostream& err);

}  // namespace astable
