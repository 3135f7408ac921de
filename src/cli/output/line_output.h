#pragma once
// The output of a batch or a sweep: whole lines to standard output, gathered and written out at
// least every 100 ms, so that a reader sees each line soon and a run cut short leaves whole lines.

#include <chrono>
#include <string>
#include <string_view>

namespace astable {

class LineOutput {
public:
    explicit LineOutput(int fd);
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    // Adds whole lines, and writes them out when 64 KiB are gathered or 100 ms have passed since
    // the last write. False once a write has failed.
    bool add(std::string_view lines);
    // Writes out what is gathered, as before any wait. False once a write has failed.
    bool flush();
    // The errno of the write that failed, else 0.
    int error() const;

private:
    using Clock = std::chrono::steady_clock;
    int fd_;
    int error_ = 0;
    std::string gathered_;
    Clock::time_point lastWrite_;
};

}  // namespace astable
