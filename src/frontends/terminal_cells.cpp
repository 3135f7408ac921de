#include "frontends/terminal_cells.h"

#include <array>

#include "screen/cp437.h"

namespace astable {

std::uint32_t vgaRgb(int pcColour) {
    static constexpr std::array<std::uint32_t, 16> palette = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    return palette[pcColour];
}

int ansiColour(int pcColour) {
    // The PC numbers blue as bit 0 and red as bit 2; ANSI the other way round.
    static constexpr std::array<int, 8> dark = {0, 4, 2, 6, 1, 5, 3, 7};
    return dark[pcColour & 7] + (pcColour & 8);
}

TerminalColour terminalColour(int pcColour, ColourSupport support) {
    switch (support) {
    case ColourSupport::direct:
        return {static_cast<int>(vgaRgb(pcColour)), false};
    case ColourSupport::redefinable:
    case ColourSupport::ansi16:
        return {ansiColour(pcColour), false};
    case ColourSupport::ansi8:
        return {ansiColour(pcColour) & 7, pcColour >= 8};
    case ColourSupport::none:
        break;
    }
    return {};
}

namespace {

// The ASCII stand-in of a code page 437 character above 126.
char plainForm(std::uint8_t c) {
    switch (c) {
    case 0xCD: return '=';                       // ═
    case 0xBA: case 0xB3: return '|';            // ║ │
    case 0xC4: return '-';                       // ─
    case 0xEA: return 'O';                       // Ω
    case 0xB0: case 0xB1: case 0xB2: case 0xDB:  // shades and the full block
    case 0xDC: case 0xDD: case 0xDE: case 0xDF: return '#';
    default: break;
    }
    if (c >= 0xB4 && c <= 0xDA) return '+';      // corners, tees and crossings
    return '?';
}

}  // namespace

char32_t shownCharacter(std::uint8_t character, bool utf8) {
    if (character < 32) return U' ';
    if (utf8) return cp437::toUnicode(character);
    if (character < 127) return character;
    return static_cast<unsigned char>(plainForm(character));
}

}  // namespace astable
