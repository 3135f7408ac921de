#pragma once
// Where the standard-value tables are found.

#include <filesystem>
#include <optional>
#include <string>

namespace astable {

// The first of: `flag` (--tables DIR); the installed data directory; VOLMERAK beside the
// executable. When none exists, the installed directory, so that messages name it.
std::filesystem::path findTablesDir(const std::optional<std::string>& flag);

}  // namespace astable
