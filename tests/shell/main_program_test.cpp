// The program shell, through headless runs: the title screen, and the menu again after a table
// that cannot be used.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include <nlohmann/json.hpp>

#include "screen/screen.h"
#include "support/table_files.h"
#include "support/texts.h"
#include "support/transcript_run.h"

namespace astable {
namespace {

using testing::blanks;
using testing::ColourGrid;
using testing::columns;
using testing::expectColours;
using testing::repeated;
using testing::runLines;
using testing::tableBytes;
using testing::TemporaryDirectory;
using testing::Transcript;

TEST(TitleScreen, ShowsTheBoxesShadowsAndFooterAfterItsScroll) {
    Transcript run = runLines({});
    ASSERT_EQ(run.screens.size(), 2u);
    const nlohmann::json& title = run.screens[0];
    EXPECT_EQ(run.row(0, 1), blanks(25) + "KELDORAN" + blanks(47));
    EXPECT_EQ(columns(run.row(0, 4), 20, 43), "╔" + repeated("═", 41) + "╗");
    EXPECT_EQ(columns(run.row(0, 18), 20, 43), "╚" + repeated("═", 41) + "╝");
    EXPECT_EQ(columns(run.row(0, 5), 20, 43), "║      OP-AMP ASTABLE MULTIVIBRATOR       ║");
    EXPECT_EQ(columns(run.row(0, 11), 21, 41), "      This program computes the value of ");
    EXPECT_EQ(columns(run.row(0, 14), 21, 41), " the active device.  This design uses a  ");
    EXPECT_EQ(columns(run.row(0, 17), 21, 41), " bipolar, or bifet op-amp design.        ");
    EXPECT_EQ(run.row(0, 24), blanks(80));
    EXPECT_EQ(run.row(0, 25), blanks(28) + "Press <ENTER> to continue." + blanks(26));
    EXPECT_EQ(title["cursor"], nlohmann::json::array({25, 55}));

    ColourGrid background('3');
    background.paint(1, 1, 1, 80, '1')
        .paint(4, 7, 20, 62, '1')
        .paint(5, 7, 63, 64, '0')
        .paint(8, 8, 22, 64, '0')
        .paint(10, 18, 20, 62, '1')
        .paint(11, 19, 63, 64, '0')
        .paint(19, 19, 22, 64, '0')
        .paint(24, 25, 1, 80, '1');
    expectColours(title, "bg", background);

    ColourGrid foreground('1');
    foreground.paint(1, 1, 1, 80, 'f')
        .paint(4, 7, 20, 62, 'e')
        .paint(5, 6, 21, 61, 'f')
        .paint(5, 7, 63, 64, '0')
        .paint(8, 8, 22, 64, '0')
        .paint(10, 18, 20, 62, 'e')
        .paint(11, 17, 21, 61, 'f')
        .paint(11, 19, 63, 64, '0')
        .paint(19, 19, 22, 64, '0')
        .paint(24, 25, 1, 80, 'f');
    expectColours(title, "fg", foreground);
}

TEST(TitleScreen, OwnLineIsCentredInItsBox) {
    Transcript run = runLines({});
    std::string line = columns(run.row(0, 6), 21, 41);
    size_t first = line.find_first_not_of(' ');
    size_t last = line.find_last_not_of(' ');
    ASSERT_NE(first, std::string::npos);
    EXPECT_LE(first - (40 - last), 1u) << line;
    EXPECT_NE(line.find("astable"), std::string::npos);
}

std::string padded(std::string text) {
    text.resize(textColumns, ' ');
    return text;
}

TEST(MainProgram, GoesBackToTheMenuAfterATableFault) {
    const std::pair<std::string, const char*> cases[] = {
        {tableBytes({0, 0, 0}), "value 1 is not a positive number"},
        {tableBytes({3, 2, 1}), "values are not ascending at value 2"},
    };
    const std::vector<std::string> design = {"", "1", "1000", "10", "15", "5", "", "3"};
    for (const auto& [bytes, reason] : cases) {
        TemporaryDirectory tables;
        tables.write("5RESARY.DAT", bytes);
        testing::Transcript run = testing::runLines(design, tables.path());
        ASSERT_EQ(run.screens.size(), 9u) << reason;
        EXPECT_EQ(run.row(6, 12), padded(reason));
        EXPECT_EQ(run.row(7, 6), run.row(1, 6)) << "the main menu again";
        EXPECT_EQ(run.exitStatus, 0);
    }
}

}  // namespace
}  // namespace astable
