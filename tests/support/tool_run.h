#pragma once
// Runs an outside program (ngspice, gnuplot) for a test: by an argument vector in a fresh
// temporary folder, with a time limit.

#include <map>
#include <string>
#include <vector>

namespace astable::testing {

struct ToolRun {
    int status = -1;  // the exit status; -1 when the program did not exit normally or timed out
    std::string out;  // standard output
    std::string err;  // standard error, and why the program did not run or was killed
    std::map<std::string, std::string> files;  // the output files found, by name
};

// Writes `inputs` (name, contents) into a fresh folder, runs `program` from PATH with
// `arguments` there (no shell, standard input empty), kills it by its pid after 60 s, reads
// back the files named in `outputs` that exist and removes the folder.
ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& inputs,
                const std::vector<std::string>& outputs);

}  // namespace astable::testing
