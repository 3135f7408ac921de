#include "support/fake_device.h"

#include "common/exit_status.h"

namespace astable::testing {

FakeDevice::FakeDevice(std::vector<std::string> lines) {
    for (const std::string& line : lines) type(line);
}

void FakeDevice::type(const std::string& line) {
    std::deque<Key> keys;
    for (char c : line) {
        if (c == '\b') {
            keys.push_back({Key::Kind::backspace, 0});
        } else {
            keys.push_back({Key::Kind::character, static_cast<std::uint8_t>(c)});
        }
    }
    keys.push_back({Key::Kind::enter, 0});
    lines_.push_back(std::move(keys));
}

Key FakeDevice::nextKey(const Screen& screen, bool lineStart) {
    if (lineStart) {
        waits.push_back(screen);
        if (lines_.empty()) throw SessionEnded(exitStatus::inputEnded);
        keys_ = std::move(lines_.front());
        lines_.pop_front();
    }
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

std::string rowOf(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= textColumns; ++column) {
        text += static_cast<char>(screen.cell(row, column).character);
    }
    return text;
}

namespace {
std::string colours(const Screen& screen, int row, bool foreground) {
    std::string digits;
    for (int column = 1; column <= textColumns; ++column) {
        const Cell& cell = screen.cell(row, column);
        digits += "0123456789abcdef"[foreground ? cell.foreground : cell.background];
    }
    return digits;
}
}  // namespace

std::string foregroundsOf(const Screen& screen, int row) { return colours(screen, row, true); }
std::string backgroundsOf(const Screen& screen, int row) { return colours(screen, row, false); }

}  // namespace astable::testing
