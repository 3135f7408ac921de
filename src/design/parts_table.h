#pragma once
// The parts library as a text table, for every front end that lists it.

#include <string>
#include <vector>

#include "circuit/parts_library.h"

namespace astable {

// The library as a text table, a part a line under a header line, columns lined up: name,
// input, GBW in MHz, slew rate in V/us, headroom in V, supply range in V per rail and the
// flags; an unconfirmed figure carries "?". Ends with the lines that explain the columns.
std::vector<std::string> partsTable(const PartsLibrary& library);

}  // namespace astable
