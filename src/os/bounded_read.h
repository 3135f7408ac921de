#pragma once
// What an engine leaves in its folder, read as far as it may be trusted: only regular files,
// opened without following a symbolic link or waiting on a FIFO, and only so many bytes.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "common/failure.h"

namespace astable {

// The bytes of the regular file at `path`, when it holds at most `limit` of them; none when
// nothing is at `path`. A Failure ("cannot read PATH: REASON") for a symbolic link, a FIFO, a
// folder or a device, a file larger than `limit`, or a read the OS refuses. Reads at most
// `limit` + 1 bytes whatever the file's size.
Result<std::optional<std::string>> readBoundedFile(const std::filesystem::path& path,
                                                   std::size_t limit);

// The last `limit` bytes of the regular file at `path` (all of it when it is shorter), opened as
// readBoundedFile opens it; empty when there is no such file or it cannot be read.
std::string readFileTail(const std::filesystem::path& path, std::size_t limit);

}  // namespace astable
