// The main menu and its error screen, through headless runs.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/texts.h"
#include "support/transcript_run.h"

namespace astable {
namespace {

using testing::blanks;
using testing::ColourGrid;
using testing::columns;
using testing::expectColours;
using testing::runLines;
using testing::Transcript;

TEST(MainMenu, ShowsItsPanelFieldAndShadowOnTheTextScreen) {
    Transcript run = runLines({""});
    ASSERT_GE(run.screens.size(), 2u);
    const nlohmann::json& menu = run.screens[1];
    EXPECT_EQ(menu["mode"], 0);
    EXPECT_EQ(run.row(1, 1), blanks(22) + "KELD - OP-AMP ASTABLE MULTIVIBRATOR" + blanks(23));
    EXPECT_EQ(run.row(1, 2), blanks(80));
    EXPECT_EQ(columns(run.row(1, 6), 20, 40), "║              MAIN MENU               ║");
    EXPECT_EQ(columns(run.row(1, 9), 20, 40), "   (1) Bipolar Astable Multivibrator.   ");
    EXPECT_EQ(columns(run.row(1, 11), 20, 40), "   (2) Bifet Astable Multivibrator.     ");
    EXPECT_EQ(columns(run.row(1, 13), 20, 40), "   (3) Quit this program.               ");
    EXPECT_EQ(columns(run.row(1, 15), 20, 40), "       Selection is                     ");
    EXPECT_EQ(run.row(1, 25),
              blanks(17) + "Make a selection from the MAIN MENU then <ENTER>." + blanks(14));
    EXPECT_EQ(menu["cursor"], nlohmann::json::array({15, 41}));

    ColourGrid background('3');
    background.paint(1, 1, 1, 80, '1')
        .paint(5, 7, 20, 59, '1')
        .paint(8, 16, 20, 59, '7')
        .paint(15, 15, 40, 42, '1')
        .paint(6, 17, 60, 61, '0')
        .paint(17, 17, 22, 61, '0')
        .paint(24, 25, 1, 80, '1');
    expectColours(menu, "bg", background);

    ColourGrid foreground('0');
    foreground.paint(1, 1, 1, 80, 'f')
        .paint(5, 7, 20, 59, 'e')
        .paint(15, 15, 40, 42, 'f')
        .paint(24, 25, 1, 80, 'f');
    expectColours(menu, "fg", foreground);
}

enum class Outcome { bipolar, bifet, quit, error };

TEST(MainMenu, AnswersLeadToADesignQuitOrTheErrorScreen) {
    const struct {
        const char* answer;
        Outcome outcome;
    } cases[] = {
        {"1", Outcome::bipolar},  {" 1", Outcome::bipolar},   {"1.0", Outcome::bipolar},
        {"+1", Outcome::bipolar}, {"1abc", Outcome::bipolar}, {"2", Outcome::bifet},
        {"3", Outcome::quit},     {"3x", Outcome::quit},      {"", Outcome::error},
        {"0", Outcome::error},    {"1.5", Outcome::error},    {"4", Outcome::error},
        {"abc", Outcome::error},
    };
    for (const auto& c : cases) {
        Transcript run = runLines({"", c.answer});
        const std::string errorLine = run.row(2, 11);
        bool error =
            errorLine.find("You must select 1, 2, or 3 from the MAIN MENU.") != std::string::npos;
        switch (c.outcome) {
            case Outcome::quit:
                EXPECT_EQ(run.exitStatus, 0) << c.answer;
                EXPECT_EQ(run.screens.size(), 3u) << c.answer;
                break;
            case Outcome::error:
                EXPECT_TRUE(error) << c.answer;
                EXPECT_EQ(run.exitStatus, 3) << c.answer;
                break;
            case Outcome::bipolar:
            case Outcome::bifet: {
                const std::string title =
                    c.outcome == Outcome::bipolar ? "BIPOLAR DESIGN" : "BIFET DESIGN";
                EXPECT_NE(run.row(2, 6).find(title), std::string::npos) << c.answer;
                EXPECT_EQ(run.exitStatus, 3) << c.answer;
                break;
            }
        }
    }
}

TEST(MainMenu, QuitClearsTheScreenToBlue) {
    Transcript run = runLines({"", "3"});
    EXPECT_EQ(run.exitStatus, 0);
    const nlohmann::json& last = run.last();
    EXPECT_EQ(last["exit"], 0);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(last["rows"][static_cast<size_t>(row - 1)], blanks(80));
        EXPECT_EQ(last["bg"][static_cast<size_t>(row - 1)], std::string(80, '1'));
    }
}

TEST(InvalidSelection, BeepsShowsItsTwoLinesAndReturnsToTheMenu) {
    Transcript run = runLines({"", "9", "whatever", "3"});
    ASSERT_EQ(run.screens.size(), 5u);
    const nlohmann::json& error = run.screens[2];
    EXPECT_EQ(error["beeps"], 1);
    for (int row = 1; row <= 25; ++row) {
        std::string expected = blanks(80);
        if (row == 11)
            expected = blanks(17) + "You must select 1, 2, or 3 from the MAIN MENU." + blanks(17);
        if (row == 13)
            expected = blanks(20) + "Press <ENTER> to return to the MAIN MENU." + blanks(19);
        EXPECT_EQ(run.row(2, row), expected) << "row " << row;
        EXPECT_EQ(error["bg"][static_cast<size_t>(row - 1)], std::string(80, '1'));
    }
    EXPECT_EQ(error["cursor"], nlohmann::json::array({13, 62}));
    EXPECT_EQ(columns(run.row(3, 9), 20, 40), "   (1) Bipolar Astable Multivibrator.   ");
    EXPECT_EQ(run.exitStatus, 0);
}

}  // namespace
}  // namespace astable
