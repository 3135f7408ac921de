// showDesignSummary on the schematic's screen, and the result screen in a whole program run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/standard_values.h"
#include "display/schematic.h"
#include "display/summary.h"
#include "display/value_panel.h"
#include "os/utf8.h"
#include "support/binary_run.h"
#include "support/designs.h"
#include "support/fake_device.h"
#include "support/pixels.h"
#include "support/texts.h"
#include "support/transcript_run.h"

namespace astable {
namespace {

using testing::blanks;
using testing::columns;
using testing::FakeDevice;
using testing::pixelAt;
using testing::rangeEndsDesign;
using testing::rangeEndsPanel;
using testing::roadOfOneDesign;
using testing::roadOfOneDesignPanel;
using testing::runLines;
using testing::Transcript;

constexpr int yellow = 14;
constexpr int lightRed = 12;
constexpr int white = 15;

const std::string header =
    "                      KELD - OP-AMP ASTABLE MULTIVIBRATOR                       ";
const std::string prompt = " Press <ENTER> to return to the MAIN MENU. ";

// `text` padded with blanks to `width` columns (UTF-8 text: Ω counts as one column).
std::string padded(const std::string& text, int width) {
    int shown = 0;
    for (std::size_t at = 0; at < text.size(); at += decodeUtf8(text, at).length) ++shown;
    return text + blanks(width - shown);
}

struct Summary {
    Screen atPrompt;  // the screen while the final prompt waits for Enter
    Screen after;     // the screen when the summary has returned
    int waits = 0;
};

// The circuit as built of `state`, with the generated table its tolerance selects.
DesignAsBuilt builtOf(const DesignState& state) {
    return designAsBuilt(
        state, testing::generatedTable(tableForTolerance(state.tolerancePercent).fileName));
}

// Draws the schematic and runs the summary on `state` built as `asBuilt`, answering the prompt
// with Enter.
Summary summaryOf(const DesignState& state, const std::optional<DesignAsBuilt>& asBuilt,
                  const std::optional<std::string>& speedLine = std::nullopt) {
    FakeDevice device({""});
    Console console(device);
    drawSchematic(state, console);
    showDesignSummary(state, console, asBuilt, speedLine);
    Summary summary;
    if (!device.waits.empty()) summary.atPrompt = device.waits.front();
    summary.after = console.screen();
    summary.waits = static_cast<int>(device.waits.size());
    return summary;
}

Summary summaryOf(const DesignState& state) { return summaryOf(state, builtOf(state)); }

// The panel's text columns 3 to 23 of rows 19 to 26, as UTF-8.
std::vector<std::string> panelOf(const Screen& screen) {
    std::vector<std::string> rows;
    for (int row = 19; row <= 26; ++row) rows.push_back(columns(rowText(screen, row), 3, 21));
    return rows;
}

std::vector<std::string> paddedPanel(const std::vector<std::string>& texts) {
    std::vector<std::string> rows;
    for (const std::string& text : texts) rows.push_back(padded(text, 21));
    return rows;
}

TEST(DesignSummary, WritesTheHeaderValuesAndPromptInYellow) {
    DesignState state = roadOfOneDesign();
    const Summary summary = summaryOf(state);
    ASSERT_EQ(summary.waits, 1);
    const Screen& screen = summary.atPrompt;
    EXPECT_EQ(rowText(screen, 1), header);
    EXPECT_EQ(panelOf(screen), paddedPanel(roadOfOneDesignPanel));
    EXPECT_EQ(rowText(screen, 30), blanks(19) + prompt + blanks(18));
    EXPECT_EQ(screen.cursorRow, 30);
    EXPECT_EQ(screen.cursorColumn, 63);
    EXPECT_TRUE(screen.cursorVisible);
    for (int column = 1; column <= textColumns; ++column) {
        EXPECT_TRUE(testing::cellShows(screen, 1, column, header[column - 1], yellow)) << column;
    }
    for (int column = 20; column <= 62; ++column) {
        EXPECT_TRUE(testing::cellShows(screen, 30, column, prompt[column - 20], yellow)) << column;
    }
    EXPECT_TRUE(testing::cellShows(screen, 19, 3, 'R', yellow));
    EXPECT_TRUE(testing::cellShows(screen, 19, 17, '\xEA', yellow));  // Ω after " 4.7 K"
    EXPECT_EQ(summary.after.foreground, yellow);
    EXPECT_EQ(summary.after.mode, 12);
}

// The circuit as built in yellow from row 27, column 26; a design without it shows no such lines,
// and the rest of the screen is the same pixel for pixel.
TEST(DesignSummary, WritesTheCircuitAsBuiltUnderTheFlagLines) {
    DesignState state = roadOfOneDesign();
    const Screen screen = summaryOf(state).atPrompt;
    const std::string runs = "As built 1.38 kHz (+38.5%); ideal op-amp 1.52 kHz.";
    const std::string trim = "Trim R1 to 6.8 KΩ: 978 Hz as built (-2.21%).";
    EXPECT_EQ(columns(rowText(screen, 27), 26, 55), padded(runs, 55));
    EXPECT_EQ(columns(rowText(screen, 28), 26, 55), padded(trim, 55));
    EXPECT_TRUE(testing::cellShows(screen, 27, 26, 'A', yellow));
    EXPECT_TRUE(testing::cellShows(screen, 28, 42, '\xEA', yellow));  // Ω after "Trim R1 to 6.8 K"

    const Screen without = summaryOf(roadOfOneDesign(), std::nullopt).atPrompt;
    EXPECT_EQ(rowText(without, 27), blanks(80));
    for (int y = 0; y < pixelHeight; ++y) {
        if (y >= 26 * cellHeight && y < 28 * cellHeight) continue;
        for (int x = 0; x < pixelWidth; ++x) {
            ASSERT_EQ(pixelAt(screen, x, y), pixelAt(without, x, y)) << x << ", " << y;
        }
    }
}

// The line of an op-amp too slow follows the circuit's lines; four lines start a row higher,
// over the free flag row, and none reaches the prompt's row or scrolls the screen.
TEST(DesignSummary, AddsTheTooSlowLineAndKeepsEveryLineOffThePromptsRow) {
    const std::string slow = "LF351N is too slow for 20 kHz; the OPA1611 is not.";
    const std::string runs = "As built 1.38 kHz (+38.5%); ideal op-amp 1.52 kHz.";
    DesignAsBuilt built = builtOf(roadOfOneDesign());
    const Screen three = summaryOf(roadOfOneDesign(), built, slow).atPrompt;
    EXPECT_EQ(columns(rowText(three, 27), 26, 55), padded(runs, 55));
    EXPECT_EQ(columns(rowText(three, 29), 26, 55), padded(slow, 55));
    EXPECT_EQ(panelOf(three), paddedPanel(roadOfOneDesignPanel));

    built.circuit.regime = Regime::triangle;
    built.circuit.outputVpp = 19.7;
    const Screen four = summaryOf(roadOfOneDesign(), built, slow).atPrompt;
    EXPECT_EQ(columns(rowText(four, 26), 26, 55), padded(runs, 55));
    EXPECT_EQ(columns(rowText(four, 29), 26, 55), padded(slow, 55));
    EXPECT_EQ(rowText(four, 30), blanks(19) + prompt + blanks(18));
    EXPECT_EQ(panelOf(four), paddedPanel(roadOfOneDesignPanel));
}

// Label and value are separate writes: the cells of columns 9 and 10 are never written, so the
// divider at x = 70 runs unbroken past every row of values.
TEST(DesignSummary, LeavesThePanelsDividerWhole) {
    DesignState state = roadOfOneDesign();
    const Screen screen = summaryOf(state).atPrompt;
    for (int row = 19; row <= 26; ++row) {
        EXPECT_FALSE(screen.cell(row, 9).written) << row;
        EXPECT_FALSE(screen.cell(row, 10).written) << row;
    }
    for (int y = 280; y <= 420; ++y) EXPECT_EQ(pixelAt(screen, 70, y), white) << y;
}

// The ends of the ranges as the panel shows them: a resistor from 22100000 ohms in ohms again
// but still with Ω, 999 ohms in kilohms, 998 in ohms, 5 pF, 36 MHz; the bifet supply label; the
// part number from column 12.
TEST(DesignSummary, ShowsTheEndsOfTheRangesAtTheirColumns) {
    DesignState state = rangeEndsDesign();
    const Screen screen = summaryOf(state).atPrompt;
    EXPECT_EQ(panelOf(screen), paddedPanel(rangeEndsPanel));
    EXPECT_FALSE(screen.cell(23, 11).written);  // IC1's part starts one column further right
    EXPECT_EQ(screen.cell(23, 12).character, 'O');
    EXPECT_EQ(screen.cell(19, 21).character, 0xEA);  // Ω after " 2.21E+07 "
}

// The summary shows each field rescaled and leaves the record as it was: a later screen reads
// the values as computed and rounded.
TEST(DesignSummary, ShowsTheFieldsRescaledAndLeavesThemAsTheyWere) {
    struct Case {
        float DesignState::*field;
        ShownValue PanelValues::*panel;
        float stored;
        float shown;
    };
    const Case cases[] = {
        {&DesignState::frequencyHz, &PanelValues::frequency, 36000000, 36},
        {&DesignState::frequencyHz, &PanelValues::frequency, 999, 999},
        {&DesignState::frequencyHz, &PanelValues::frequency, 1000, 1},
        {&DesignState::r1Standard, &PanelValues::r1, 10000, 10},
        {&DesignState::r1Standard, &PanelValues::r1, 998, 998},
        {&DesignState::r2Standard, &PanelValues::r2, 999, 0.999000072479248046875f},
        {&DesignState::r3Standard, &PanelValues::r3, 22000000, 22},
        {&DesignState::r3Standard, &PanelValues::r3, 22100000, 22100000},
        {&DesignState::capacitorFarads, &PanelValues::capacitor, 1e-9f, 1000},
        {&DesignState::capacitorFarads, &PanelValues::capacitor, 1e-4f, 100},
    };
    for (const Case& c : cases) {
        DesignState state = roadOfOneDesign();
        state.*c.field = c.stored;
        state.r1Ohms = 4750.0005f;
        summaryOf(state);
        EXPECT_EQ((rescaleForPanel(state).*c.panel).value, c.shown) << "stored " << c.stored;
        EXPECT_EQ(state.*c.field, c.stored);
        EXPECT_EQ(state.supplyVolts, 15);
        EXPECT_EQ(state.outputVpp, 10);
        EXPECT_EQ(state.r1Ohms, 4750.0005f);
    }
}

TEST(DesignSummary, FlagsEachResistorAtItsTablesEndInLightRed) {
    DesignState state = roadOfOneDesign();
    state.tolerancePercent = 10;
    state.r1BeyondTable = true;
    state.r3BeyondTable = true;
    const Screen screen = summaryOf(state).atPrompt;
    const std::string flags[] = {"R1 is beyond the 10% table: its end value is shown.",
                                 "R3 is beyond the 10% table: its end value is shown."};
    for (int i = 0; i < 2; ++i) {
        const int row = 24 + i;
        const std::string& flag = flags[i];
        EXPECT_EQ(columns(rowText(screen, row), 26, 55), padded(flag, 55)) << row;
        EXPECT_FALSE(screen.cell(row, 25).written) << row;
        for (std::size_t k = 0; k < flag.size(); ++k) {
            const int column = 26 + static_cast<int>(k);
            EXPECT_EQ(screen.cell(row, column).foreground, lightRed) << row << ", " << column;
            EXPECT_TRUE(testing::cellShows(screen, row, column, flag[k], lightRed));
        }
    }
    EXPECT_FALSE(screen.cell(26, 26).written);  // no line for R2, none after R3
    EXPECT_EQ(columns(rowText(screen, 24), 3, 14), "Freq     1 kHz");  // the values stay yellow
    EXPECT_EQ(screen.cell(24, 12).foreground, yellow);
    EXPECT_EQ(screen.cell(30, 21).foreground, yellow);  // the prompt after the flags
    EXPECT_EQ(screen.foreground, yellow);
}

TEST(DesignSummary, WritesNothingAndWaitsForNoKeyWhenTheUserLeftForTheMenu) {
    FakeDevice device({""});
    Console console(device);
    console.setColor(15, 1);
    printLineAt(console, 8, 16, " Frequency of operation (in Hertz)=");
    const Screen before = console.screen();
    DesignState state = roadOfOneDesign();
    state.returnToMenu = true;
    showDesignSummary(state, console, builtOf(state));
    EXPECT_EQ(console.screen(), before);
    EXPECT_TRUE(device.waits.empty());
    EXPECT_EQ(state.frequencyHz, 1000);
    EXPECT_EQ(state.r1Standard, 4700);
}

// The screens of one whole design from the menu: title, menu, four fields, the result screen,
// the menu again and the end.
Transcript designRun(const std::string& choice, const std::string& tolerance) {
    return runLines({"", choice, "1000", "10", "15", tolerance, "", "3"});
}

void expectResultScreen(const Transcript& run, const std::vector<std::string>& panel) {
    ASSERT_EQ(run.screens.size(), 9u);
    const nlohmann::json& result = run.screens[6];
    EXPECT_EQ(result["mode"], 12);
    ASSERT_EQ(result["rows"].size(), 30u);
    EXPECT_EQ(run.row(6, 1), header);
    std::vector<std::string> shown;
    for (int row = 19; row <= 26; ++row) shown.push_back(columns(run.row(6, row), 3, 21));
    EXPECT_EQ(shown, paddedPanel(panel));
    EXPECT_EQ(run.row(6, 30), blanks(19) + prompt + blanks(18));
    EXPECT_EQ(result["fg"][29].get<std::string>(),
              std::string(19, '-') + std::string(43, 'e') + std::string(18, '-'));
    EXPECT_EQ(result["cursor"], nlohmann::json::array({30, 63}));
    ASSERT_TRUE(result.contains("pixels"));
    EXPECT_EQ(result["pixels"].get<std::string>().size(), 16u);
}

// Enter at the result screen leads back to the menu on the text screen, the same screen as at
// the start of the run: no cell, colour or pixel of the picture is left.
void expectTheMenuAgain(const Transcript& run) {
    ASSERT_EQ(run.screens.size(), 9u);
    const nlohmann::json& menu = run.screens[7];
    EXPECT_EQ(menu["mode"], 0);
    EXPECT_FALSE(menu.contains("pixels"));
    EXPECT_EQ(menu["rows"], run.screens[1]["rows"]);
    EXPECT_EQ(menu["fg"], run.screens[1]["fg"]);
    EXPECT_EQ(menu["bg"], run.screens[1]["bg"]);
    EXPECT_EQ(menu["cursor"], run.screens[1]["cursor"]);
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(ResultScreen, ShowsTheRoadOfOneDesignAndReturnsToTheMenu) {
    const Transcript run = designRun("1", "5");
    expectResultScreen(run, roadOfOneDesignPanel);
    expectTheMenuAgain(run);
}

// Leaving a design with M at any of its four fields leaves nothing set for the next pass: the
// next design reaches the same result screen as a first one.
TEST(ResultScreen, FollowsADesignLeftWithMAtAnyField) {
    const nlohmann::json expected = designRun("1", "5").screens[6];
    const std::vector<std::string> values = {"1000", "10", "15", "5"};
    for (std::size_t field = 0; field < values.size(); ++field) {
        std::vector<std::string> lines = {"", "1"};
        lines.insert(lines.end(), values.begin(), values.begin() + static_cast<long>(field));
        lines.push_back("M");
        lines.push_back("1");
        lines.insert(lines.end(), values.begin(), values.end());
        lines.insert(lines.end(), {"", "3"});
        const Transcript run = runLines(lines);
        ASSERT_GE(run.screens.size(), 3u);
        const nlohmann::json& result = run.screens[run.screens.size() - 3];
        EXPECT_EQ(result["mode"], 12) << "M at field " << field + 1;
        EXPECT_EQ(result["rows"], expected["rows"]) << "M at field " << field + 1;
        EXPECT_EQ(result["pixels"], expected["pixels"]) << "M at field " << field + 1;
        EXPECT_EQ(run.exitStatus, 0);
    }
}

// Bifet, 1000 Hz, 10 V pk-pk, tolerance by a bare Enter: the 1% table, C1 of 100 nF, R1
// 247500 to 249 K, R3 10101.011 to 10.2 K.
// The program reads the installed parts library once and names, on the result screen, the part
// that is fast enough for a design its own op-amp runs too slow.
TEST(ResultScreen, SaysWhenTheOpAmpIsTooSlowForTheFrequency) {
    const auto run =
        testing::shell(R"sh(printf '\n2\n20000\n5\n15\n1\n\n3\n' | "$ASTABLE" --script -)sh");
    const std::vector<std::string> objects = testing::linesOf(run.out);
    ASSERT_EQ(objects.size(), 9u) << run.err;
    const nlohmann::json result = nlohmann::json::parse(objects[6]);
    EXPECT_EQ(columns(result["rows"][28].get<std::string>(), 26, 55),
              padded("LF351N is too slow for 20 kHz; the OPA1611 is not.", 55));
    EXPECT_EQ(columns(result["rows"][22].get<std::string>(), 3, 21), padded("IC1      LF351N", 21));
}

TEST(ResultScreen, ShowsABifetDesign) {
    const Transcript run = designRun("2", "");
    expectResultScreen(run, {
                                "R1       249 KΩ",
                                "R2       1 MΩ",
                                "R3       10.2 KΩ",
                                "C1       .1 uf",
                                "IC1      LF351N",
                                "Freq     1 kHz",
                                "Vdd/ss  +- 15 Vdc",
                                "Vout     10 Vpk-pk",
                            });
    expectTheMenuAgain(run);
}

}  // namespace
}  // namespace astable
