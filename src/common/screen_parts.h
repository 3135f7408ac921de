#pragma once
// Pieces that the text screens share.
//
// The screens' fixed texts (here, and in the title, the menu, the dialogue and its checks, the
// schematic's labels and the summary) are data, not prose: they are kept letter for letter,
// spelling and spacing included ("should not more then", "uf"), tests pin every one of them,
// and they are not to be corrected. Each file that holds some says so with a pointer here.

#include <string>
#include <string_view>

#include "screen/console.h"

namespace astable {

struct BoxEdges {
    int top;
    int left;
    int bottom;
    int right;
};

// A double-line frame in the current colours; the cells inside keep what they hold.
void drawDoubleBox(Console& console, BoxEdges box);

// `text` with blanks on both sides to `width` columns, the odd blank after it; a text wider
// than `width` is cut to its first `width` characters.
std::string centred(std::string_view text, int width);

// The 80-column header that the menu and the dialogue write at row 2.
inline constexpr std::string_view programHeader =
    "                      KELD - OP-AMP ASTABLE MULTIVIBRATOR                       ";

// Clears the text screen in 0 on 3, then writes, in 15 on 1, programHeader at row 2 and the
// 80-column `footer` at row 25, whose line end scrolls rows 1 to 24 up: the header ends on row
// 1. Leaves the colours 15 on 1.
void drawHeaderAndFooter(Console& console, std::string_view footer);

}  // namespace astable
