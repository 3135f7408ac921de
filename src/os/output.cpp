#include "os/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/write_bytes.h"

namespace astable {

CheckedOutput::CheckedOutput(int fd) : fd_(fd) {
    ignoreFileSizeSignal();  // standard output may be a file under ulimit -f
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

CheckedOutput::~CheckedOutput() { flushBuffer(); }

int CheckedOutput::error() const { return error_; }

Result<> CheckedOutput::finish() {
    flushBuffer();
    if (fd_ >= 0) {
        if (close(fd_) != 0 && error_ == 0) error_ = errno;
        fd_ = -1;
    }
    if (error_ != 0)
        return Failure{std::string("cannot write the output: ") + std::strerror(error_)};
    return {};
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
    if (!flushBuffer()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int CheckedOutput::sync() { return flushBuffer() ? 0 : -1; }

bool CheckedOutput::flushBuffer() {
    if (error_ != 0) return false;
    const int error = writeBytes(fd_, {pbase(), static_cast<std::size_t>(pptr() - pbase())});
    if (error != 0) {
        error_ = error;
        setp(buffer_.data(), buffer_.data());  // an empty buffer: every later write overflows
        return false;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
}

}  // namespace astable
