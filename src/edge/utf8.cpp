/*
 * Carries text between the console's code page 437 and UTF-8, with Unicode characters as the
 * middle step. Output goes through appendUtf8 one character at a time, whether it comes from a
 * string or from screen cells. Decoding works a step at a time, and the caller moves on by the
 * returned length, which is at least 1, so bad input cannot stall it.
 */
#include "edge/utf8.h"

#include "screen/cp437.h"

namespace astable {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+03A9 gives 0xCE 0xA9: the upper five bits follow the lead mark, the lower six the
        // continuation mark.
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
    std::string out;
    // Where char is signed, character 234 would be negative without the cast.
    for (char c : cp437Text) appendUtf8(out, cp437::toUnicode(static_cast<std::uint8_t>(c)));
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

Utf8Step decodeUtf8(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The position must lie inside the text; only the bytes after the lead are checked against its
    // end.
    unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead >= 0xF5 || at + length > text.size()) return {std::nullopt, 1};
    // Keeps the lead's payload bits: five for length 2, four for length 3, three for length 4.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {std::nullopt, 1};
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: 0xE0 0x80 0x80 decodes to 0, below 0x800.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool valid = c >= smallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (!valid) return {std::nullopt, 1};
    return {c, length};
}

}  // namespace astable
