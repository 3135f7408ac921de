#pragma once
// A file descriptor owned by one value, closed when that value goes, so that no return path
// leaks it.

namespace astable {

class FileDescriptor {
public:
    // Owns `fd`; a negative one, as a failed open gives, is no descriptor.
    explicit FileDescriptor(int fd = -1);
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) = delete;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    // The descriptor, or a negative number for none.
    int fd() const;

private:
    int fd_;
};

}  // namespace astable
