// Drives the console with arbitrary bytes: the same input is read as a text for toNumber, as
// single-precision bit patterns for the print form, and as a program of console operations whose
// typed keys come from the bytes that follow. Any broken invariant aborts.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "common/exit_status.h"
#include "screen/console.h"
#include "screen/numbers.h"

#include "require.h"

namespace {

using namespace astable;

using fuzz::require;

// The input, read from the front one byte at a time; 0 once it has run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t next() { return empty() ? 0 : data_[at_++]; }
    std::string text(std::size_t length) {
        std::string taken;
        while (taken.size() < length && !empty()) taken += static_cast<char>(next());
        return taken;
    }
    float single() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = bits << 8 | next();
        float x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void requireCursorOnScreen(const Screen& screen) {
    require(screen.rows == (screen.mode == 12 ? graphicsModeRows : textModeRows),
            "rows of the mode");
    require(screen.cursorRow >= 1 && screen.cursorRow <= screen.rows, "cursor row on the screen");
    require(screen.cursorColumn >= 1 && screen.cursorColumn <= textColumns + 1,
            "cursor column on the screen");
}

// Keys from the input: Backspace for 0x08 and 0x7F, Enter for the other control bytes, else the
// character. The session ends when the input does. Keeps its own copy of the line being typed and
// counts the bells that must sound (one for each character past the 255th), to check the editor.
class ByteKeys : public Device {
public:
    explicit ByteKeys(Bytes& bytes) : bytes_(bytes) {}
    Key nextKey(const Screen& screen, bool lineStart) override {
        requireCursorOnScreen(screen);
        require(screen.cursorVisible, "cursor shown while a line is read");
        if (lineStart) typed_.clear();
        if (bytes_.empty()) throw SessionEnded(exitStatus::inputEnded);
        std::uint8_t b = bytes_.next();
        if (b == 0x08 || b == 0x7F) {
            if (!typed_.empty()) typed_.pop_back();
            return {Key::Kind::backspace, 0};
        }
        if (b < 0x20) return {Key::Kind::enter, 0};
        if (typed_.size() < maxLineLength) {
            typed_ += static_cast<char>(b);
        } else {
            expectBell();
        }
        return {Key::Kind::character, b};
    }
    void bell() override { ++bells_; }

    const std::string& typed() const { return typed_; }
    void expectBell() { ++expectedBells_; }
    int unexpectedBells() const { return bells_ - expectedBells_; }

private:
    Bytes& bytes_;
    std::string typed_;
    int expectedBells_ = 0;
    int bells_ = 0;
};

// An item of at most one row ends just before the cursor, on the cursor's row.
void requireItemBeforeCursor(const Screen& screen, std::string_view item) {
    if (item.empty() || item.size() > textColumns) return;
    int first = screen.cursorColumn - static_cast<int>(item.size());
    require(first >= 1, "item on one row");
    for (std::size_t i = 0; i < item.size(); ++i) {
        const Cell& cell = screen.cell(screen.cursorRow, first + static_cast<int>(i));
        require(cell.character == static_cast<std::uint8_t>(item[i]), "item written where it ends");
    }
}

// The print form is never empty, and a finite one reads back, stored in single precision, to x
// within the rounding to 7 digits (half a unit in the 7th digit, then half a single's unit).
void checkPrintForm(float x) {
    std::string form = numericPrintForm(x);
    require(!form.empty() && form.back() == ' ', "print form ends in a blank");
    require(form.front() == ' ' || form.front() == '-', "print form starts with its sign");
    if (!std::isfinite(x)) return;
    double back = toSingle(toNumber(form));
    double value = x;
    double bound = 5.6e-7 * std::fabs(value) + std::numeric_limits<float>::denorm_min();
    require(std::fabs(back - value) <= bound, "print form reads back to the value");
    require(std::signbit(back) == std::signbit(value) || value == 0, "print form keeps the sign");
}

void runOperations(Console& console, ByteKeys& keys, Bytes& bytes) {
    const Screen& screen = console.screen();
    while (!bytes.empty()) {
        switch (bytes.next() % 9) {
            case 0: {
                int row = 1 + bytes.next() % screen.rows;
                console.locate(row, 1 + bytes.next() % textColumns);
                break;
            }
            case 1:
                if (screen.mode == 12) {
                    console.setColor(bytes.next() % 16);
                } else {
                    int foreground = bytes.next() % 16;
                    console.setColor(foreground, bytes.next() % 16);
                }
                break;
            case 2: {
                std::string text = bytes.text(bytes.next());
                console.printText(text);
                requireItemBeforeCursor(screen, text);
                break;
            }
            case 3:
                console.printLine(bytes.text(bytes.next()));
                require(screen.cursorColumn == 1, "a line end goes to column 1");
                break;
            case 4: {
                float x = bytes.single();
                console.printNumber(x);
                requireItemBeforeCursor(screen, numericPrintForm(x));
                break;
            }
            case 5: {
                std::string reply = console.readLine(bytes.text(bytes.next() % 100));
                require(reply.size() <= maxLineLength, "reply at most 255 characters");
                require(replyOf(keys.typed()) == reply, "the reply of the last line typed");
                break;
            }
            case 6:
                console.setScreenMode(bytes.next() % 2 ? 12 : 0);
                break;
            case 7:
                console.clearScreen();
                require(screen.cursorRow == 1 && screen.cursorColumn == 1,
                        "clear homes the cursor");
                break;
            default:
                keys.expectBell();
                console.beep();
        }
        require(keys.unexpectedBells() == 0, "a bell for each beep and each character refused");
        requireCursorOnScreen(screen);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    require(!std::isnan(toNumber(text)), "toNumber never gives NaN");

    Bytes patterns(data, size);
    while (!patterns.empty()) checkPrintForm(patterns.single());

    Bytes bytes(data, size);
    ByteKeys keys(bytes);
    Console console(keys);
    try {
        runOperations(console, keys, bytes);
    } catch (const SessionEnded&) {
        // The input ran out while a line was read.
    }
    requireCursorOnScreen(console.screen());
    return 0;
}
