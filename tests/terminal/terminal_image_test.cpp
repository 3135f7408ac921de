// The pictures for terminals that show pixels: sixel images of what changed, kitty commands,
// the cursor painted in, and whether a sixel picture fits.

#include "terminal/terminal_image.h"

#include <gtest/gtest.h>

namespace astable {
namespace {

// A raster from rows of hex digits, one colour index a pixel.
Raster rasterFrom(const std::vector<std::string>& rows) {
    Raster raster{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
    for (const std::string& row : rows) {
        for (char digit : row) {
            int colour = std::stoi(std::string(1, digit), nullptr, 16);
            raster.indexes.push_back(static_cast<std::uint8_t>(colour));
        }
    }
    return raster;
}

// Two bands: the first of three columns (0 and 1 at the top), the second of one row.
const Raster tiny = rasterFrom({"110", "100", "000", "000", "000", "000", "00f"});
const std::string registers = "#0;2;0;0;0#1;2;0;0;67#15;2;100;100;100";

TEST(SixelImage, EncodesEveryPixelOfANewPicture) {
    EXPECT_EQ(sixelImage(tiny, nullptr),
              "\x1bP0;1;0q\"1;1;3;7" + registers + "#0{}~$#1B@-#0@@$#15??@\x1b\\");
}

TEST(SixelImage, EncodesOnlyTheChangedPixelsAndNothingWhenNoneChanged) {
    Raster before = rasterFrom({"110", "100", "000", "000", "000", "000", "000"});
    EXPECT_EQ(sixelImage(tiny, &before), "\x1bP0;1;0q\"1;1;3;7#15;2;100;100;100-#15??@\x1b\\");
    EXPECT_EQ(sixelImage(tiny, &tiny), "");
}

TEST(SixelImage, EndsAfterTheLastChangedBandAndRepeatsRuns) {
    Raster now = rasterFrom({"4444444444", "0000000000", "0000000000", "0000000000", "0000000000",
                             "0000000000", "0000000000"});
    Raster before = now;
    before.indexes[0] = 0;
    before.indexes[9] = 0;
    now.indexes[5] = 6;
    EXPECT_EQ(sixelImage(now, &before),
              "\x1bP0;1;0q\"1;1;10;6#4;2;67;0;0#6;2;67;33;0"
              "#4@!8?@$#6!5?@\x1b\\");
    Raster wide = rasterFrom({"4444444444"});
    EXPECT_EQ(sixelImage(wide, nullptr), "\x1bP0;1;0q\"1;1;10;1#4;2;67;0;0#4!10@\x1b\\");
}

TEST(KittyImage, SendsThePngInBase64ChunksOfAtMost4096) {
    const std::string place = "\x1b_Ga=T,f=100,i=1,c=80,r=30,C=1,q=2,";
    EXPECT_EQ(kittyImage({'a', 'b', 'c'}, 80, 30), kittyRemoval + place + "m=0;YWJj\x1b\\");
    EXPECT_EQ(kittyImage({'a'}, 80, 30), kittyRemoval + place + "m=0;YQ==\x1b\\");
    EXPECT_EQ(kittyImage({'a', 'b'}, 80, 30), kittyRemoval + place + "m=0;YWI=\x1b\\");
    std::string chunked = kittyImage(std::vector<std::uint8_t>(3073, 0), 80, 30);
    EXPECT_EQ(chunked, kittyRemoval + place + "m=1;" + std::string(4096, 'A') + "\x1b\\" +
                           "\x1b_Gm=0;AA==\x1b\\");
}

TEST(RasterWithCursor, UnderlinesTheCursorCellInTheCurrentColourWhileALineIsRead) {
    Screen screen;
    screen.mode = 12;
    screen.rows = 30;
    screen.pixels.assign(pixelWidth * pixelHeight, 1);
    screen.cursorRow = 30;
    screen.cursorColumn = 63;
    screen.foreground = 14;
    EXPECT_EQ(rasterWithCursor(screen).indexes, screen.pixels);
    screen.cursorVisible = true;
    const Raster shown = rasterWithCursor(screen);
    for (int y = 0; y < pixelHeight; ++y) {
        for (int x = 0; x < pixelWidth; ++x) {
            bool underline = y >= 478 && x >= 496 && x < 504;
            ASSERT_EQ(shown.indexes[y * pixelWidth + x], underline ? 14 : 1) << x << "," << y;
        }
    }
}

TEST(SixelFits, NeedsTheTerminalsPixelSizeAndARowToSpareBelowThePicture) {
    EXPECT_TRUE(sixelFits(30, 800, 600));   // rows of 20 pixels: 24 rows
    EXPECT_FALSE(sixelFits(30, 640, 480));  // rows of 16 pixels: all 30 rows
    EXPECT_TRUE(sixelFits(31, 640, 496));
    EXPECT_FALSE(sixelFits(30, 639, 600));
    EXPECT_FALSE(sixelFits(30, 0, 0));  // size not reported
    EXPECT_FALSE(sixelFits(0, 800, 600));
}

}  // namespace
}  // namespace astable
