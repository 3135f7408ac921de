#include "os/files.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "os/write_bytes.h"

namespace astable {
namespace fs = std::filesystem;
namespace {

Failure ioFailure(std::string_view doing, const fs::path& path, int error) {
    return Failure{std::string(doing) + " " + path.string() + ": " + std::strerror(error)};
}

// Creates a file of a fresh name beside `target`, exclusively so that no other writer shares
// it; its descriptor, or -1 with errno set.
int createTemporary(const fs::path& target, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        temporary = target;
        temporary.replace_filename("." + target.filename().string() + "." +
                                   std::to_string(getpid()) + "." + std::to_string(counter++) +
                                   ".tmp");
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

// Where a write to a target goes: the name at the end of its links, and how it is written there.
struct Destination {
    fs::path path;
    bool inPlace = false;
    std::optional<mode_t> oldMode;  // the permission bits of the regular file it replaces
};

// Whether `link` lies in /proc, where a link names an open file (/proc/self/fd/1, which
// /dev/stdout names) rather than a path: its text may be "pipe:[1234]".
bool isInProc(const fs::path& link) {
    const fs::path folder = link.has_parent_path() ? link.parent_path() : ".";
    struct statfs system {};
    return statfs(folder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// Follows the symbolic links of `target` one at a time, as open would, to what they end at.
Result<Destination> destinationOf(const fs::path& target) {
    constexpr int mostLinks = 40;  // the kernel's own limit for one path
    fs::path path = target;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT) return Destination{path, false, std::nullopt};
            return ioFailure("cannot write", target, errno);
        }
        // Only permission bits: a set-user-ID bit would be given to content it was not set for.
        if (S_ISREG(status.st_mode)) return Destination{path, false, status.st_mode & 0777};
        if (S_ISDIR(status.st_mode)) return ioFailure("cannot write", target, EISDIR);
        if (!S_ISLNK(status.st_mode) || isInProc(path))
            return Destination{path, true, std::nullopt};
        if (links == mostLinks) return ioFailure("cannot write", target, ELOOP);
        std::error_code error;
        const fs::path next = fs::read_symlink(path, error);
        if (error) return ioFailure("cannot write", target, error.value());
        path = path.parent_path() / next;  // an absolute `next` stands alone
    }
}

Result<> writeInPlace(const fs::path& path, const fs::path& target, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ioFailure("cannot write", target, errno);
    int error = writeBytes(fd, bytes);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return ioFailure("cannot write", target, error);
    return {};
}

Result<> replaceFile(const Destination& destination, const fs::path& target,
                     std::string_view bytes) {
    fs::path temporary;
    const int fd = createTemporary(destination.path, temporary);
    if (fd < 0) return ioFailure("cannot write", target, errno);
    int error = 0;
    if (destination.oldMode && fchmod(fd, *destination.oldMode) != 0) error = errno;
    if (error == 0) error = writeBytes(fd, bytes);
    // fsync before the rename, so that a crash leaves the old file or the new one, never an
    // empty one under the target's name.
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), destination.path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
        return ioFailure("cannot write", target, error);
    }
    return {};
}

}  // namespace

Result<> writeFileAtomically(const fs::path& target, std::string_view bytes) {
    ignoreFileSizeSignal();
    auto destination = destinationOf(target);
    if (auto* failure = std::get_if<Failure>(&destination)) return *failure;
    const Destination& found = std::get<Destination>(destination);
    if (found.inPlace) return writeInPlace(found.path, target, bytes);
    return replaceFile(found, target, bytes);
}

Result<> writeFileOrKeep(const std::string& path, std::string_view bytes,
                         std::string& standardOutput) {
    if (path != "-") return writeFileAtomically(path, bytes);
    standardOutput += bytes;
    return {};
}

Result<fs::path> writeNumberedFile(const fs::path& folder, std::string_view extension,
                                   std::string_view bytes) {
    for (int number = 1; number <= 9999; ++number) {
        char name[8];
        std::snprintf(name, sizeof name, "%04d", number);
        const fs::path path = folder / (name + std::string(extension));
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return ioFailure("cannot write", path, errno);
        }
        close(fd);
        Result<> written = writeFileAtomically(path, bytes);
        if (const Failure* failure = std::get_if<Failure>(&written)) {
            unlink(path.c_str());  // the empty file that held the number
            return *failure;
        }
        return path;
    }
    return Failure{"cannot write into " + folder.string() +
                   ": the numbers 0001 to 9999 are all taken"};
}

Result<> makeFolder(const fs::path& folder) {
    if (folder.empty()) return Failure{"cannot make a folder with an empty name"};
    if (mkdir(folder.c_str(), 0777) == 0) return {};
    const int error = errno;
    struct stat status {};
    if (error == EEXIST && stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return {};
    }
    // "a/b/c/" names the folder c as "a/b/c" does.
    const fs::path parent = (folder.has_filename() ? folder : folder.parent_path()).parent_path();
    if (error == ENOENT && !parent.empty()) {
        return Failure{"cannot make the folder " + folder.string() + ": " + parent.string() +
                       " does not exist"};
    }
    return ioFailure("cannot make the folder", folder, error);
}

}  // namespace astable
