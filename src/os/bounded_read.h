#pragma once
// Files read as far as they may be trusted: only regular files, opened without waiting on a
// FIFO, and only so many bytes. What an engine leaves in its folder is also opened without
// following a symbolic link.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "common/failure.h"

namespace astable {

// Why a file could not be read: the step that failed, with the OS's error number for an open,
// a status or a read it refused.
struct ReadFault {
    enum class Step { open, status, notRegularFile, tooLarge, read };
    Step step;
    int error = 0;
};

// The bytes of the regular file at `path`, a symbolic link followed, when it holds at most
// `limit` of them; otherwise the fault, with nothing read from what is not a regular file or is
// larger than `limit`.
std::variant<std::string, ReadFault> readWholeFile(const std::filesystem::path& path,
                                                   std::size_t limit);

// The bytes of the regular file at `path`, when it holds at most `limit` of them; none when
// nothing is at `path`. A Failure ("cannot read PATH: REASON") for a symbolic link, a FIFO, a
// folder or a device, a file larger than `limit`, or a read the OS refuses. Reads nothing of a
// file larger than `limit`.
Result<std::optional<std::string>> readBoundedFile(const std::filesystem::path& path,
                                                   std::size_t limit);

// The last `limit` bytes of the regular file at `path` (all of it when it is shorter), opened as
// readBoundedFile opens it; empty when there is no such file or it cannot be read.
std::string readFileTail(const std::filesystem::path& path, std::size_t limit);

}  // namespace astable
