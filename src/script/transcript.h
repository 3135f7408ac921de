#pragma once
// The headless transcript: one JSON object per screen that waits for a line.

#include <cstdint>
#include <optional>
#include <string>

#include "screen/screen.h"

namespace astable {

// FNV-1a 64 of the 307,200 colour indexes of a graphics screen, as 16 hex digits.
std::string pixelDigest(const Screen& screen);

// What a transcript object says beside the screen itself.
struct TranscriptNotes {
    int screenNumber = 0;
    std::int64_t beeps = 0;
    std::optional<std::string> png;    // the path of the screen's snapshot
    std::optional<int> exitStatus;     // on the last object
    std::optional<std::string> error;  // why the run failed
};

// The transcript object of `screen` as one line of compact JSON with its line end: screen, mode,
// rows, fg, bg, cursor, beeps, in mode 12 pixels, then png, exit and error when given, and last
// the format; in that order.
std::string transcriptLine(const Screen& screen, const TranscriptNotes& notes);

}  // namespace astable
