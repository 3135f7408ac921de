#pragma once
// UTF-8 to and from the console's code page 437, for the front ends.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8_text.h"
#include "screen/screen.h"

namespace astable {

// Appends the UTF-8 form of one Unicode character.
void appendUtf8(std::string& out, char32_t codePoint);

// Code page 437 text as UTF-8: "4.7 K" and character 234 give "4.7 KΩ".
std::string toUtf8(std::string_view cp437Text);

// The text of one row of cells as UTF-8, code page 437 shown as Unicode.
std::string rowText(const Screen& screen, int row);

}  // namespace astable
