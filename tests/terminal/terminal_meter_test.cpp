// The bytes the terminal front end sends, read on a pseudo-terminal: the answer to the query for
// pictures decides between characters, sixel and kitty, and a key costs a few bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <deque>

#include "common/exit_status.h"
#include "shell/main_program.h"
#include "support/terminal_meter.h"
#include "support/transcript_run.h"
#include "terminal/terminal_image.h"
#include "terminal/terminal_query.h"

namespace astable {
namespace {

const std::string sixelStart = "\x1bP";
const std::string kittyStart = "\x1b_G";

// Types keys and keeps the screen shown at every key.
class RecordingDevice : public Device {
public:
    explicit RecordingDevice(const std::string& typed) {
        for (char c : typed) {
            keys_.push_back(c == '\n' ? Key{Key::Kind::enter, 0}
                                      : Key{Key::Kind::character, static_cast<std::uint8_t>(c)});
        }
    }
    Key nextKey(const Screen& screen, bool) override {
        screens.push_back(screen);
        if (keys_.empty()) throw SessionEnded(exitStatus::inputEnded);
        Key key = keys_.front();
        keys_.pop_front();
        return key;
    }
    void bell() override {}

    std::vector<Screen> screens;

private:
    std::deque<Key> keys_;
};

// The screens of a run of the whole program on `typed`, one at each key.
std::vector<Screen> screensOfRun(const std::string& typed) {
    RecordingDevice device(typed);
    Console console(device);
    try {
        runMainProgram(console, testing::buildTablesDir());
    } catch (const SessionEnded&) {
    }
    return device.screens;
}

// The screens of the overview's design, one at each key, from the title to the menu after the
// result screen; `result` is the first at the result screen's prompt, "x" typed there next.
struct DesignRun {
    std::vector<Screen> screens = screensOfRun("\n1\n1000\n10\n15\n5\nx\n");
    long result = std::find_if(screens.begin(), screens.end(),
                               [](const Screen& screen) { return screen.mode == 12; }) -
                  screens.begin();
    const Screen& menu() const { return screens.at(1); }
    const Screen& menuWith1() const { return screens.at(2); }
    const Screen& dialogue() const { return screens.at(3); }
    const Screen& at(long fromResult) const {
        return screens.at(static_cast<std::size_t>(result + fromResult));
    }
};

// The result screen at its final prompt, then with "x" typed there.
std::vector<Screen> resultScreens() {
    DesignRun run;
    return {run.at(0), run.at(1)};
}

class TerminalMeter : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TERM", "xterm-256color", 1);
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(TerminalMeter, ATerminalThatDoesNotAnswerGetsCharactersAndNoPicture) {
    for (FakeTerminal terminal : {FakeTerminal::silent, FakeTerminal::plain}) {
        TerminalOutput output = terminalOutput(resultScreens(), terminal);
        EXPECT_NE(output.start.find(pixelQuery), std::string::npos);
        for (const std::string& shown : output.shown) {
            EXPECT_EQ(shown.find(sixelStart), std::string::npos);
            EXPECT_EQ(shown.find(kittyStart), std::string::npos);
        }
        for (const char* label : {"R1", "C1", "IC1", "Output", "NE531N", "Vpk-pk"}) {
            EXPECT_NE(output.shown[0].find(label), std::string::npos) << label;
        }
        EXPECT_NE(output.shown[0].find("⡏⠉⠉⠉"), std::string::npos);  // the frame's corner
    }
}

TEST_F(TerminalMeter, ASixelTerminalGetsThePictureThenOnlyWhatChanged) {
    std::vector<Screen> screens = resultScreens();
    screens.push_back(screensOfRun("\n")[1]);  // the menu
    TerminalOutput output = terminalOutput(screens, FakeTerminal::sixel);
    ASSERT_EQ(output.shown.size(), 3u);
    const std::string& whole = output.shown[0];
    EXPECT_NE(whole.find("\x1b"
                         "7\x1b[H\x1bP0;1;0q\"1;1;640;480#0;2;0;0;0"),
              std::string::npos);
    EXPECT_EQ(whole.find("R1"), std::string::npos);  // the labels are in the picture
    const std::string& typed = output.shown[1];
    EXPECT_NE(typed.find("\x1bP0;1;0q\"1;1;640;480#0;2;0;0;0#14;2;100;100;33-"), std::string::npos);
    EXPECT_LT(typed.size(), 400u);
    const std::string& menu = output.shown[2];
    EXPECT_EQ(menu.find(sixelStart), std::string::npos);
    EXPECT_NE(menu.find("\x1b[H\x1b[2J"), std::string::npos);  // clears the picture
    EXPECT_NE(menu.find("Quit"), std::string::npos);
}

TEST_F(TerminalMeter, AKittyTerminalGetsThePictureScaledToTheCells) {
    std::vector<Screen> screens = resultScreens();
    screens.push_back(screensOfRun("\n")[1]);
    TerminalOutput output = terminalOutput(screens, FakeTerminal::kitty);
    ASSERT_EQ(output.shown.size(), 3u);
    EXPECT_NE(output.shown[0].find("\x1b_Ga=T,f=100,i=1,c=80,r=30,C=1,q=2,m="), std::string::npos);
    EXPECT_NE(output.shown[0].find(";iVBORw0KGgo"), std::string::npos);  // a PNG file
    EXPECT_NE(output.shown[1].find(kittyStart), std::string::npos);
    EXPECT_EQ(output.shown[2].find(kittyStart + "a=T"), std::string::npos);
    EXPECT_NE(output.shown[2].find(kittyRemoval), std::string::npos);
}

// What the terminal is sent for a step from one screen to the next, beside the bytes of the
// characters of the cells that changed.
struct StepBytes {
    std::size_t sent;
    std::size_t cells;
};

StepBytes stepBytes(const Screen& before, const Screen& after) {
    TerminalOutput output = terminalOutput({before, after}, FakeTerminal::plain);
    return {output.shown.at(1).size(), changedCellBytes(before, after, true)};
}

TEST_F(TerminalMeter, SendsATypedCharacterInFewerThan64Bytes) {
    DesignRun run;
    for (const char* type : {"xterm-256color", "xterm", "linux"}) {
        setenv("TERM", type, 1);
        for (const auto& [before, after] :
             {std::pair{run.menu(), run.menuWith1()}, {run.at(0), run.at(1)}}) {
            StepBytes step = stepBytes(before, after);
            EXPECT_EQ(step.cells, 1u) << type;
            EXPECT_LT(step.sent, 64u) << type;
        }
    }
}

// On terminals whose colours take a few bytes: a 256-colour terminal whose palette is set
// to the VGA colours takes 11 bytes for each, and ncurses sends both colours at each change.
TEST_F(TerminalMeter, SendsAWholeScreenInAFifthMoreThanTheBytesOfItsCells) {
    DesignRun run;
    for (const char* type : {"xterm", "linux"}) {
        setenv("TERM", type, 1);
        for (const auto& [before, after] : {std::pair{run.menuWith1(), run.dialogue()},
                                            {run.at(-1), run.at(0)},
                                            {run.at(1), run.at(2)}}) {
            StepBytes step = stepBytes(before, after);
            EXPECT_GT(step.cells, 500u);
            EXPECT_LE(step.sent * 5, step.cells * 6)
                << type << ": " << step.sent << " bytes for " << step.cells;
        }
    }
}

}  // namespace
}  // namespace astable
