#pragma once
// UTF-8 text read one character at a time, and shown with nothing in it that a terminal, a
// netlist or a message line would take as its own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace astable {

// One step through UTF-8 text: the character at `text[at]` and how many bytes it takes. An
// invalid or cut-off sequence gives no character and takes one byte.
struct Utf8Step {
    std::optional<char32_t> codePoint;
    std::size_t length;
};
Utf8Step decodeUtf8(std::string_view text, std::size_t at);

// `text` with each control character (C0, DEL and C1) written as its code, "\x1b", and each
// byte that is not UTF-8 as its value, "\xff": a terminal shows it without acting on it, and it
// cannot end a line. Other UTF-8 text ("4.7 KΩ") stays as it is.
std::string escapeControls(std::string_view text);

// Each of `lines` escaped as escapeControls does, and ended by a newline.
std::string escapedLines(const std::vector<std::string>& lines);

}  // namespace astable
