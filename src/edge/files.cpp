#include "edge/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "edge/write_bytes.h"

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

}  // namespace

Result<> writeFileAtomically(const fs::path& target, std::string_view bytes) {
    ignoreFileSizeSignal();
    fs::path temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0) return ioFailure("cannot write", target, errno);
    int error = writeBytes(fd, bytes);
    // fsync before the rename, so that a crash leaves the old file or the new one, never an
    // empty one under the target's name.
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return ioFailure("cannot write", target, error);
    }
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
