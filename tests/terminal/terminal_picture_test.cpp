#include "terminal/terminal_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace astable {
namespace {

// A cell drawn as 16 rows of 8 hex digits, one colour index a pixel.
CellPixels cellOf(const std::vector<std::string>& rows) {
    CellPixels pixels{};
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            int colour = std::stoi(rows[y].substr(x, 1), nullptr, 16);
            pixels[y * cellWidth + x] = static_cast<std::uint8_t>(colour);
        }
    }
    return pixels;
}

std::vector<std::string> rowsOf(std::vector<std::string> top, int topRows, std::string rest) {
    std::vector<std::string> rows(topRows, top[0]);
    rows.resize(cellHeight, rest);
    return rows;
}

const std::vector<std::string> verticalLine = rowsOf({"111f1111"}, 16, "");
const std::vector<std::string> horizontalLine = rowsOf({"ffffffff"}, 1, "22222222");
const std::vector<std::string> diagonal = {
    "f0000000", "f0000000", "0f000000", "0f000000", "00f00000", "00f00000", "000f0000", "000f0000",
    "0000f000", "0000f000", "00000f00", "00000f00", "000000f0", "000000f0", "0000000f", "0000000f",
};
const std::vector<std::string> upperHalf = rowsOf({"ffffffff"}, 8, "00000000");
const std::vector<std::string> leftHalf = rowsOf({"eeee1111"}, 16, "");
const std::vector<std::string> topThird = rowsOf({"cccccccc"}, 6, "77777777");
const std::vector<std::string> lowerRightQuarter = rowsOf({"33333333"}, 8, "33335555");
// A white line on blue with a light blue speck, which goes to the nearer blue.
const std::vector<std::string> lineWithSpeck = {
    "111f1111", "111f1111", "111f1111", "111f1111", "111f1111", "111f1991", "111f1111", "111f1111",
    "111f1111", "111f1111", "111f1111", "111f1111", "111f1111", "111f1111", "111f1111", "111f1111",
};

struct ReduceCase {
    const char* name;
    std::vector<std::string> rows;
    CellPicture utf8;
    char32_t plain;
};

TEST(ReduceCell, KeepsLinesAsBrailleAndShapesAsBlocks) {
    const ReduceCase cases[] = {
        {"uniform", rowsOf({"11111111"}, 16, ""), {U' ', 1, 1}, U' '},
        {"vertical line", verticalLine, {U'⡇', 15, 1}, U'|'},
        {"horizontal line", horizontalLine, {U'⠉', 15, 2}, U'-'},
        {"diagonal", diagonal, {U'⢣', 15, 0}, U'+'},
        {"upper half", upperHalf, {U'▀', 15, 0}, U'#'},
        {"left half", leftHalf, {U'▌', 14, 1}, U'#'},
        {"top third", topThird, {U'\U0001FB02', 12, 7}, U'#'},
        {"lower right quarter", lowerRightQuarter, {U'▗', 5, 3}, U'#'},
        {"line with a speck", lineWithSpeck, {U'⡇', 15, 1}, U'|'},
    };
    for (const ReduceCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellPixels pixels = cellOf(c.rows);
        CellPicture utf8 = reduceCell(pixels, true);
        EXPECT_EQ(static_cast<std::uint32_t>(utf8.character),
                  static_cast<std::uint32_t>(c.utf8.character));
        EXPECT_EQ(utf8.foreground, c.utf8.foreground);
        EXPECT_EQ(utf8.background, c.utf8.background);
        CellPicture plain = reduceCell(pixels, false);
        EXPECT_EQ(static_cast<std::uint32_t>(plain.character), static_cast<std::uint32_t>(c.plain));
        EXPECT_EQ(plain.foreground, c.utf8.foreground);
        EXPECT_EQ(plain.background, c.utf8.background);
    }
}

TEST(CellPixels, TakesTheCellsEightBySixteenPixels) {
    Screen screen;
    screen.pixels.resize(pixelWidth * pixelHeight);
    for (int y = 0; y < pixelHeight; ++y) {
        for (int x = 0; x < pixelWidth; ++x) {
            screen.pixels[y * pixelWidth + x] = static_cast<std::uint8_t>((x + 3 * y) & 15);
        }
    }
    CellPixels pixels = cellPixels(screen, 2, 3);  // x 16-23, y 16-31
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            EXPECT_EQ(pixels[y * cellWidth + x], (16 + x + 3 * (16 + y)) & 15) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace astable
