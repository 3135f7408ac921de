#pragma once
// The headless transcript: one JSON object per screen that waits for a line.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "screen/screen.h"

namespace astable {

// FNV-1a 64 of the 307,200 colour indexes of a graphics screen, as 16 hex digits.
std::string pixelDigest(const Screen& screen);

// The transcript object of `screen`: screen, mode, rows, fg, bg, cursor, beeps and, in mode 12,
// pixels; in that order.
nlohmann::ordered_json transcriptObject(const Screen& screen, int screenNumber, std::int64_t beeps);

}  // namespace astable
