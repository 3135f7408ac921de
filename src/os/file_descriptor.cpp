#include "os/file_descriptor.h"

#include <unistd.h>

#include <utility>

namespace astable {

FileDescriptor::FileDescriptor(int fd) : fd_(fd) {}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

int FileDescriptor::fd() const { return fd_; }

}  // namespace astable
