#include "entry/dialogue.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "screen/numbers.h"
#include "shell/main_program.h"
#include "support/fake_device.h"

namespace astable {
namespace {

using testing::backgroundsOf;
using testing::FakeDevice;
using testing::foregroundsOf;
using testing::rowOf;

constexpr float infinity = std::numeric_limits<float>::infinity();

std::string trimmedRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A whole screen as one line of text per row, for comparisons that print both sides.
std::string rowsOf(const Screen& screen, std::string (*row)(const Screen&, int)) {
    std::string rows;
    for (int r = 1; r <= screen.rows; ++r) rows += row(screen, r) + "\n";
    return rows;
}
std::string textRowsOf(const Screen& screen, int r) { return trimmedRight(rowOf(screen, r)); }

std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// The cells of row `row` from column `first` to `last`.
std::string cellsOf(const std::string& row, int first, int last) {
    return row.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

// One dialogue on a fresh console: the lines are typed at its waits until they run out.
struct DialogueRun {
    DesignState state;
    std::vector<Screen> waits;  // the screen at each wait for a line
    int beeps = 0;
    bool ended = false;  // the dialogue returned before the lines ran out
    Screen last;         // the screen when it returned or the lines ran out
};

DialogueRun runDialogue(const std::string& menuSelection, const std::vector<std::string>& lines) {
    FakeDevice device(lines);
    Console console(device);
    DialogueRun run;
    run.state.menuSelection = menuSelection;
    try {
        parameterDialogue(run.state, console);
        run.ended = true;
    } catch (const SessionEnded&) {
    }
    run.waits = device.waits;
    run.beeps = device.beeps;
    run.last = console.screen();
    return run;
}

// The value that the step typed into `fieldNumber` (1 frequency, 2 output, 3 supply) stored.
float storedAt(const DesignState& state, size_t fieldNumber) {
    const float DesignState::*fields[] = {&DesignState::frequencyHz, &DesignState::outputVpp,
                                          &DesignState::supplyVolts};
    return state.*fields[fieldNumber - 1];
}

// The try-again prompt below each message row; the typing starts after its last blank.
std::string promptBelow(int messageRow) {
    return messageRow == 10 ? " Press <ENTER> to try agian.           "
                            : " Press <ENTER> to try again.";
}

const std::string panelIndent(15, ' ');

struct EntryCase {
    std::string design;              // the menu selection: "1" bipolar, "2" bifet
    std::vector<std::string> lines;  // typed at the fields in order; the last is the value tried
    int row;                         // refused: the message row; accepted: a row of the next step
    std::string shown;               // that row from column 16, trailing blanks removed
    int beeps;                       // 1 when the last line is refused, 0 when it is accepted
};

// Runs one case. A refused line is answered with Enter at the try-again wait, after which the
// field must be asked again on a screen exactly as before the refused line.
void expectEntry(const EntryCase& c) {
    const bool refused = c.beeps > 0;
    std::vector<std::string> lines = c.lines;
    if (refused) lines.push_back("");
    const DialogueRun run = runDialogue(c.design, lines);
    const size_t n = c.lines.size();
    ASSERT_FALSE(run.ended);
    ASSERT_EQ(run.waits.size(), lines.size() + 1);
    const Screen& shown = run.waits[n];
    EXPECT_EQ(textRowsOf(shown, c.row), panelIndent + c.shown);
    EXPECT_EQ(run.beeps, c.beeps);
    EXPECT_EQ(storedAt(run.state, n), toSingle(toNumber(c.lines.back())));
    EXPECT_FALSE(run.state.returnToMenu);
    if (!refused) return;
    const std::string prompt = promptBelow(c.row);
    EXPECT_EQ(textRowsOf(shown, c.row + 1), panelIndent + trimmedRight(prompt));
    EXPECT_EQ(shown.cursorRow, c.row + 1);
    EXPECT_EQ(shown.cursorColumn, 16 + static_cast<int>(prompt.size()));
    for (int row : {c.row, c.row + 1}) {
        EXPECT_EQ(cellsOf(foregroundsOf(shown, row), 16, 65), std::string(50, '0')) << row;
        EXPECT_EQ(cellsOf(backgroundsOf(shown, row), 16, 65), std::string(50, '7')) << row;
    }
    EXPECT_TRUE(run.waits[n + 1] == run.waits[n - 1]) << "the field is not asked again as before";
}

const std::string frequencyZero = " Frequeny must be greater then zero.";
const std::string frequencyNegative = " Frequency must be positive.";
const std::string bipolarRange = " Frequency out of design range, use FET design.";
const std::string bifetRange = " Frequency out of design range.";
const std::string outputTooSmall = " Must be a positive and greater then .19";
const std::string bipolarTooSmall = " Bipolar design needs more than .5 volts pk-pk.";
const std::string supplyNegative = " You must enter a positive value.";
const std::string toleranceLabel = " Resistor tolerance (1, 5, or 10)=";

TEST(ParameterDialogue, RefusesAndAcceptsEachValueAsStored) {
    const EntryCase cases[] = {
        // Frequency.
        {"1", {""}, 8, frequencyZero, 1},
        {"1", {"abc"}, 8, frequencyZero, 1},
        {"1", {"-5"}, 8, frequencyNegative, 1},
        {"1", {"-1e39"}, 8, frequencyNegative, 1},
        {"1", {"36000000"}, 11, " Maximum possible is 1.024 volts pk-pk.", 0},
        {"1", {"36000001"}, 11, " Maximum possible is 1.024 volts pk-pk.", 0},  // held as 36000000
        {"1", {"36000003"}, 8, bipolarRange, 1},                                // held as 36000004
        {"1", {"1e39"}, 8, bipolarRange, 1},
        {"2", {"-1e39"}, 8, frequencyNegative, 1},
        {"2", {"4000000"}, 11, " Maximum possible is 3.25 volts pk-pk.", 0},       // LF351N
        {"2", {"14000000"}, 11, " Maximum possible is .9285714 volts pk-pk.", 0},  // LF351N
        {"2", {"14000001"}, 11, " Maximum possible is 3.515 volts pk-pk.", 0},     // OP-42FZ
        {"2", {"112000000"}, 11, " Maximum possible is .488 volts pk-pk.", 0},
        {"2", {"112000008"}, 8, bifetRange, 1},
        {"2", {"1e39"}, 8, bifetRange, 1},
        // Output.
        {"2", {"1000", ""}, 10, outputTooSmall, 1},
        {"2", {"1000", "0.19"}, 10, outputTooSmall, 1},
        {"2", {"1000", "0.2"}, 14, " Select from 5 to 18 volts.", 0},
        {"2", {"1000", "-1e39"}, 10, outputTooSmall, 1},
        {"1", {"1000", "0.19"}, 10, outputTooSmall, 1},
        {"1", {"1000", "0.2"}, 10, bipolarTooSmall, 1},
        {"1", {"1000", "0.5"}, 10, bipolarTooSmall, 1},
        {"1", {"1000", "0.51"}, 14, " Select from 5 to 22 volts.", 0},
        {"1", {"1000000", "35"}, 14, " Select from 18.5 to 22 volts.", 0},
        {"1", {"1000000", "35.00001"}, 10, " Operating frequency limits output to 35 volts", 1},
        {"1", {"36000000", "1.024"}, 14, " Select from 5 to 22 volts.", 0},
        {"2", {"112000000", "0.488"}, 14, " Select from 5 to 20 volts.", 0},
        {"2", {"112000000", "0.489"}, 10, " Operating frequency limits output to .488 volts", 1},
        {"1", {"1000", "1e39"}, 10, " Operating frequency limits output to 42 volts", 1},
        // Supply.
        {"1", {"500000", "42"}, 14, " Select from 22 to 22 volts.", 0},
        {"1", {"500000", "42", "21.9"}, 13, " Supply voltage can not be less then 22 volts.", 1},
        {"1", {"500000", "42", "22.1"}, 13, " Supply voltage should not more then 22 volts.", 1},
        {"1", {"500000", "42", "22"}, 17, toleranceLabel, 0},
        {"2", {"437499", "33"}, 14, " Select from 18 to 18 volts.", 0},
        {"2", {"437499", "33", "17.9"}, 13, " Supply voltage can not be less then 18 volts.", 1},
        {"2", {"437499", "33", "18.1"}, 13, " Supply voltage should not more then 18 volts.", 1},
        {"2", {"437499", "33", "18"}, 17, toleranceLabel, 0},
        {"2", {"1000", "8"}, 14, " Select from 5.5 to 18 volts.", 0},
        {"2", {"1000", "8"}, 13, " Vdd (in volts)=", 0},
        {"1", {"1000", "7.9", "0"}, 13, " Supply voltage can not be less then 5 volts.", 1},
        {"1", {"1000", "10", "-1"}, 13, supplyNegative, 1},
        {"1", {"1000", "10", "-1e39"}, 13, supplyNegative, 1},
        {"1", {"1000", "10", "1e39"}, 13, " Supply voltage should not more then 22 volts.", 1},
        {"1", {"1000", "10", "6"}, 17, toleranceLabel, 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE("design " + c.design + ", last line \"" + c.lines.back() + "\"");
        expectEntry(c);
    }
}

struct ToleranceCase {
    std::string line;
    float stored;
};

TEST(ParameterDialogue, StoresAnyToleranceAndEndsInTheFieldColours) {
    const ToleranceCase cases[] = {
        {"", 0}, {"7", 7}, {"abc", 0}, {"1e39", infinity}, {"-1e39", -infinity},
    };
    for (const ToleranceCase& c : cases) {
        SCOPED_TRACE("tolerance \"" + c.line + "\"");
        const DialogueRun run = runDialogue("1", {"1000", "10", "15", c.line});
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.waits.size(), 4u);
        EXPECT_EQ(run.beeps, 0);
        EXPECT_FALSE(run.state.returnToMenu);
        EXPECT_EQ(run.state.frequencyHz, 1000.0f);
        EXPECT_EQ(run.state.amplifierPart, "NE531N");
        EXPECT_EQ(run.state.maxOutputVpp, 42.0f);
        EXPECT_EQ(run.state.outputVpp, 10.0f);
        EXPECT_EQ(run.state.supplyVolts, 15.0f);
        EXPECT_EQ(run.state.tolerancePercent, c.stored);
        EXPECT_EQ(run.last.foreground, 15);
        EXPECT_EQ(run.last.background, 1);
    }
}

TEST(ParameterDialogue, LeavesForTheMenuOnALineBeginningWithM) {
    struct Field {
        std::vector<std::string> before;  // reaches the field, leaving a refused value in it
        float DesignState::*value;
        float held;  // what the field holds when M is typed
    };
    const Field fields[] = {
        {{"-5", ""}, &DesignState::frequencyHz, -5},
        {{"1000", "0.1", ""}, &DesignState::outputVpp, 0.1f},
        {{"1000", "10", "-1", ""}, &DesignState::supplyVolts, -1},
        {{"1000", "10", "15"}, &DesignState::tolerancePercent, 0},
    };
    for (const Field& field : fields) {
        for (const std::string answer : {"M", "m", "menu", "mhz", "  m"}) {
            SCOPED_TRACE("\"" + answer + "\" after " + std::to_string(field.before.size()) +
                         " lines");
            std::vector<std::string> lines = field.before;
            lines.push_back(answer);
            const DialogueRun run = runDialogue("1", lines);
            ASSERT_TRUE(run.ended);
            EXPECT_EQ(run.waits.size(), lines.size());
            EXPECT_TRUE(run.state.returnToMenu);
            EXPECT_EQ(run.state.*field.value, field.held);
        }
    }
}

TEST(ParameterDialogue, AsksTheFieldAgainAfterAnMAtATryAgainWait) {
    const std::vector<std::string> scripts[] = {
        {"0", "M"},
        {"1000", "0", "M"},
        {"1000", "10", "0", "M"},
    };
    for (const std::vector<std::string>& lines : scripts) {
        SCOPED_TRACE(std::to_string(lines.size()) + " lines");
        const DialogueRun run = runDialogue("1", lines);
        ASSERT_FALSE(run.ended);
        ASSERT_EQ(run.waits.size(), lines.size() + 1);
        EXPECT_FALSE(run.state.returnToMenu);
        EXPECT_TRUE(run.waits[lines.size()] == run.waits[lines.size() - 2]);
    }
}

TEST(ParameterDialogue, DrawsTheDialogueScreen) {
    const DialogueRun run = runDialogue("1", {"1000", "10", "15"});
    ASSERT_EQ(run.waits.size(), 4u);
    const Screen& screen = run.waits[3];
    const std::vector<std::string> text = {
        "                      KELD - OP-AMP ASTABLE MULTIVIBRATOR",
        "",
        "",
        "",
        "",
        "                                 BIPOLAR DESIGN",
        "",
        "                Frequency of operation (in Hertz)=  1000",
        "",
        "                Desired output signal (in volts pk-pk)=  10",
        "                Maximum possible is 42 volts pk-pk.",
        "",
        "                Vcc (in volts)=  15",
        "                Select from 6 to 22 volts.",
        "                -Vee is assumed to be the same magnitude as Vcc.",
        "",
        "                Resistor tolerance (1, 5, or 10)=",
        "                On <ENTER> computer defualts to 1%.",
        "",
        "",
        "",
        "",
        "",
        "",
        "       Provide the required parameters then <ENTER>;     <M> for MAIN MENU",
    };
    const std::vector<std::string> foregrounds = {
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "000000000000000ffffffffffffffffffffffffffffffffffffffffffffffffff000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "000000000000000000000000000000000000000000000000000fffffffffff000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000fffff0000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000fffff0000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000ffff00000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    };
    const std::vector<std::string> backgrounds = {
        "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333311111111111111111111111111111111111111111111111111333333333333333",
        "33333333333333377777777777777777777777777777777777777777777777777333333333333333",
        "33333333333333377777777777777777777777777777777777711111111111777333333333333333",
        "33333333333333377777777777777777777777777777777777777777777777777333333333333333",
        "33333333333333377777777777777777777777777777777777777777111117777333333333333333",
        "33333333333333377777777777777777777777777777777777777777777777777333333333333333",
        "33333333333333377777777777777777777777777777777777777777777777777333333333333333",
        "33333333333333377777777777777777111117777777777777777777777777777333333333333333",
        "33333333333333377777777777777777777777777777777777777777777777777333333333333333",
        "33333333333333377777777777777777777777777777777777777777777777777333333333333333",
        "33333333333333377777777777777777777777777777777777777777777777777333333333333333",
        "33333333333333377777777777777777777777777777777777111177777777777333333333333333",
        "33333333333333377777777777777777777777777777777777777777777777777333333333333333",
        "33333333333333377777777777777777777777777777777777777777777777777333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
        "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    };
    EXPECT_EQ(rowsOf(screen, textRowsOf), joined(text));
    EXPECT_EQ(rowsOf(screen, foregroundsOf), joined(foregrounds));
    EXPECT_EQ(rowsOf(screen, backgroundsOf), joined(backgrounds));
    EXPECT_EQ(screen.cursorRow, 17);
    EXPECT_EQ(screen.cursorColumn, 52);
}

TEST(ParameterDialogue, StartsAFreshPassAfterTheUserLeftForTheMenu) {
    // Title, menu, frequency, M at the output field, menu again, the bifet design.
    FakeDevice device({"", "1", "1000", "M", "2"});
    Console console(device);
    EXPECT_THROW(runMainProgram(console, "unused"), SessionEnded);
    ASSERT_EQ(device.waits.size(), 6u);
    EXPECT_TRUE(device.waits[4] == device.waits[1]) << "the menu does not come back as before";
    const DialogueRun fresh = runDialogue("2", {});
    EXPECT_EQ(rowsOf(device.waits[5], textRowsOf), rowsOf(fresh.waits[0], textRowsOf));
    EXPECT_TRUE(device.waits[5] == fresh.waits[0]) << "the second pass does not start afresh";
    EXPECT_EQ(textRowsOf(device.waits[5], 6), "                                  BIFET DESIGN");
}

}  // namespace
}  // namespace astable
