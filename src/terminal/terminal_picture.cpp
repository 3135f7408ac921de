#include "terminal/terminal_picture.h"

#include "terminal/terminal_cells.h"

namespace astable {
namespace {

using Ink = std::array<bool, cellWidth * cellHeight>;

// A grid of squares laid over a cell: 2x2 quadrants, 2x3 sextants, 2x4 braille dots.
struct Grid {
    int columns;
    int rows;
};
constexpr Grid quadrants{2, 2};
constexpr Grid sextants{2, 3};
constexpr Grid brailleDots{2, 4};

int squareOf(Grid grid, int x, int y) {
    return y * grid.rows / cellHeight * grid.columns + x * grid.columns / cellWidth;
}

int squaredDistance(int a, int b) {
    std::uint32_t ca = vgaRgb(a), cb = vgaRgb(b);
    int sum = 0;
    for (int shift : {0, 8, 16}) {
        int d = static_cast<int>(ca >> shift & 0xFF) - static_cast<int>(cb >> shift & 0xFF);
        sum += d * d;
    }
    return sum;
}

struct Colours {
    int foreground;
    int background;
};

Colours chooseColours(const CellPixels& pixels) {
    std::array<int, 16> count{};
    for (std::uint8_t p : pixels) ++count[p & 15];
    int background = 0;
    for (int c = 1; c < 16; ++c) {
        if (count[c] > count[background]) background = c;
    }
    int foreground = background;
    long best = 0;
    for (int c = 0; c < 16; ++c) {
        long score = static_cast<long>(count[c]) * squaredDistance(c, background);
        if (c != background && count[c] > 0 && score > best) {
            foreground = c;
            best = score;
        }
    }
    return {foreground, background};
}

// The pixels nearer to the foreground than to the background.
Ink inkOf(const CellPixels& pixels, Colours colours) {
    Ink ink{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        int p = pixels[i] & 15;
        ink[i] = squaredDistance(p, colours.foreground) < squaredDistance(p, colours.background);
    }
    return ink;
}

// A pattern of squares (bit i for square i, row by row) and the pixels it gets wrong.
struct Pattern {
    unsigned bits = 0;
    int wrongPixels = 0;
};

// The block pattern nearest the ink: a square is solid where at least half of it is ink.
Pattern blockPattern(const Ink& ink, Grid grid) {
    std::array<int, 8> inked{}, size{};
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            int square = squareOf(grid, x, y);
            ++size[square];
            inked[square] += ink[y * cellWidth + x];
        }
    }
    Pattern pattern;
    for (int square = 0; square < grid.columns * grid.rows; ++square) {
        bool solid = 2 * inked[square] >= size[square];
        if (solid) pattern.bits |= 1u << square;
        pattern.wrongPixels += solid ? size[square] - inked[square] : inked[square];
    }
    return pattern;
}

// The braille dots of the squares that the ink touches.
unsigned touchedDots(const Ink& ink) {
    unsigned bits = 0;
    for (int i = 0; i < cellWidth * cellHeight; ++i) {
        if (ink[i]) bits |= 1u << squareOf(brailleDots, i % cellWidth, i / cellWidth);
    }
    return bits;
}

char32_t quadrantCharacter(unsigned bits) {
    static constexpr char32_t forms[16] = {
        U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛',
        U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█',
    };
    return forms[bits];
}

// Sextant 1 (top left) is bit 0, ..., sextant 6 (bottom right) bit 5. Unicode leaves out the
// four patterns that other blocks already have: blank, the left and right halves, full.
char32_t sextantCharacter(unsigned bits) {
    constexpr unsigned left = 0b010101, right = 0b101010, full = 0b111111;
    if (bits == 0) return U' ';
    if (bits == left) return U'▌';
    if (bits == right) return U'▐';
    if (bits == full) return U'█';
    return 0x1FB00 + bits - 1 - (bits > left) - (bits > right);
}

// Square i (row by row, two to a row) as its braille dot: dots 1-3 and 7 down the left.
char32_t brailleCharacter(unsigned squares) {
    static constexpr unsigned dot[8] = {0x01, 0x08, 0x02, 0x10, 0x04, 0x20, 0x40, 0x80};
    unsigned bits = 0;
    for (int square = 0; square < 8; ++square) {
        if (squares >> square & 1) bits |= dot[square];
    }
    return 0x2800 + bits;
}

// The ASCII stand-in for a chosen character: '#' for a block, the shape of a line for braille
// from the squares that the ink touches.
char32_t plainCharacter(char32_t chosen, unsigned squares) {
    constexpr unsigned leftColumn = 0b01010101, rightColumn = 0b10101010;
    if (chosen < 0x2800 || chosen > 0x28FF || squares == 0xFF) return U'#';
    if ((squares & leftColumn) == 0 || (squares & rightColumn) == 0) return U'|';
    for (unsigned row = 0b11; row <= 0xFF; row <<= 2) {
        if ((squares & ~row) == 0) return U'-';
    }
    return U'+';
}

char32_t characterFor(const Ink& ink) {
    int inked = 0;
    for (bool p : ink) inked += p;
    Pattern quadrant = blockPattern(ink, quadrants);
    Pattern sextant = blockPattern(ink, sextants);
    // A block is taken only when it gets few pixels wrong for the ink there is.
    if (4 * quadrant.wrongPixels <= inked && quadrant.wrongPixels <= sextant.wrongPixels) {
        return quadrantCharacter(quadrant.bits);
    }
    if (4 * sextant.wrongPixels <= inked) return sextantCharacter(sextant.bits);
    return brailleCharacter(touchedDots(ink));
}

}  // namespace

CellPixels cellPixels(const Screen& screen, int row, int column) {
    CellPixels pixels;
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            int at = ((row - 1) * cellHeight + y) * pixelWidth + (column - 1) * cellWidth + x;
            pixels[y * cellWidth + x] = screen.pixels[at];
        }
    }
    return pixels;
}

CellPicture reduceCell(const CellPixels& pixels, bool utf8) {
    Colours colours = chooseColours(pixels);
    auto foreground = static_cast<std::uint8_t>(colours.foreground);
    auto background = static_cast<std::uint8_t>(colours.background);
    if (foreground == background) return {U' ', foreground, background};
    Ink ink = inkOf(pixels, colours);
    char32_t character = characterFor(ink);
    if (!utf8) character = plainCharacter(character, touchedDots(ink));
    return {character, foreground, background};
}

CellPicture cellPicture(const Screen& screen, int row, int column, bool utf8) {
    const Cell& cell = screen.cell(row, column);
    if (screen.mode == 12 && !cell.written) {
        return reduceCell(cellPixels(screen, row, column), utf8);
    }
    return {shownCharacter(cell.character, utf8), cell.foreground, cell.background};
}

}  // namespace astable
