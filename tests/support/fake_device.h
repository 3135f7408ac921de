#pragma once
// A device that types scripted lines and records what the console asked of it.

#include <deque>
#include <string>
#include <vector>

#include "screen/console.h"

namespace astable::testing {

class FakeDevice : public Device {
public:
    // Each line is typed as its characters and then Enter; "\b" in a line is Backspace.
    explicit FakeDevice(std::vector<std::string> lines = {});
    void type(const std::string& line);

    Key nextKey(const Screen& screen, bool lineStart) override;
    void bell() override { ++beeps; }

    int beeps = 0;
    std::vector<Screen> waits;  // the screen at each wait for the first key of a line

private:
    std::deque<Key> keys_;
    std::deque<std::deque<Key>> lines_;
};

// The characters of one row as text (code page 437 bytes).
std::string rowOf(const Screen& screen, int row);
// One hex digit per cell of a row: the foreground or background colour as shown.
std::string foregroundsOf(const Screen& screen, int row);
std::string backgroundsOf(const Screen& screen, int row);

}  // namespace astable::testing
