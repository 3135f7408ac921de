#pragma once
// The one interface between the console and the world: the next key, the bell. Each front end
// (terminal, script, window) implements it; tests use a recording fake.

#include <cstdint>
#include <stdexcept>

#include "screen.h"

namespace astable {

struct Key {
    enum class Kind { character, backspace, enter };
    Kind kind = Kind::enter;
    std::uint8_t character = 0;  // code page 437, 32-255, for Kind::character
};

// Thrown by a device when the session ends without a key: the input ended, the window was
// closed, the user interrupted or an ending signal came. runToEnd turns it into the exit status.
struct SessionEnded : std::runtime_error {
    explicit SessionEnded(int exitStatus)
        : std::runtime_error("session ended"), status(exitStatus) {}
    int status;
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
