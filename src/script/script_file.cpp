#include "script/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/exit_status.h"
#include "screen/device.h"

namespace astable {
namespace {

std::string cannotRead(const std::string& shownName, int error) {
    return "cannot read the script " + shownName + ": " + std::strerror(error);
}

}  // namespace

Result<std::unique_ptr<ScriptFile>> ScriptFile::open(const std::string& name) {
    const bool standardInput = name == "-";
    const std::string shownName = standardInput ? "on standard input" : name;
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure{cannotRead(shownName, errno)};
    std::unique_ptr<ScriptFile> file(new ScriptFile(fd, shownName));
    struct stat status {};
    if (fstat(fd, &status) != 0) return Failure{cannotRead(shownName, errno)};
    // A folder opens, and only its first read would fail, after the title had been written.
    if (S_ISDIR(status.st_mode)) return Failure{cannotRead(shownName, EISDIR)};
    return file;
}

ScriptFile::~ScriptFile() {
    if (fd_ != STDIN_FILENO) close(fd_);
}

ScriptFile::int_type ScriptFile::underflow() {
    ssize_t got = 0;
    do {
        got = read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw SessionEnded(exitStatus::failed, cannotRead(shownName_, errno));
    if (got == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(buffer_[0]);
}

}  // namespace astable
