#pragma once
// `astable parts`: the parts library a design can name with --part.

#include <ostream>
#include <string>
#include <vector>

#include "circuit/parts_library.h"

namespace astable {

// Runs `astable parts` on the arguments after "parts": [--json] [--parts FILE]. Writes to `out`
// the library as a table (partsTable), or with --json as one document in the file's own format
// (partsLibraryJson). Returns 0, or 1 with one line on `err` for bad arguments or a library that
// cannot be read or used.
int runPartsCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

// The library as a text table, a part a line under a header line, columns lined up: name,
// input, GBW in MHz, slew rate in V/us, headroom in V, supply range in V per rail and the
// flags; an unconfirmed figure carries "?". Ends with the lines that explain the columns.
std::vector<std::string> partsTable(const PartsLibrary& library);

}  // namespace astable
