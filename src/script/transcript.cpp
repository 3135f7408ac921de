#include "script/transcript.h"

#include "common/json_writer.h"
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

std::string transcriptLine(const Screen& screen, const TranscriptNotes& notes) {
    std::string line;
    JsonWriter json(line, compactJson);
    json.openObject().member("screen", notes.screenNumber).member("mode", screen.mode);
    json.name("rows").openArray();
    for (int row = 1; row <= screen.rows; ++row) json.value(rowText(screen, row));
    json.closeArray();
    for (const bool foreground : {true, false}) {
        json.name(foreground ? "fg" : "bg").openArray();
        for (int row = 1; row <= screen.rows; ++row) json.value(colourRow(screen, row, foreground));
        json.closeArray();
    }
    json.name("cursor").openArray().value(screen.cursorRow).value(screen.cursorColumn).closeArray();
    json.member("beeps", notes.beeps);
    if (screen.mode == 12) json.member("pixels", pixelDigest(screen));
    if (notes.png) json.member("png", *notes.png);
    if (notes.exitStatus) json.member("exit", *notes.exitStatus);
    if (notes.error) json.member("error", *notes.error);
    json.closeDocument();
    return line + '\n';
}

}  // namespace astable
