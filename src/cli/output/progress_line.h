#pragma once
// The progress of a batch or a sweep on standard error, when it is a terminal: one line,
// rewritten in place at most every 100 ms, and cleared at the end.

#include <chrono>
#include <cstddef>
#include <string>

namespace astable {

// "12/64 done, 3.2 s, about 14 s left"; without a total (a batch read as it comes) "12 done,
// 3.2 s". The estimate comes from the time per design so far.
std::string progressText(std::size_t done, std::size_t total, double elapsedSeconds);

class ProgressLine {
public:
    // Shown only when standard error is a terminal; `total` 0 when it is not known.
    explicit ProgressLine(std::size_t total);
    ~ProgressLine();  // clears the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Notes that `done` are done, showing it when 100 ms have passed since it last showed.
    void show(std::size_t done);

private:
    using Clock = std::chrono::steady_clock;
    const bool shown_;
    const std::size_t total_;
    const Clock::time_point start_;
    Clock::time_point lastShown_;
    bool written_ = false;
};

}  // namespace astable
