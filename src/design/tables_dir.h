#pragma once
// Where the standard-value tables and the parts library are found.

#include <filesystem>
#include <optional>
#include <string>

#include "common/failure.h"

namespace astable {

// The first of: `flag` (--tables DIR); the installed data directory; the data directory
// reached from the executable's own folder, for an install moved to another prefix or staged
// with DESTDIR; VOLMERAK beside the executable (the build tree). When none exists, the
// installed directory, so that messages name it. A `flag` that names something other than a
// folder is a failure; a missing folder is not, since its tables' screen says what is missing.
Result<std::filesystem::path> findTablesDir(const std::optional<std::string>& flag);

// The parts library: `flag` (--parts FILE), else found as the tables are, parts.json in the
// installed data directory, reached from the executable's folder, or beside the executable.
std::filesystem::path findPartsFile(const std::optional<std::string>& flag);

}  // namespace astable
