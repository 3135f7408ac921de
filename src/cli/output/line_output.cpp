#include "cli/output/line_output.h"

#include "os/write_bytes.h"

namespace astable {
namespace {

constexpr std::size_t gatheredBytes = 64 * 1024;
constexpr auto writeEvery = std::chrono::milliseconds(100);

}  // namespace

LineOutput::LineOutput(int fd) : fd_(fd), lastWrite_(Clock::now()) {
    gathered_.reserve(2 * gatheredBytes);
}

bool LineOutput::add(std::string_view lines) {
    if (error_ != 0) return false;
    gathered_ += lines;
    if (gathered_.size() >= gatheredBytes || Clock::now() - lastWrite_ >= writeEvery) {
        return flush();
    }
    return true;
}

bool LineOutput::flush() {
    if (error_ != 0) return false;
    error_ = writeBytes(fd_, gathered_);
    gathered_.clear();
    lastWrite_ = Clock::now();
    return error_ == 0;
}

int LineOutput::error() const { return error_; }

}  // namespace astable
