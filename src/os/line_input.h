#pragma once
// The lines of a batch, from a file or standard input, in bounded memory: a line longer than
// the limit is skipped to its end and only said to be too long.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/failure.h"
#include "os/input_file.h"
#include "os/session_signals.h"

namespace astable {

// The longest line read whole, without its line end.
inline constexpr std::size_t longestLine = 64 * 1024;

struct InputLine {
    std::string text;  // without its line end; empty when too long
    bool tooLong = false;
};

class LineInput {
public:
    // Opens the file `name`, or takes standard input for "-"; a folder is refused. The failure
    // names the file and the OS reason.
    static Result<std::unique_ptr<LineInput>> open(const std::string& name);
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;

    // Whether the next line, or the end, is known without reading (so without waiting).
    bool ready() const;
    // The next line; none at the end, or when an ending signal to `signals` cut a wait short.
    // A last line without a line end counts. A failed read is a Failure naming the file.
    Result<std::optional<InputLine>> next(const SessionSignals& signals);

private:
    explicit LineInput(InputFile input) : input_(std::move(input)) {}
    // Reads more into the buffer; false at the end of the input or on an ending signal.
    Result<bool> fill(const SessionSignals& signals);

    InputFile input_;
    std::string buffer_;  // what is read and not yet handed out, from start_
    std::size_t start_ = 0;
    bool ended_ = false;
};

}  // namespace astable
