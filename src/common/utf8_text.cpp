#include "common/utf8_text.h"

#include <cstdio>

namespace astable {
namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string hexEscape(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", value);
    return text;
}

}  // namespace

Utf8Step decodeUtf8(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead >= 0xF5 || at + length > text.size()) return {std::nullopt, 1};
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {std::nullopt, 1};
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool valid = c >= smallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (!valid) return {std::nullopt, 1};
    return {c, length};
}

std::string escapeControls(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        if (!step.codePoint) {
            shown += hexEscape(static_cast<unsigned char>(text[at]));
        } else if (isControl(*step.codePoint)) {
            shown += hexEscape(*step.codePoint);
        } else {
            shown += text.substr(at, step.length);
        }
        at += step.length;
    }
    return shown;
}

std::string escapedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += escapeControls(line) + "\n";
    return text;
}

}  // namespace astable
