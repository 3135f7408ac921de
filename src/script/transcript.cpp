#include "script/transcript.h"

#include "os/utf8.h"

namespace astable {
namespace {

char hexDigit(int value) { return "0123456789abcdef"[value & 15]; }

// A row of colour digits; on the graphics screen a cell that holds no character shows "-".
std::string colourRow(const Screen& screen, int row, bool foreground) {
    std::string digits;
    for (int column = 1; column <= textColumns; ++column) {
        const Cell& cell = screen.cell(row, column);
        if (!cell.written) {
            digits += '-';
        } else {
            digits += hexDigit(foreground ? cell.foreground : cell.background);
        }
    }
    return digits;
}

}  // namespace

std::string pixelDigest(const Screen& screen) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::uint8_t index : screen.pixels) {
        hash ^= index;
        hash *= 0x100000001b3ULL;
    }
    std::string digits(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        digits[static_cast<size_t>(i)] = hexDigit(static_cast<int>(hash));
    return digits;
}

nlohmann::ordered_json transcriptObject(const Screen& screen, int screenNumber,
                                        std::int64_t beeps) {
    nlohmann::ordered_json object;
    object["screen"] = screenNumber;
    object["mode"] = screen.mode;
    auto rows = nlohmann::ordered_json::array();
    auto fg = nlohmann::ordered_json::array();
    auto bg = nlohmann::ordered_json::array();
    for (int row = 1; row <= screen.rows; ++row) {
        rows.push_back(rowText(screen, row));
        fg.push_back(colourRow(screen, row, true));
        bg.push_back(colourRow(screen, row, false));
    }
    object["rows"] = rows;
    object["fg"] = fg;
    object["bg"] = bg;
    object["cursor"] = {screen.cursorRow, screen.cursorColumn};
    object["beeps"] = beeps;
    if (screen.mode == 12) object["pixels"] = pixelDigest(screen);
    return object;
}

}  // namespace astable
