#pragma once
// The files the program writes: each one whole or not at all, and the folders they go in. Every
// Failure names the path and the OS reason.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/failure.h"

namespace astable {

// Writes `bytes` to `target` through a temporary file in the same folder (created exclusively,
// written, fsync'ed, closed) renamed over it, when `target` is a regular file, whose permission
// bits the new one keeps, or a new name. On failure the temporary is gone and an old file at
// `target` is left whole. A symbolic link is followed, and the file it ends at is the one
// replaced. What is neither a regular file nor a folder (a character device such as /dev/null,
// a FIFO) and a file named through /proc (/dev/stdout) are written in place, as the shell's >
// writes them, not atomically. A write past ulimit -f fails with "File too large".
Result<> writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Writes `bytes` to `path` as writeFileAtomically does, or, when the path is "-", adds them to
// `standardOutput`, which the command prints once everything it does has worked.
Result<> writeFileOrKeep(const std::string& path, std::string_view bytes,
                         std::string& standardOutput);

// Writes `bytes` to folder/NNNN<extension> (0001, 0002, ...) under the lowest number whose file
// does not exist, claimed by an exclusive create so that other processes writing into the same
// folder take other numbers; returns the path written.
Result<std::filesystem::path> writeNumberedFile(const std::filesystem::path& folder,
                                                std::string_view extension, std::string_view bytes);

// Makes the last folder of `folder`; a folder already there is fine, a missing parent is not.
Result<> makeFolder(const std::filesystem::path& folder);

}  // namespace astable
