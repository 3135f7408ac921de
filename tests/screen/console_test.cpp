#include "screen/console.h"

#include <gtest/gtest.h>

#include "support/fake_device.h"

namespace astable {
namespace {

using testing::FakeDevice;
using testing::rowOf;

std::string padded(std::string text) {
    text.resize(textColumns, ' ');
    return text;
}

// Fills rows 1 to 25 with their own numbers so that scrolling shows.
void numberRows(Console& console) {
    for (int row = 1; row <= 25; ++row) {
        console.locate(row, 1);
        console.printText("row " + std::to_string(row));
    }
}

TEST(ConsoleScrolling, AFullLineOnTheLastRowScrollsTheRowsAboveIt) {
    FakeDevice device;
    Console console(device);
    console.setColor(15, 1);
    numberRows(console);
    console.setColor(14, 9);
    console.locate(25, 1);
    console.printLine(std::string(80, 'x'));
    const Screen& screen = console.screen();
    EXPECT_EQ(rowOf(screen, 1), padded("row 2"));
    EXPECT_EQ(rowOf(screen, 23), padded("row 24"));
    EXPECT_EQ(rowOf(screen, 24), padded(""));
    EXPECT_EQ(testing::backgroundsOf(screen, 24), std::string(80, '1'));  // 9 shows as 1
    EXPECT_EQ(testing::foregroundsOf(screen, 24), std::string(80, 'e'));
    EXPECT_EQ(rowOf(screen, 25), std::string(80, 'x'));
    EXPECT_EQ(screen.cursorRow, 24);
    EXPECT_EQ(screen.cursorColumn, 1);
}

TEST(ConsoleScrolling, AFullLineHigherUpMovesDownOneRowOnly) {
    FakeDevice device;
    Console console(device);
    numberRows(console);
    console.locate(2, 1);
    console.printLine(std::string(80, 'x'));
    EXPECT_EQ(console.screen().cursorRow, 3);
    EXPECT_EQ(console.screen().cursorColumn, 1);
    EXPECT_EQ(rowOf(console.screen(), 3), padded("row 3"));
}

TEST(ConsoleScrolling, ALineEndOnTheRowAboveTheLastScrolls) {
    FakeDevice device;
    Console console(device);
    numberRows(console);
    console.locate(24, 1);
    console.printLine("end");
    EXPECT_EQ(rowOf(console.screen(), 23), padded("end 24"));
    EXPECT_EQ(rowOf(console.screen(), 24), padded(""));
    EXPECT_EQ(rowOf(console.screen(), 25), padded("row 25"));
    EXPECT_EQ(console.screen().cursorRow, 24);
}

TEST(ConsoleItems, ANumberThatDoesNotFitStartsOnTheNextRow) {
    FakeDevice device;
    Console console(device);
    console.locate(5, 75);
    console.printNumber(5);
    EXPECT_EQ(rowOf(console.screen(), 5).substr(74, 3), " 5 ");
    EXPECT_EQ(console.screen().cursorColumn, 78);

    console.locate(7, 79);
    console.printNumber(5);
    EXPECT_EQ(rowOf(console.screen(), 7), padded(""));
    EXPECT_EQ(rowOf(console.screen(), 8).substr(0, 3), " 5 ");
}

TEST(ConsoleItems, ATextLongerThanALineRunsOnFromColumnOne) {
    FakeDevice device;
    Console console(device);
    console.locate(3, 1);
    console.printText(std::string(85, 'a'));
    EXPECT_EQ(rowOf(console.screen(), 3), std::string(80, 'a'));
    EXPECT_EQ(rowOf(console.screen(), 4), padded("aaaaa"));
    EXPECT_EQ(console.screen().cursorColumn, 6);
}

TEST(ConsoleColours, ABrightBackgroundShowsAsItsDarkForm) {
    FakeDevice device;
    Console console(device);
    console.setColor(14, 9);
    console.clearScreen();
    EXPECT_EQ(console.screen().cell(10, 10).background, 1);
    EXPECT_EQ(console.screen().cell(10, 10).foreground, 14);
}

// Positions and colours outside their ranges stop the program in every build, never clamped.
TEST(ConsoleRanges, StopTheProgramOnAPositionOrColourOutOfRange) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FakeDevice device;
    Console console(device);
    EXPECT_DEATH(console.locate(0, 1), "locate position out of range");
    EXPECT_DEATH(console.locate(26, 1), "locate position out of range");
    EXPECT_DEATH(console.locate(1, 81), "locate position out of range");
    EXPECT_DEATH(console.setColor(16, 1), "colour out of range");
    EXPECT_DEATH(console.setColor(1, -1), "colour out of range");
    EXPECT_DEATH(console.setScreenMode(13), "screen mode out of range");
    console.setScreenMode(12);
    console.locate(30, 80);  // the graphics screen's text grid has 30 rows
    EXPECT_DEATH(console.locate(31, 1), "locate position out of range");
}

struct ReplyCase {
    const char* typed;
    std::optional<std::string> reply;
};

TEST(ReplyOf, TakesTheReplyOutOfTheTypedLine) {
    const ReplyCase cases[] = {
        {"", ""},
        {"  m", "m"},
        {"abc   ", "abc"},
        {"1,2", std::nullopt},
        {"\"1,2\"", "1,2"},
        {"\"  padded  \"", "  padded  "},
        {"\"open", "open"},
        {"\"a\"  ", "a"},
        {"\"a\"b", std::nullopt},
        {"a\"b", "a\"b"},
        {"3 ,", std::nullopt},
        {"   ", ""},
    };
    for (const ReplyCase& c : cases) EXPECT_EQ(replyOf(c.typed), c.reply) << "typed " << c.typed;
}

TEST(ReadLine, EchoesAtTheCursorAndEndsTheLine) {
    FakeDevice device({"  12"});
    Console console(device);
    console.setColor(15, 1);
    console.locate(15, 41);
    EXPECT_EQ(console.readLine(""), "12");
    EXPECT_EQ(rowOf(console.screen(), 15).substr(40, 4), "  12");
    EXPECT_EQ(console.screen().cursorRow, 16);
    EXPECT_EQ(console.screen().cursorColumn, 1);
    ASSERT_EQ(device.waits.size(), 1u);
    EXPECT_TRUE(device.waits[0].cursorVisible);
    EXPECT_FALSE(console.screen().cursorVisible);
}

TEST(ReadLine, BackspaceTakesBackTheLastCharacter) {
    FakeDevice device({"ab\bc", "\b\bx"});
    Console console(device);
    console.locate(3, 10);
    EXPECT_EQ(console.readLine("> "), "ac");
    EXPECT_EQ(rowOf(console.screen(), 3).substr(9, 5), "> ac ");
    console.locate(5, 80);
    EXPECT_EQ(console.readLine(""), "x");
}

TEST(ReadLine, BackspaceReachesBackOverAWrappedRow) {
    FakeDevice device({"abcd\b\b\bz"});
    Console console(device);
    console.locate(3, 78);
    EXPECT_EQ(console.readLine(""), "az");
    EXPECT_EQ(rowOf(console.screen(), 3).substr(77, 3), "az ");
    EXPECT_EQ(rowOf(console.screen(), 4), padded(""));
}

TEST(ReadLine, RefusesTheCharacterAfterTheLimitWithABeep) {
    FakeDevice device({std::string(260, '7')});
    Console console(device);
    console.locate(1, 1);
    EXPECT_EQ(console.readLine(""), std::string(255, '7'));
    EXPECT_EQ(device.beeps, 5);
}

TEST(ReadLine, AsksAgainAfterRedoFromStart) {
    FakeDevice device({"1,2", "\"1,2\""});
    Console console(device);
    console.locate(5, 1);
    EXPECT_EQ(console.readLine("? "), "1,2");
    ASSERT_EQ(device.waits.size(), 2u);
    const Screen& second = device.waits[1];
    EXPECT_EQ(rowOf(second, 5), padded("? 1,2"));
    EXPECT_EQ(rowOf(second, 6), padded(""));
    EXPECT_EQ(rowOf(second, 7), padded("Redo from start"));
    EXPECT_EQ(rowOf(second, 8), padded("? "));
    EXPECT_EQ(second.cursorRow, 8);
    EXPECT_EQ(second.cursorColumn, 3);
}

TEST(ReadLine, OnTheLastRowTheLineEndScrolls) {
    FakeDevice device({"go"});
    Console console(device);
    console.locate(24, 1);
    console.printText("above");
    console.locate(25, 55);
    console.readLine("");
    EXPECT_EQ(rowOf(console.screen(), 23), padded("above"));
    EXPECT_EQ(rowOf(console.screen(), 25).substr(54, 2), "go");
    EXPECT_EQ(console.screen().cursorRow, 24);
}

TEST(ReadLine, EndOfInputEndsTheSession) {
    FakeDevice device;
    Console console(device);
    try {
        console.readLine("");
        FAIL() << "expected the session to end";
    } catch (const SessionEnded& ended) {
        EXPECT_EQ(ended.status, 3);
    }
}

}  // namespace
}  // namespace astable
