#pragma once
// Texts that tests take apart and expect: lines, blanks.

#include <string>
#include <vector>

namespace astable::testing {

// The lines of `text`, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// The lines joined, each followed by a line end.
std::string joinedLines(const std::vector<std::string>& lines);

// `count` blanks.
std::string blanks(int count);

}  // namespace astable::testing
