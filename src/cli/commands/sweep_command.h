#pragma once
// `astable sweep`: one design at each of many frequencies, with its model and its simulation.

#include <ostream>
#include <string>
#include <vector>

namespace astable {

// Runs `astable sweep` on the arguments after "sweep": bipolar|bifet --from HZ --to HZ
// [--points N] [--output VPP] [--supply VOLTS] [--tolerance PCT] [--json | --csv] [--plot FILE]
// [--simulate] [--sim-timeout S] [--tables DIR] [--jobs N]. N (25 unless given, at most 10000)
// frequencies on a log scale from --from to --to, both included; the output is 10 V pk-pk and
// the supply 15 V unless given. Writes a row a point to standard output in order (sweep_output.h)
// and, with --plot FILE.svg or FILE.png, the errors against the frequency. Returns 0 when every
// point gave a design, 2 when some were refused, 4 when a simulation or the plot failed, 1 for
// bad arguments, an unusable table or an output that cannot be written, 128 + N after an ending
// signal N.
int runSweepCommand(const std::vector<std::string>& arguments, std::ostream& err);

}  // namespace astable
