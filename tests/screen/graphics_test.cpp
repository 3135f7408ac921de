#include "screen/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "screen/console.h"
#include "support/fake_device.h"
#include "support/pixels.h"

namespace astable {
namespace {

using testing::graphicsScreen;
using testing::pictureOf;
using testing::pixelAt;
using testing::pixelsOf;

std::vector<Point> column(int x, int fromY, int toY) {
    std::vector<Point> points;
    for (int y = fromY; y <= toY; ++y) points.push_back({x, y});
    return points;
}

TEST(DrawPath, TheDividerRunsDownFromThePlottedPoint) {
    Screen screen = graphicsScreen();
    plotPoint(screen, 70, 280);
    drawPath(screen, "D140");
    EXPECT_EQ(pixelsOf(screen, 15), column(70, 280, 420));
    EXPECT_EQ(screen.graphicsCursor, (Point{70, 420}));
}

TEST(DrawPath, EachMoveStartsWhereTheLastEnded) {
    Screen screen = graphicsScreen();
    plotPoint(screen, 425, 177);
    drawPath(screen, "F5");
    EXPECT_EQ(screen.graphicsCursor, (Point{430, 182}));
    drawPath(screen, "G10");
    EXPECT_EQ(screen.graphicsCursor, (Point{420, 192}));
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(pixelAt(screen, 425 + i, 177 + i), 15) << i;
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(pixelAt(screen, 430 - i, 182 + i), 15) << i;
    EXPECT_EQ(pixelsOf(screen, 15).size(), 6u + 10u);
}

struct MoveCase {
    const char* path;
    int dx;
    int dy;
};

TEST(DrawPath, EveryMoveDrawsItsVectorWithBothEnds) {
    const MoveCase cases[] = {{"U3", 0, -1}, {"D3", 0, 1}, {"L3", -1, 0}, {"R3", 1, 0},
                              {"E3", 1, -1}, {"F3", 1, 1}, {"G3", -1, 1}, {"H3", -1, -1}};
    for (const MoveCase& move : cases) {
        Screen screen = graphicsScreen();
        screen.graphicsCursor = {100, 100};
        drawPath(screen, move.path);
        std::vector<Point> expected;
        for (int i = 0; i <= 3; ++i) expected.push_back({100 + i * move.dx, 100 + i * move.dy});
        std::sort(expected.begin(), expected.end(),
                  [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        EXPECT_EQ(pixelsOf(screen, 15), expected) << move.path;
        EXPECT_EQ(screen.graphicsCursor, (Point{100 + 3 * move.dx, 100 + 3 * move.dy}))
            << move.path;
    }
}

TEST(DrawPath, RunsSeveralMovesAndMultiDigitCounts) {
    Screen screen = graphicsScreen();
    screen.graphicsCursor = {10, 10};
    drawPath(screen, "R12D3L12U3");
    EXPECT_EQ(screen.graphicsCursor, (Point{10, 10}));
    EXPECT_EQ(pixelsOf(screen, 15).size(), 2u * 13u + 2u * 2u);
}

TEST(DrawPath, StopsAtTheFirstMalformedMove) {
    const char* cases[] = {"R5X3D2", "R5D", "R5 D2", "R5d2", "R5-2"};
    for (const char* path : cases) {
        Screen screen = graphicsScreen();
        screen.graphicsCursor = {10, 10};
        drawPath(screen, path);
        EXPECT_EQ(screen.graphicsCursor, (Point{15, 10})) << path;
        EXPECT_EQ(pixelsOf(screen, 15).size(), 6u) << path;
    }
}

TEST(GraphicsCursor, EachOperationLeavesItWhereItsContractSays) {
    Screen screen = graphicsScreen();
    EXPECT_EQ(screen.graphicsCursor, (Point{320, 240}));
    drawLine(screen, 10, 10, 20, 10);
    EXPECT_EQ(screen.graphicsCursor, (Point{20, 10}));
    drawPath(screen, "D5");  // a path after a line starts on its second point
    EXPECT_EQ(pixelsOf(screen, 15).size(), 11u + 5u);
    EXPECT_EQ(pixelAt(screen, 20, 15), 15);
    drawBox(screen, 30, 40, 50, 60);
    EXPECT_EQ(screen.graphicsCursor, (Point{50, 60}));
    drawCircle(screen, 100, 110, 5);
    EXPECT_EQ(screen.graphicsCursor, (Point{100, 110}));
    floodFill(screen, 35, 45, 4, 15);
    EXPECT_EQ(screen.graphicsCursor, (Point{35, 45}));
    plotPoint(screen, -7, 900);
    EXPECT_EQ(screen.graphicsCursor, (Point{-7, 900}));
}

struct LineCase {
    int x1, y1, x2, y2;
};

// Every line lights one pixel for each step along its longer axis, both ends included, each
// within half a pixel of the true line.
TEST(DrawLine, LightsTheNearestPixelOfEachStep) {
    const LineCase cases[] = {{0, 0, 4, 2},   {4, 2, 0, 0},   {3, 3, 3, 3},        {5, 0, 0, 7},
                              {10, 10, 2, 9}, {0, 0, 71, 52}, {319, 190, 390, 147}};
    for (const LineCase& line : cases) {
        Screen screen = graphicsScreen();
        drawLine(screen, line.x1, line.y1, line.x2, line.y2);
        const int dx = line.x2 - line.x1;
        const int dy = line.y2 - line.y1;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        const auto lit = pixelsOf(screen, 15);
        EXPECT_EQ(lit.size(), static_cast<size_t>(steps + 1)) << line.x2 << "," << line.y2;
        EXPECT_EQ(pixelAt(screen, line.x1, line.y1), 15);
        EXPECT_EQ(pixelAt(screen, line.x2, line.y2), 15);
        for (Point p : lit) {
            // The distance from the true line along the shorter axis, times `steps`.
            const long cross = std::labs(static_cast<long>(p.x - line.x1) * dy -
                                         static_cast<long>(p.y - line.y1) * dx);
            EXPECT_LE(2 * cross, steps) << p.x << "," << p.y;
        }
    }
}

TEST(DrawLine, IsClippedToTheScreen) {
    Screen screen = graphicsScreen();
    drawLine(screen, -5, 10, 700, 10);
    EXPECT_EQ(pixelsOf(screen, 15).size(), 640u);
    screen = graphicsScreen();
    drawLine(screen, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    std::vector<Point> diagonal;
    for (int i = 0; i < pixelHeight; ++i) diagonal.push_back({i, i});
    EXPECT_EQ(pixelsOf(screen, 15), diagonal);
    EXPECT_EQ(screen.graphicsCursor, (Point{INT_MAX, INT_MAX}));
    screen = graphicsScreen();
    drawLine(screen, -100, -100, -1, 5000);
    drawBox(screen, 640, 480, 9000, 9000);
    EXPECT_EQ(pixelsOf(screen, 15).size(), 0u);
}

TEST(OffScreenInput, PaintsOnlyThePixelsOnTheScreen) {
    Screen screen = graphicsScreen();
    plotPoint(screen, 639, 479);
    plotPoint(screen, 640, 0);
    plotPoint(screen, 0, -1);
    drawCircle(screen, INT_MAX, INT_MIN, 1e30f);
    drawCircle(screen, 320, 240, -1);
    floodFill(screen, -1, 5, 4, 15);
    drawPath(screen, "L99999999999D99999999999");
    EXPECT_EQ(pixelsOf(screen, 15), (std::vector<Point>{{639, 479}}));
    EXPECT_EQ(screen.graphicsCursor, (Point{INT_MIN, INT_MAX}));
}

TEST(DrawBox, DrawsTheFourSidesFromEitherCorner) {
    const std::string box =
        "........\n"
        ".ffffff.\n"
        ".f....f.\n"
        ".ffffff.\n"
        "........\n";
    Screen screen = graphicsScreen();
    drawBox(screen, 1, 1, 6, 3);
    EXPECT_EQ(pictureOf(screen, 0, 0, 8, 5), box);
    screen = graphicsScreen();
    drawBox(screen, 6, 3, 1, 1);
    EXPECT_EQ(pictureOf(screen, 0, 0, 8, 5), box);
}

TEST(DrawCircle, DrawsTheOutlineOfTheRoundedRadius) {
    const std::string radius3 =
        ".........\n"
        "...fff...\n"
        "..f...f..\n"
        ".f.....f.\n"
        ".f.....f.\n"
        ".f.....f.\n"
        "..f...f..\n"
        "...fff...\n"
        ".........\n";
    for (float radius : {3.0f, 2.5f, 3.49f}) {
        Screen screen = graphicsScreen();
        drawCircle(screen, 4, 4, radius);
        EXPECT_EQ(pictureOf(screen, 0, 0, 9, 9), radius3) << radius;
    }
    Screen screen = graphicsScreen();
    drawCircle(screen, 4, 4, 0.4f);
    EXPECT_EQ(pixelsOf(screen, 15), (std::vector<Point>{{4, 4}}));
}

// A 7x5 outline in 15 with other colours inside: a stroke of colour 4 and a wall of the fill
// colour itself, which the fill passes through.
Screen outlineWithColoursInside() {
    Screen screen = graphicsScreen();
    drawBox(screen, 1, 1, 7, 5);
    screen.foreground = 4;
    drawLine(screen, 2, 2, 3, 2);
    screen.foreground = 1;
    drawLine(screen, 5, 2, 5, 4);
    screen.foreground = 15;
    return screen;
}

TEST(FloodFill, FillsTheInsideOfAnOutlineOverOtherColours) {
    Screen screen = outlineWithColoursInside();
    floodFill(screen, 2, 4, 1, 15);
    EXPECT_EQ(pictureOf(screen, 0, 0, 9, 7),
              ".........\n"
              ".fffffff.\n"
              ".f11111f.\n"
              ".f11111f.\n"
              ".f11111f.\n"
              ".fffffff.\n"
              ".........\n");
}

TEST(FloodFill, FromABorderPixelPaintsNothing) {
    Screen screen = outlineWithColoursInside();
    const Screen before = screen;
    floodFill(screen, 1, 3, 1, 15);
    screen.graphicsCursor = before.graphicsCursor;
    EXPECT_EQ(screen, before);
}

TEST(FloodFill, DoesNotLeakThroughADiagonalBorder) {
    Screen screen = graphicsScreen();
    drawBox(screen, 0, 0, 6, 6);
    drawLine(screen, 0, 0, 6, 6);
    floodFill(screen, 4, 1, 2, 15);
    EXPECT_EQ(pictureOf(screen, 0, 0, 7, 7),
              "fffffff\n"
              "ff2222f\n"
              "f.f222f\n"
              "f..f22f\n"
              "f...f2f\n"
              "f....ff\n"
              "fffffff\n");
}

TEST(FloodFill, FillsTheWholeScreenWithoutOverflowing) {
    Screen screen = graphicsScreen();
    floodFill(screen, 639, 479, 2, 15);
    EXPECT_EQ(pixelsOf(screen, 2).size(), static_cast<size_t>(pixelWidth * pixelHeight));
    // A serpentine corridor one pixel wide: the deepest chain of neighbours there is.
    screen = graphicsScreen();
    for (int y = 1; y < pixelHeight; y += 2) {
        const int gap = (y / 2) % 2 ? 0 : pixelWidth - 1;
        drawLine(screen, 0, y, pixelWidth - 1, y);
        screen.pixels[y * pixelWidth + gap] = 0;
    }
    floodFill(screen, 0, 0, 3, 15);
    EXPECT_EQ(pixelsOf(screen, 0).size(), 0u);
}

TEST(TextOnTheGraphicsScreen, EachCharacterReplacesItsWholeCell) {
    testing::FakeDevice device;
    Console console(device);
    console.setScreenMode(12);
    console.floodFill(0, 0, 1, 15);
    console.setColor(14);
    console.locate(5, 10);
    console.printText("A\xEA");
    const Screen& screen = console.screen();
    EXPECT_TRUE(testing::cellShows(screen, 5, 10, 'A', 14));
    EXPECT_TRUE(testing::cellShows(screen, 5, 11, '\xEA', 14));
    EXPECT_TRUE(screen.cell(5, 10).written);
    EXPECT_FALSE(screen.cell(5, 12).written);
    // The neighbouring cells keep the blue field.
    for (int y = 64; y < 80; ++y) {
        EXPECT_EQ(pixelAt(screen, 71, y), 1);
        EXPECT_EQ(pixelAt(screen, 88, y), 1);
    }
    EXPECT_EQ(pixelAt(screen, 75, 63), 1);
    EXPECT_EQ(pixelAt(screen, 75, 80), 1);
}

TEST(TextOnTheGraphicsScreen, ALineEndOnRow30ScrollsRows1To29By16Pixels) {
    testing::FakeDevice device({"7"});
    Console console(device);
    console.setScreenMode(12);
    // Each pixel row y in colour y % 16.
    for (int y = 0; y < pixelHeight; ++y) {
        console.setColor(y % 16);
        console.drawLine(0, y, pixelWidth - 1, y);
    }
    console.setColor(15);
    console.locate(30, 1);
    console.readLine("?");
    const Screen& screen = console.screen();
    EXPECT_EQ(screen.cursorRow, 29);
    EXPECT_EQ(screen.cursorColumn, 1);
    for (int y = 0; y < 28 * cellHeight; ++y) EXPECT_EQ(pixelAt(screen, 300, y), y % 16) << y;
    for (int y = 28 * cellHeight; y < 29 * cellHeight; ++y) EXPECT_EQ(pixelAt(screen, 300, y), 0);
    for (int y = 29 * cellHeight; y < pixelHeight; ++y) EXPECT_EQ(pixelAt(screen, 300, y), y % 16);
    EXPECT_TRUE(testing::cellShows(screen, 30, 1, '?', 15));
    EXPECT_TRUE(testing::cellShows(screen, 30, 2, '7', 15));
    EXPECT_EQ(screen.cell(30, 2).character, '7');
}

}  // namespace
}  // namespace astable
