#pragma once
// UTF-8 to and from the console's code page 437, for the front ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace astable {

// Appends the UTF-8 form of one Unicode character.
void appendUtf8(std::string& out, char32_t codePoint);

// Code page 437 text as UTF-8: "4.7 K" and character 234 give "4.7 KΩ".
std::string toUtf8(std::string_view cp437Text);

// The text of one row of cells as UTF-8, code page 437 shown as Unicode.
std::string rowText(const Screen& screen, int row);

// One step through UTF-8 text: the character at `text[at]` and how many bytes it takes. An
// invalid or cut-off sequence gives no character and takes one byte.
struct Utf8Step {
    std::optional<char32_t> codePoint;
    std::size_t length;
};
Utf8Step decodeUtf8(std::string_view text, std::size_t at);

}  // namespace astable
