#include "screen/raster.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "screen/console.h"
#include "support/fake_device.h"
#include "support/pixels.h"

namespace astable {
namespace {

bool isBlank(const Glyph& glyph) {
    return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

TEST(Font, HasAGlyphForEveryPrintableCharacter) {
    for (int character = 33; character <= 254; ++character) {
        EXPECT_FALSE(isBlank(font[character])) << character;
    }
    EXPECT_TRUE(isBlank(font[' ']));
    EXPECT_TRUE(isBlank(font[255]));  // the no-break space
    for (int character = 0; character < 32; ++character) EXPECT_TRUE(isBlank(font[character]));
}

TEST(Font, TakesUnifontsGlyphOfTheUnicodeForm) {
    const Glyph omega = {0x00, 0x00, 0x00, 0x00, 0x3E, 0x41, 0x41, 0x41,
                         0x41, 0x41, 0x22, 0x14, 0x14, 0x77, 0x00, 0x00};
    EXPECT_EQ(font[234], omega);
    const Glyph doubleHorizontal = {0, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(font[205], doubleHorizontal);
    Glyph fullBlock;
    fullBlock.fill(0xFF);
    EXPECT_EQ(font[219], fullBlock);
    for (int character : {186, 187, 188, 200, 201}) {
        EXPECT_NE(font[character], font[205]) << character;
    }
}

TEST(Palette, IsTheStandardVgaPalette) {
    const Rgb expected[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                              {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                              {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                              {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(vgaPalette[i], expected[i]) << i;
}

TEST(RasterOf, ShowsTheTextScreenAt640x400InEachCellsColours) {
    testing::FakeDevice device;
    Console console(device);
    console.setColor(14, 9);  // a background of 9 shows as 1
    console.clearScreen();
    console.locate(25, 79);
    console.printText("A\xDB");
    const Raster raster = rasterOf(console.screen());
    ASSERT_EQ(raster.width, 640);
    ASSERT_EQ(raster.height, 400);
    ASSERT_EQ(raster.indexes.size(), 640u * 400u);
    auto at = [&](int x, int y) { return raster.indexes[y * 640 + x]; };
    for (int line = 0; line < 16; ++line) {
        for (int bit = 0; bit < 8; ++bit) {
            const int y = 384 + line;
            EXPECT_EQ(at(624 + bit, y), (font['A'][line] & (0x80 >> bit)) ? 14 : 1);
            EXPECT_EQ(at(632 + bit, y), 14);  // the full block
            EXPECT_EQ(at(8 * bit, line), 1);  // blank cells show their background
        }
    }
}

TEST(RasterOf, ShowsTheGraphicsScreenAsItsPixelsWithoutTheCursor) {
    Screen screen = testing::graphicsScreen();
    screen.pixels[5 * 640 + 7] = 12;
    screen.cell(1, 1) = Cell{'A', 15, 0, true};  // a cell shows only through its pixels
    screen.cursorVisible = true;
    const Raster raster = rasterOf(screen);
    EXPECT_EQ(raster.width, 640);
    EXPECT_EQ(raster.height, 480);
    EXPECT_EQ(raster.indexes, screen.pixels);
}

}  // namespace
}  // namespace astable
