#include "os/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "os/file_descriptor.h"

namespace astable {
namespace fs = std::filesystem;
namespace {

enum class Part { head, tail };

Failure readFailure(const fs::path& path, const std::string& reason) {
    return Failure{"cannot read " + path.string() + ": " + reason};
}

// Reads `part` of the open file `fd` at `path`: from the start, `limit` + 1 bytes at most so
// that a larger file shows; or its last `limit` bytes.
Result<std::string> readOpened(int fd, const fs::path& path, std::size_t limit, Part part) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return readFailure(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return readFailure(path, "it is not a regular file");
    const auto size = static_cast<std::size_t>(status.st_size);
    const std::size_t start = part == Part::tail && size > limit ? size - limit : 0;
    const std::size_t wanted = part == Part::head ? limit + 1 : limit;
    std::string bytes(std::min(wanted, size - start), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t read =
            pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(start + got));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return readFailure(path, std::strerror(errno));
        if (read == 0) break;  // shorter than fstat said: it shrank meanwhile
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    if (bytes.size() > limit) {
        return readFailure(path, "it holds more than " + std::to_string(limit) + " bytes");
    }
    return bytes;
}

Result<std::optional<std::string>> readPart(const fs::path& path, std::size_t limit, Part part) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer that may never come.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0) {
        if (errno == ENOENT) return std::nullopt;
        return readFailure(path, errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    }
    Result<std::string> read = readOpened(file.fd(), path, limit, part);
    if (auto* failure = std::get_if<Failure>(&read)) return *failure;
    return std::move(std::get<std::string>(read));
}

}  // namespace

Result<std::optional<std::string>> readBoundedFile(const fs::path& path, std::size_t limit) {
    return readPart(path, limit, Part::head);
}

std::string readFileTail(const fs::path& path, std::size_t limit) {
    auto read = readPart(path, limit, Part::tail);
    const auto* bytes = std::get_if<std::optional<std::string>>(&read);
    return bytes && *bytes ? **bytes : std::string();
}

}  // namespace astable
