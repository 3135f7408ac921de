#pragma once
// `astable design`: one design from the command line, checked, computed and rounded by the same
// functions as the interactive program, and printed as the result screen's value panel or as JSON.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace astable {

// Runs `astable design` on the arguments after "design" (the options of --help: the values, the
// outputs, the engines, the spread and the part). Each value is toNumber of its text stored in
// single precision; a missing --tolerance is 0 (the 1% table). The dialogue's checks run in its
// order: frequency, output, supply. Writes to `out`, once all is done, the eight panel lines
// (UTF-8), the flag lines and the lines after them, or with --json the whole design; with --png,
// --netlist and --plot it also writes those files. Returns the exit status:
//   0  done;
//   2  a value refused: the message on one line on `err`, or with --json
//      {"refused": "frequency"|"output"|"supply", "message": ...} on `out`;
//   1  bad or missing arguments, an unusable table or a file that cannot be written: one line
//      on `err`, starting "astable: ";
//   4  a simulation or a plot that could not be made, one line on `err` and nothing on `out`.
int runDesignCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);

}  // namespace astable
