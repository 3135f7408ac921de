#include "os/utf8.h"

#include "screen/cp437.h"

namespace astable {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string toUtf8(std::string_view cp437Text) {
    // From the blank to the tilde code page 437 is ASCII: such runs, most of a text, go in whole.
    auto ascii = [](char c) { return c >= 0x20 && c < 0x7F; };
    std::string out;
    out.reserve(cp437Text.size());
    for (std::size_t at = 0; at < cp437Text.size();) {
        std::size_t end = at;
        while (end < cp437Text.size() && ascii(cp437Text[end])) ++end;
        out.append(cp437Text, at, end - at);
        if (end == cp437Text.size()) break;
        appendUtf8(out, cp437::toUnicode(static_cast<std::uint8_t>(cp437Text[end])));
        at = end + 1;
    }
    return out;
}

std::string rowText(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= textColumns; ++column) {
        const Cell& cell = screen.cell(row, column);
        appendUtf8(text, cell.written ? cp437::toUnicode(cell.character) : U' ');
    }
    return text;
}

}  // namespace astable
