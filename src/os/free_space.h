#pragma once
// Whether a folder's file system is full: an engine writing its output into a full one fails
// without a word and leaves its files empty or cut short.

#include <filesystem>

namespace astable {

// Whether the file system that holds `folder` has no room left for a user's file: no block
// free to an unprivileged writer, or no inode where it counts them. False when it cannot tell.
bool fileSystemFull(const std::filesystem::path& folder);

}  // namespace astable
