#include "os/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/file_descriptor.h"

namespace astable {
namespace fs = std::filesystem;
namespace {

enum class Part { head, tail };
enum class Links { follow, refuse };

using Read = std::variant<std::string, ReadFault>;

// Reads `part` of the open file `fd`: from the start when it holds at most `limit` bytes, or its
// last `limit` bytes.
Read readOpened(int fd, std::size_t limit, Part part) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return ReadFault{ReadFault::Step::status, errno};
    if (!S_ISREG(status.st_mode)) return ReadFault{ReadFault::Step::notRegularFile};
    const auto size = static_cast<std::size_t>(status.st_size);
    if (part == Part::head && size > limit) return ReadFault{ReadFault::Step::tooLarge};
    const std::size_t start = size > limit ? size - limit : 0;
    std::string bytes(size - start, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t read =
            pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(start + got));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return ReadFault{ReadFault::Step::read, errno};
        if (read == 0) break;  // shorter than fstat said: it shrank meanwhile
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    return bytes;
}

Read readPart(const fs::path& path, std::size_t limit, Part part, Links links) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer that may never come.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
    const FileDescriptor file(open(path.c_str(), flags));
    if (file.fd() < 0) return ReadFault{ReadFault::Step::open, errno};
    return readOpened(file.fd(), limit, part);
}

std::string reasonOf(const ReadFault& fault, std::size_t limit) {
    switch (fault.step) {
        case ReadFault::Step::notRegularFile:
            return "it is not a regular file";
        case ReadFault::Step::tooLarge:
            return "it holds more than " + std::to_string(limit) + " bytes";
        case ReadFault::Step::open:
            if (fault.error == ELOOP) return "it is a symbolic link";
            break;
        case ReadFault::Step::status:
        case ReadFault::Step::read:
            break;
    }
    return std::strerror(fault.error);
}

}  // namespace

std::variant<std::string, ReadFault> readWholeFile(const fs::path& path, std::size_t limit) {
    return readPart(path, limit, Part::head, Links::follow);
}

Result<std::optional<std::string>> readBoundedFile(const fs::path& path, std::size_t limit) {
    Read read = readPart(path, limit, Part::head, Links::refuse);
    if (auto* bytes = std::get_if<std::string>(&read)) return std::move(*bytes);
    const ReadFault& fault = std::get<ReadFault>(read);
    if (fault.step == ReadFault::Step::open && fault.error == ENOENT) return std::nullopt;
    return Failure{"cannot read " + path.string() + ": " + reasonOf(fault, limit)};
}

std::string readFileTail(const fs::path& path, std::size_t limit) {
    Read read = readPart(path, limit, Part::tail, Links::refuse);
    auto* bytes = std::get_if<std::string>(&read);
    return bytes ? std::move(*bytes) : std::string();
}

}  // namespace astable
