#include "os/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace astable {

Result<InputFile> InputFile::open(const std::string& name, const InputNames& names) {
    const bool standardInput = name == "-";
    const std::string& shownName = standardInput ? names.standardInput : names.file;
    FileDescriptor file(standardInput ? -1 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!standardInput && file.fd() < 0) return Failure{cannotRead(shownName, errno)};
    InputFile input(std::move(file), shownName);
    struct stat status {};
    if (fstat(input.fd(), &status) != 0) return Failure{cannotRead(shownName, errno)};
    if (S_ISDIR(status.st_mode)) return Failure{cannotRead(shownName, EISDIR)};
    return input;
}

InputFile::InputFile(FileDescriptor owned, std::string shownName)
    : owned_(std::move(owned)), shownName_(std::move(shownName)) {}

int InputFile::fd() const { return owned_.fd() < 0 ? STDIN_FILENO : owned_.fd(); }

const std::string& InputFile::shownName() const { return shownName_; }

std::string cannotRead(const std::string& shownName, int error) {
    return "cannot read " + shownName + ": " + std::strerror(error);
}

}  // namespace astable
