#pragma once
// What the terminal shows for a cell: its character and its colours in the terminal's own
// terms, and which rows of a screen it has room for. Pure functions, free of ncurses, so that
// the choices can be tested.

#include <cstdint>
#include <vector>

#include "screen/screen.h"

namespace astable {

// How the terminal can show the 16 PC colours, best first.
enum class ColourSupport {
    direct,       // any RGB value: the exact VGA colours
    redefinable,  // a palette whose slots can be set to the exact VGA colours
    ansi16,       // the 16 ANSI colours
    ansi8,        // 8 ANSI colours; a bright foreground shows as bold
    none,         // no colours at all
};

struct TerminalColour {
    int number = 0;     // the terminal's colour number (an RGB value under direct colour)
    bool bold = false;  // shows a bright foreground on an 8-colour terminal
};

// The VGA default palette's RGB value (0xRRGGBB) of PC colour 0-15.
std::uint32_t vgaRgb(int pcColour);

// The ANSI colour that stands for PC colour 0-15 (PC 1 blue is ANSI 4, PC 4 red is ANSI 1, ...).
int ansiColour(int pcColour);

// How PC colour 0-15 is asked of a terminal with `support`. A redefinable palette has its 16
// ANSI slots set to the VGA colours while the program runs (and given back when it ends): their
// colour codes are the shortest a terminal takes, so a screen change costs little more than its
// characters.
TerminalColour terminalColour(int pcColour, ColourSupport support);

// The Unicode character that shows code page 437 character `character`: its own form under a
// UTF-8 locale, else a plain ASCII stand-in ('+' corners, '=' and '|' double lines, 'O' for Ω).
char32_t shownCharacter(std::uint8_t character, bool utf8);

// The rows of `screen` that a terminal of `lines` lines shows, top to bottom: every row where it
// has room; on one line fewer, a text screen without its row 24 where that row is the blank bar
// the footer's scroll leaves (blanks in one background, the cursor elsewhere); else none, and
// the terminal must be enlarged to the screen's rows.
std::vector<int> shownRows(const Screen& screen, int lines);

}  // namespace astable
