#include "cli/output/progress_line.h"

#include <unistd.h>

#include <cmath>

#include "circuit/circuit_lines.h"
#include "os/write_bytes.h"

namespace astable {
namespace {

constexpr auto showEvery = std::chrono::milliseconds(100);
constexpr const char* clearLine = "\r\x1b[K";

std::string secondsText(double seconds) {
    return (seconds < 10 ? threeDigits(std::round(seconds * 10) / 10)
                         : std::to_string(std::lround(seconds))) +
           " s";
}

}  // namespace

std::string progressText(std::size_t done, std::size_t total, double elapsedSeconds) {
    std::string text = std::to_string(done);
    if (total > 0) text += "/" + std::to_string(total);
    text += " done, " + secondsText(elapsedSeconds);
    if (total > 0 && done > 0 && done < total) {
        text += ", about " + secondsText(elapsedSeconds / done * (total - done)) + " left";
    }
    return text;
}

ProgressLine::ProgressLine(std::size_t total)
    : shown_(isatty(STDERR_FILENO) == 1), total_(total), start_(Clock::now()), lastShown_(start_) {}

ProgressLine::~ProgressLine() {
    if (written_) writeBytes(STDERR_FILENO, clearLine);
}

void ProgressLine::show(std::size_t done) {
    const Clock::time_point now = Clock::now();
    if (!shown_ || now - lastShown_ < showEvery) return;
    lastShown_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    writeBytes(STDERR_FILENO, clearLine + progressText(done, total_, elapsed));
    written_ = true;
}

}  // namespace astable
