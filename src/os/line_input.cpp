#include "os/line_input.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace astable {
namespace {

constexpr std::size_t readSize = 64 * 1024;

}  // namespace

Result<std::unique_ptr<LineInput>> LineInput::open(const std::string& name) {
    auto opened = InputFile::open(name, {name, "standard input"});
    if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
    return std::unique_ptr<LineInput>(new LineInput(std::move(std::get<InputFile>(opened))));
}

bool LineInput::ready() const { return ended_ || buffer_.find('\n', start_) != std::string::npos; }

Result<bool> LineInput::fill(const SessionSignals& signals) {
    // What was handed out goes, so that the buffer holds at most a line and a read.
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + readSize);
    ssize_t got = 0;
    for (;;) {
        // Before every read, not only after EINTR: an input that never blocks (/dev/zero, a
        // huge line in a file) takes each signal between two reads, which then go on at once.
        if (signals.endingStatus() != 0) {
            buffer_.resize(had);
            return false;
        }
        got = read(input_.fd(), buffer_.data() + had, readSize);
        if (got >= 0 || errno != EINTR) break;
    }
    const int error = errno;
    buffer_.resize(had + static_cast<std::size_t>(got < 0 ? 0 : got));
    if (got < 0) return Failure{cannotRead(input_.shownName(), error)};
    if (got == 0) ended_ = true;
    return got > 0;
}

Result<std::optional<InputLine>> LineInput::next(const SessionSignals& signals) {
    bool tooLong = false;
    for (;;) {
        const std::size_t end = buffer_.find('\n', start_);
        if (end != std::string::npos || (ended_ && (start_ < buffer_.size() || tooLong))) {
            const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
            InputLine line;
            line.tooLong = tooLong || stop - start_ > longestLine;
            if (!line.tooLong) line.text = buffer_.substr(start_, stop - start_);
            start_ = end == std::string::npos ? buffer_.size() : end + 1;
            return std::optional<InputLine>(std::move(line));
        }
        if (ended_) return std::optional<InputLine>();
        if (buffer_.size() - start_ > longestLine) {
            // Too long already: its start goes, and the rest is skipped up to its line end.
            tooLong = true;
            start_ = buffer_.size();
        }
        auto filled = fill(signals);
        if (auto* failure = std::get_if<Failure>(&filled)) return *failure;
        if (!std::get<bool>(filled) && !ended_) return std::optional<InputLine>();
    }
}

}  // namespace astable
