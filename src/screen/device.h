#pragma once
// The one interface between the console and the world: the next key, the bell. Each front end
// (terminal, script, window) implements it; tests use a recording fake.

#include <cstdint>
#include <string>
#include <utility>

#include "screen.h"

namespace astable {

struct Key {
    enum class Kind { character, backspace, enter };
    Kind kind = Kind::enter;
    std::uint8_t character = 0;  // code page 437, 32-255, for Kind::character
};

// The end of a session from any depth of the console's loop; the rule of who throws it and who
// catches it is in common/failure.h.
struct SessionEnded {
    explicit SessionEnded(int exitStatus, std::string why = "")
        : status(exitStatus), reason(std::move(why)) {}
    int status;
    std::string reason;  // why the session failed; empty for an end with nothing to report
};

class Device {
public:
    virtual ~Device() = default;
    // Shows `screen` and waits for the next key. `lineStart` is true for the first key of a line.
    // Throws SessionEnded when no key will come.
    virtual Key nextKey(const Screen& screen, bool lineStart) = 0;
    // Sounds the bell once.
    virtual void bell() = 0;
};

}  // namespace astable
