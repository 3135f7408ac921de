#include "terminal/terminal_cells.h"

#include <array>
#include <cassert>

#include "screen/cp437.h"
#include "screen/raster.h"

namespace astable {

std::uint32_t vgaRgb(int pcColour) {
    assert(pcColour >= 0 && pcColour <= 15);
    const Rgb& rgb = vgaPalette[static_cast<std::size_t>(pcColour)];
    return std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue;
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
        case 0xCD:
            return '=';  // ═
        case 0xBA:
        case 0xB3:
            return '|';  // ║ │
        case 0xC4:
            return '-';  // ─
        case 0xEA:
            return 'O';  // Ω
        case 0xB0:
        case 0xB1:
        case 0xB2:
        case 0xDB:  // shades and the full block
        case 0xDC:
        case 0xDD:
        case 0xDE:
        case 0xDF:
            return '#';
        default:
            break;
    }
    if (c >= 0xB4 && c <= 0xDA) return '+';  // corners, tees and crossings
    return '?';
}

}  // namespace

char32_t shownCharacter(std::uint8_t character, bool utf8) {
    if (character < 32) return U' ';
    if (utf8) return cp437::toUnicode(character);
    if (character < 127) return character;
    return static_cast<unsigned char>(plainForm(character));
}

namespace {

constexpr int barRow = textModeRows - 1;

bool isBlankBar(const Screen& screen) {
    if (screen.cursorVisible && screen.cursorRow == barRow) return false;
    const Cell& first = screen.cell(barRow, 1);
    for (int column = 1; column <= textColumns; ++column) {
        const Cell& cell = screen.cell(barRow, column);
        if (cell.character != ' ' || cell.background != first.background) return false;
    }
    return true;
}

}  // namespace

std::vector<int> shownRows(const Screen& screen, int lines) {
    std::vector<int> rows;
    const bool whole = lines >= screen.rows;
    if (!whole && !(screen.mode == 0 && lines == screen.rows - 1 && isBlankBar(screen))) {
        return rows;
    }
    for (int row = 1; row <= screen.rows; ++row) {
        if (whole || row != barRow) rows.push_back(row);
    }
    return rows;
}

}  // namespace astable
