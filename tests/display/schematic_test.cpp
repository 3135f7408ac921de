#include <gtest/gtest.h>

#include "display/schematic.h"
#include "display/summary.h"
#include "screen/graphics.h"
#include "support/fake_device.h"
#include "support/pixels.h"

namespace astable {
namespace {

using testing::pixelAt;

constexpr int black = 0;
constexpr int blue = 1;
constexpr int white = 15;

Screen schematicOf(const DesignState& state) {
    testing::FakeDevice device;
    Console console(device);
    drawSchematic(state, console);
    return console.screen();
}

const Screen& schematic() {
    static const Screen screen = schematicOf(DesignState{});
    return screen;
}

// Expects the pixels from (x1, y1) to (x2, y2), a horizontal or vertical run, in `colour`.
void expectRun(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            EXPECT_EQ(pixelAt(schematic(), x, y), colour) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(Schematic, LeavesTheGraphicsScreenInWhite) {
    EXPECT_EQ(schematic().mode, 12);
    EXPECT_EQ(schematic().foreground, white);
}

TEST(Schematic, FramesABlueFieldAndLeavesRows1And30Black) {
    expectRun(1, 18, 638, 18, white);
    expectRun(1, 463, 638, 463, white);
    expectRun(1, 18, 1, 463, white);
    expectRun(638, 18, 638, 463, white);
    expectRun(0, 0, 639, 17, black);     // text row 1 and the two pixel rows under it
    expectRun(0, 464, 639, 479, black);  // text row 30
    expectRun(0, 18, 0, 463, black);
    expectRun(639, 18, 639, 463, black);
    for (Point inside : {Point{2, 19}, Point{637, 462}, Point{600, 400}, Point{300, 300},
                         Point{2, 279}, Point{191, 421}}) {
        EXPECT_EQ(pixelAt(schematic(), inside.x, inside.y), blue) << inside.x << "," << inside.y;
    }
}

TEST(Schematic, DrawsABlackValuePanelWithItsDivider) {
    expectRun(8, 280, 190, 280, white);
    expectRun(8, 420, 190, 420, white);
    expectRun(8, 280, 8, 420, white);
    expectRun(190, 280, 190, 420, white);
    expectRun(70, 280, 70, 420, white);  // the divider spans the panel
    expectRun(9, 281, 69, 419, black);
    expectRun(71, 281, 189, 419, black);
}

TEST(Schematic, EndsTheR1LeadOnePixelAboveC1sUpperPlate) {
    expectRun(225, 37, 225, 169, white);
    expectRun(215, 170, 235, 170, white);
    expectRun(215, 175, 235, 175, white);
    expectRun(225, 171, 225, 174, blue);  // the gap between the plates
    expectRun(214, 170, 214, 170, blue);
    expectRun(236, 170, 236, 170, blue);
    expectRun(225, 175, 225, 240, white);
    expectRun(215, 240, 235, 240, white);
    expectRun(218, 245, 232, 245, white);
    expectRun(221, 250, 229, 250, white);
}

TEST(Schematic, RunsTheR2AndR3ZigzagsDownToTheGroundSymbol) {
    for (int shift : {0, 80}) {
        for (Point corner : {Point{430, 182}, Point{420, 192}, Point{430, 202}, Point{420, 212},
                             Point{430, 222}, Point{420, 232}, Point{425, 237}}) {
            EXPECT_EQ(pixelAt(schematic(), corner.x, corner.y + shift), white)
                << corner.x << "," << corner.y + shift;
        }
    }
    expectRun(425, 237, 425, 257, white);
    expectRun(425, 317, 425, 337, white);  // the R3 path ends on the symbol's top line
    expectRun(425, 338, 425, 341, blue);
    expectRun(415, 337, 435, 337, white);
    expectRun(418, 342, 432, 342, white);
    expectRun(421, 347, 429, 347, white);
    expectRun(414, 337, 414, 337, blue);
    expectRun(436, 337, 436, 337, blue);
}

TEST(Schematic, DrawsR1AndTheWires) {
    for (Point corner : {Point{350, 32}, Point{330, 32}, Point{310, 32}, Point{340, 42},
                         Point{320, 42}, Point{300, 42}, Point{355, 37}, Point{295, 37}}) {
        EXPECT_EQ(pixelAt(schematic(), corner.x, corner.y), white) << corner.x << "," << corner.y;
    }
    expectRun(425, 37, 425, 147, white);
    expectRun(355, 37, 425, 37, white);
    expectRun(225, 37, 295, 37, white);
    expectRun(391, 147, 512, 147, white);
    expectRun(273, 248, 426, 248, white);
    expectRun(273, 170, 273, 248, white);
    expectRun(319, 95, 319, 190, white);
    expectRun(514, 147, 514, 147, blue);  // the output terminal is a ring
    for (Point ring : {Point{517, 147}, Point{511, 147}, Point{514, 144}, Point{514, 150}}) {
        EXPECT_EQ(pixelAt(schematic(), ring.x, ring.y), white) << ring.x << "," << ring.y;
    }
}

struct Label {
    int row;
    int column;
    const char* text;
};

TEST(Schematic, WritesEachLabelInWhiteOnOpaqueCells) {
    // The inverting input (-, pin 2) is the upper one, wired to the R1-C1 node, and the
    // non-inverting input (+, pin 3) the lower one, wired to the R2-R3 divider: the circuit
    // drawn oscillates.
    const Label labels[] = {{9, 66, "Output"}, {8, 42, "-"},   {11, 42, "+"},  {11, 25, "C1"},
                            {4, 41, "R1"},     {14, 56, "R2"}, {19, 56, "R3"}, {10, 43, "IC1"},
                            {7, 39, "2"},      {12, 39, "3"},  {9, 50, "6"},   {8, 47, "7"},
                            {11, 47, "4"}};
    for (const Label& label : labels) {
        for (int i = 0; label.text[i] != 0; ++i) {
            EXPECT_EQ(schematic().cell(label.row, label.column + i).character, label.text[i]);
            EXPECT_TRUE(
                testing::cellShows(schematic(), label.row, label.column + i, label.text[i], white))
                << label.text;
        }
    }
}

TEST(Schematic, TheCellOfLabel4CoversTheTrianglesLowerSide) {
    Screen side = testing::graphicsScreen();
    drawLine(side, 319, 190, 390, 147);
    int covered = 0;
    for (int y = 160; y < 176; ++y) {
        for (int x = 368; x < 376; ++x) covered += pixelAt(side, x, y) == white;
    }
    EXPECT_GT(covered, 0);  // the side runs through the cell of row 11, column 47
    EXPECT_TRUE(testing::cellShows(schematic(), 11, 47, '4', white));
}

TEST(Schematic, IsTheSamePictureForEveryDesign) {
    DesignState bipolar;
    bipolar.menuSelection = "1";
    bipolar.amplifierPart = "NE531N";
    bipolar.frequencyHz = 1000;
    bipolar.r1Standard = 4750;
    DesignState bifet;
    bifet.menuSelection = "2";
    bifet.amplifierPart = "LF351N";
    bifet.frequencyHz = 20;
    bifet.r2Standard = 1e6f;
    EXPECT_EQ(schematicOf(bipolar), schematicOf(bifet));
    EXPECT_EQ(schematicOf(bipolar), schematic());
}

TEST(Schematic, DrawsNothingWhenTheUserLeftForTheMenu) {
    testing::FakeDevice device;
    Console console(device);
    console.setColor(15, 1);
    printLineAt(console, 5, 10, "FREQUENCY");
    const Screen before = console.screen();
    DesignState state;
    state.returnToMenu = true;
    drawSchematic(state, console);
    EXPECT_EQ(console.screen(), before);
}

}  // namespace
}  // namespace astable
