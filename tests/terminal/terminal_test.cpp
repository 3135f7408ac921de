// The terminal front end, driven through a real terminal (tmux) and, for its choices of
// characters and colours, through its pure functions.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>

#include "os/png_writer.h"
#include "screen/console.h"
#include "script/script_device.h"
#include "support/texts.h"
#include "support/tmux.h"
#include "support/transcript_run.h"
#include "terminal/terminal_cells.h"

namespace astable {
namespace {

using testing::TmuxSession;

const char* const titleText = "Press <ENTER> to continue.";
const char* const menuText = "(3) Quit this program.";
const char* const resultText = "Press <ENTER> to return to the MAIN MENU.";
// The overview's design, typed at the title.
const char* const designKeys = "Enter 1 Enter 1000 Enter 10 Enter 15 Enter 5 Enter";

// The environments the designer runs in: a UTF-8 locale, or one without UTF-8.
const char* const utf8Locale = "LANG=C.UTF-8 LC_ALL=C.UTF-8";
const char* const plainLocale = "LANG=C LC_ALL=C";

// The designer run in a tmux pane by a shell that notes its pid, its exit status and the
// terminal's modes (stty -g) before and after it, then keeps the pane open to be looked at.
class TerminalRun {
public:
    // `environment` and `arguments` are words for the shell, without single quotes, before and
    // after the program's name.
    TerminalRun(int columns, int rows, const std::string& environment = utf8Locale,
                const std::string& arguments = "")
        : dir_(std::filesystem::temp_directory_path() / uniqueName()) {
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "run.sh")
            << "ulimit -c 0\n"  // a signal that dumps core leaves no file
            << "b=$(stty -g)\n"
            << "sh -c 'echo $$ > \"" << (dir_ / "pid").string() << "\"; exec env " << environment
            << " \"" << ASTABLE_BINARY << "\" " << arguments << "'\n"
            << "s=$?\n"
            << "a=$(stty -g)\n"
            << "printf '%s\\n%s\\n%s\\n' \"$s\" \"$b\" \"$a\" > \"" << dir_.string()
            << "/result.tmp\"\n"
            << "mv \"" << dir_.string() << "/result.tmp\" \"" << dir_.string() << "/result\"\n"
            << "read -r line\n";
        session_.emplace(columns, rows, dir_ / "run.sh");
    }
    ~TerminalRun() {
        session_.reset();
        std::filesystem::remove_all(dir_);
    }

    const TmuxSession& session() const { return *session_; }
    // A folder of this run's own, removed with it.
    const std::filesystem::path& dir() const { return dir_; }

    pid_t pid() const {
        std::optional<std::string> text = testing::waitForFile(dir_ / "pid");
        if (!text) throw std::runtime_error("the designer did not start");
        return std::stoi(*text);
    }

    struct Result {
        int status = -1;
        std::string modesBefore;
        std::string modesAfter;
    };
    // Waits for the designer to end.
    Result result() const {
        std::optional<std::string> text = testing::waitForFile(dir_ / "result");
        if (!text) throw std::runtime_error("the designer did not end:\n" + session_->pane());
        std::istringstream lines(*text);
        Result result;
        lines >> result.status >> result.modesBefore >> result.modesAfter;
        if (result.modesBefore.empty()) throw std::runtime_error("no terminal modes: " + *text);
        return result;
    }

private:
    static std::string uniqueName() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("astable-") + test->test_suite_name() + "-" + test->name();
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        return name + "-" + std::to_string(getpid());
    }

    std::filesystem::path dir_;
    std::optional<TmuxSession> session_;
};

TEST(TerminalFrontEnd, ShowsTheTitleThenTheMenuAndQuitsWithStatusZero) {
    TerminalRun run(80, 25);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    std::string title = run.session().pane();
    EXPECT_NE(title.find("╔═════"), std::string::npos) << title;
    EXPECT_NE(title.find("OP-AMP ASTABLE MULTIVIBRATOR       ║"), std::string::npos) << title;
    EXPECT_EQ(title.find(menuText), std::string::npos) << title;
    EXPECT_EQ(title.find("i=31"), std::string::npos) << title;  // the query for pictures

    run.session().sendKeys("Enter");
    ASSERT_TRUE(run.session().waitForText(menuText)) << run.session().pane();
    EXPECT_EQ(run.session().pane().find(titleText), std::string::npos) << run.session().pane();

    run.session().sendKeys("3 Enter");
    TerminalRun::Result result = run.result();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.modesAfter, result.modesBefore);
}

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each way out of the program other than Quit, taken at the title screen.
struct WayOut {
    const char* name;
    const char* keys;  // typed, or
    int signal;        // sent
    int status;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class TerminalWayOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalWayOut, RestoresTheTerminalModesAndEndsWithItsStatus) {
    const WayOut& way = GetParam();
    TerminalRun run(80, 25);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    if (way.keys) run.session().sendKeys(way.keys);
    if (way.signal) {
        ASSERT_EQ(kill(run.pid(), way.signal), 0);
    }
    TerminalRun::Result result = run.result();
    EXPECT_EQ(result.status, way.status);
    EXPECT_EQ(result.modesAfter, result.modesBefore);
    EXPECT_FALSE(run.session().alternateScreen());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, TerminalWayOut,
    ::testing::Values(WayOut{"CtrlC", "C-c", 0, 130}, WayOut{"Sigint", nullptr, SIGINT, 130},
                      WayOut{"Sigterm", nullptr, SIGTERM, 143},
                      WayOut{"Sighup", nullptr, SIGHUP, 129},
                      // The program dies of the other signals sent from outside whose default
                      // action ends it, once the terminal is given back.
                      WayOut{"Sigquit", nullptr, SIGQUIT, 128 + SIGQUIT},
                      WayOut{"Sigusr1", nullptr, SIGUSR1, 128 + SIGUSR1},
                      WayOut{"Sigusr2", nullptr, SIGUSR2, 128 + SIGUSR2},
                      WayOut{"Sigalrm", nullptr, SIGALRM, 128 + SIGALRM},
                      WayOut{"Sigpipe", nullptr, SIGPIPE, 128 + SIGPIPE},
                      WayOut{"Sigxcpu", nullptr, SIGXCPU, 128 + SIGXCPU},
                      WayOut{"Sigrtmin", nullptr, SIGRTMIN, 128 + SIGRTMIN}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// Each kind of wait for a line, reached by typing `keys` at the title and known by `shown`.
struct LineWait {
    const char* name;
    const char* keys;
    const char* shown;
};

void PrintTo(const LineWait& wait, std::ostream* out) { *out << wait.name; }

class TerminalEndOfInput : public ::testing::TestWithParam<LineWait> {};

// Ctrl-D is the end of the input typed at a terminal.
TEST_P(TerminalEndOfInput, AtTheStartOfALineEndsWithStatus3AndRestoresTheTerminal) {
    const LineWait& wait = GetParam();
    TerminalRun run(80, 30);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    if (*wait.keys) run.session().sendKeys(wait.keys);
    ASSERT_TRUE(run.session().waitForText(wait.shown)) << run.session().pane();
    run.session().sendKeys("C-d");
    TerminalRun::Result result = run.result();
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.modesAfter, result.modesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfLine, TerminalEndOfInput,
    ::testing::Values(
        LineWait{"Title", "", titleText}, LineWait{"Menu", "Enter", menuText},
        LineWait{"DialogueField", "Enter 1 Enter", "Frequency of operation (in Hertz)="},
        LineWait{"TryAgainWait", "Enter 1 Enter 0 Enter", "Press <ENTER> to try again."},
        LineWait{"ErrorScreen", "Enter 7 Enter", "You must select 1, 2, or 3"},
        LineWait{"ResultPrompt", designKeys, resultText}),
    [](const ::testing::TestParamInfo<LineWait>& info) { return std::string(info.param.name); });

// True when the pane shows the frequency field holding exactly `typed`.
bool frequencyFieldHolds(const std::string& pane, const std::string& typed) {
    const std::string field = "Frequency of operation (in Hertz)=  " + typed;
    std::size_t at = pane.find(field);
    return at != std::string::npos && at + field.size() < pane.size() &&
           std::isspace(static_cast<unsigned char>(pane[at + field.size()]));
}

// Bytes a terminal may send that are no key, as hexadecimal bytes.
struct TerminalBytes {
    const char* name;
    const char* bytes;
};

void PrintTo(const TerminalBytes& bytes, std::ostream* out) { *out << bytes.name; }

class TerminalEscapeSequence : public ::testing::TestWithParam<TerminalBytes> {};

TEST_P(TerminalEscapeSequence, IsSwallowedWholeInAField) {
    TerminalRun run(80, 25);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    run.session().sendKeys("Enter 1 Enter 1 2");
    run.session().sendBytes(GetParam().bytes);
    run.session().sendKeys("3 4");
    ASSERT_TRUE(run.session().waitForPane([](const std::string& pane) {
        return frequencyFieldHolds(pane, "1234");
    })) << run.session().pane();
}

INSTANTIATE_TEST_SUITE_P(
    SentByTerminals, TerminalEscapeSequence,
    ::testing::Values(TerminalBytes{"CursorUp", "1b 5b 41"},
                      TerminalBytes{"PasteStart", "1b 5b 32 30 30 7e"},
                      TerminalBytes{"Ss3", "1b 4f 78"},
                      TerminalBytes{"LateAttributes", "1b 5b 3f 36 32 3b 34 63"},
                      TerminalBytes{"LateKittyAnswer", "1b 5f 47 69 3d 33 31 3b 4f 4b 1b 5c"}),
    [](const ::testing::TestParamInfo<TerminalBytes>& info) {
        return std::string(info.param.name);
    });

TEST(TerminalFrontEnd, TakesEnterAfterALoneEscape) {
    TerminalRun run(80, 25);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    run.session().sendKeys("Enter 1 Enter 1 2");
    run.session().sendBytes("1b");
    run.session().sendKeys("Enter");
    ASSERT_TRUE(run.session().waitForText("Desired output signal (in volts pk-pk)="))
        << run.session().pane();
    EXPECT_TRUE(frequencyFieldHolds(run.session().pane(), "12")) << run.session().pane();
}

TEST(TerminalFrontEnd, RefusesAStandardOutputThatIsNoTerminal) {
    const std::filesystem::path errors = std::filesystem::temp_directory_path() /
                                         ("astable-stdout-test-" + std::to_string(getpid()));
    TerminalRun run(80, 25, utf8Locale, "> /dev/null 2> \"" + errors.string() + "\"");
    EXPECT_EQ(run.result().status, 1);
    std::ifstream file(errors);
    const std::string said((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(said,
              "astable: standard output is not a terminal; use --script FILE to run "
              "without one\n");
    std::filesystem::remove(errors);
}

// A terminal type the designer cannot draw on.
struct UnusableType {
    const char* name;
    const char* type;
};

void PrintTo(const UnusableType& type, std::ostream* out) { *out << type.name; }

class TerminalUnusableType : public ::testing::TestWithParam<UnusableType> {};

TEST_P(TerminalUnusableType, IsRefusedBeforeAnythingIsWrittenToTheTerminal) {
    const UnusableType& unusable = GetParam();
    const std::filesystem::path errors =
        std::filesystem::temp_directory_path() / ("astable-type-test-" + std::to_string(getpid()));
    TerminalRun run(80, 25, std::string(utf8Locale) + " TERM=" + unusable.type,
                    "2> \"" + errors.string() + "\"");
    TerminalRun::Result result = run.result();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.modesAfter, result.modesBefore);
    EXPECT_EQ(contentsOf(errors),
              std::string("astable: cannot use the terminal of type ") + unusable.type + "\n");
    std::filesystem::remove(errors);
    // No text, no query: a query's answer would be echoed by the shell that waits in the pane.
    std::string pane = run.session().pane();
    EXPECT_TRUE(std::all_of(pane.begin(), pane.end(), [](char c) { return c == '\n'; })) << pane;
    EXPECT_FALSE(run.session().alternateScreen());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, TerminalUnusableType,
                         ::testing::Values(UnusableType{"NoCursorAddressingNorClear", "dumb"},
                                           UnusableType{"Unknown", "no-such-terminal"}),
                         [](const ::testing::TestParamInfo<UnusableType>& info) {
                             return std::string(info.param.name);
                         });

TEST(TerminalFrontEnd, AsksForALargerTerminalAndRedrawsAfterAResize) {
    TerminalRun run(80, 25);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    run.session().resize(60, 20);
    ASSERT_TRUE(run.session().waitForText("Please enlarge the terminal to 80x25 (it is 60x20)."))
        << run.session().pane();
    EXPECT_EQ(run.session().pane().find(titleText), std::string::npos);

    run.session().resize(80, 25);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    EXPECT_EQ(run.session().pane().find("enlarge"), std::string::npos) << run.session().pane();
}

// The usual terminal of 80x24: the text screens whole without their blank bar on row 24; more
// rows asked for only where the screen writes on that row.
TEST(TerminalFrontEnd, ShowsTheTextScreensOn24RowsWithoutTheirBlankBar) {
    TerminalRun run(80, 24);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    std::vector<std::string> rows = testing::linesOf(run.session().pane());
    ASSERT_GE(rows.size(), 24u);
    EXPECT_NE(rows[0].find("KELDORAN"), std::string::npos) << run.session().pane();
    EXPECT_NE(rows[23].find(titleText), std::string::npos) << run.session().pane();

    // A long line typed at the title's prompt on row 25 goes on over row 24.
    run.session().sendText(std::string(30, 'Z'));
    ASSERT_TRUE(run.session().waitForText("Please enlarge the terminal to 80x25 (it is 80x24)."))
        << run.session().pane();
    run.session().sendKeys("Enter");
    ASSERT_TRUE(run.session().waitForText(menuText)) << run.session().pane();
    rows = testing::linesOf(run.session().pane());
    ASSERT_GE(rows.size(), 24u);
    EXPECT_NE(rows[23].find("Make a selection from the MAIN MENU then <ENTER>."), std::string::npos)
        << run.session().pane();

    run.session().sendKeys(std::string(designKeys).substr(6));  // the menu's 1 and the dialogue
    ASSERT_TRUE(run.session().waitForText("Please enlarge the terminal to 80x30 (it is 80x24)."))
        << run.session().pane();
    run.session().sendKeys("Enter");
    ASSERT_TRUE(run.session().waitForText(menuText)) << run.session().pane();
    run.session().sendKeys("3 Enter");
    EXPECT_EQ(run.result().status, 0);
}

TEST(ShownRows, LeaveOutOnlyTheBlankBarOfATextScreenOnOneLineFewer) {
    const std::vector<Screen> waits = testing::waitsOf({"", "1", "1000", "10", "15", "5", ""});
    ASSERT_EQ(waits.size(), 8u);  // the menu again last
    std::vector<int> all(25);
    std::iota(all.begin(), all.end(), 1);
    std::vector<int> withoutBar = all;
    withoutBar.erase(withoutBar.begin() + 23);
    for (std::size_t i : {0, 1, 2, 3, 4, 5, 7}) {  // the title, the menu, the dialogue's fields
        EXPECT_EQ(shownRows(waits[i], 25), all) << i;
        EXPECT_EQ(shownRows(waits[i], 24), withoutBar) << i;
        EXPECT_EQ(shownRows(waits[i], 23), std::vector<int>{}) << i;
    }
    const Screen& result = waits[6];
    ASSERT_EQ(result.rows, 30);
    EXPECT_EQ(shownRows(result, 30).size(), 30u);
    EXPECT_EQ(shownRows(result, 29), std::vector<int>{});

    const Screen title = waits[0];
    Screen written = title;
    written.cell(24, 80).character = '.';
    Screen twoColours = title;
    twoColours.cell(24, 1).background = 0;
    Screen cursorOnBar = title;
    cursorOnBar.cursorRow = 24;
    for (const Screen* screen : {&written, &twoColours, &cursorOnBar}) {
        EXPECT_EQ(shownRows(*screen, 24), std::vector<int>{});
        EXPECT_EQ(shownRows(*screen, 25), all);
    }
}

TEST(TerminalFrontEnd, WrapsTheRequestForALargerTerminalToItsWidth) {
    TerminalRun run(40, 20);
    ASSERT_TRUE(run.session().waitForText("is 40x20).")) << run.session().pane();
    std::istringstream rows(run.session().pane());
    std::string words;
    for (std::string row; std::getline(rows, row);) {
        std::istringstream rowWords(row);
        for (std::string word; rowWords >> word;) words += word + " ";
    }
    EXPECT_EQ(words, "Please enlarge the terminal to 80x25 (it is 40x20). ");
}

// Expects each text in the pane.
void expectShown(const std::string& pane, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        EXPECT_NE(pane.find(text), std::string::npos) << text << "\n" << pane;
    }
}

TEST(TerminalResultScreen, ShowsTheLabelsAndValuesAsTextAndTheSchematicAsBlocksAndBraille) {
    TerminalRun run(80, 30);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    run.session().sendKeys(designKeys);
    ASSERT_TRUE(run.session().waitForText(resultText)) << run.session().pane();
    std::string pane = run.session().pane();
    expectShown(pane, {"KELD - OP-AMP ASTABLE MULTIVIBRATOR", "R1", "C1", "IC1", "Output", "4.7 KΩ",
                       "330 KΩ", "12 KΩ", "1 uf", "NE531N", "1 kHz", "+- 15 Vdc", "10 Vpk-pk",
                       "⡏⠉⠉⠉⠉⠉⠉", "⣇⣀⣀⣀⣀⣀⣀", "▄▄▄▄▄▄"});
    run.session().sendKeys("Enter");
    ASSERT_TRUE(run.session().waitForText(menuText)) << run.session().pane();
    run.session().sendKeys("3 Enter");
    EXPECT_EQ(run.result().status, 0);
}

TEST(TerminalResultScreen, AsksFor30RowsAndComesBackAfterAResize) {
    TerminalRun run(80, 25);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    run.session().sendKeys(designKeys);
    ASSERT_TRUE(run.session().waitForText("Please enlarge the terminal to 80x30 (it is 80x25)."))
        << run.session().pane();
    run.session().resize(80, 30);
    ASSERT_TRUE(run.session().waitForText(resultText)) << run.session().pane();
    expectShown(run.session().pane(), {"R1", "IC1", "4.7 KΩ", "⡏⠉⠉⠉⠉⠉⠉"});
    EXPECT_EQ(run.session().pane().find("enlarge"), std::string::npos) << run.session().pane();
}

TEST(TerminalResultScreen, UsesPlainCharactersWithoutAUtf8Locale) {
    TerminalRun run(80, 30, plainLocale);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    run.session().sendKeys(designKeys);
    ASSERT_TRUE(run.session().waitForText(resultText)) << run.session().pane();
    expectShown(run.session().pane(), {"R1", "IC1", "4.7 KO", "+-----------", "######"});
}

// The peak resident memory of a process, in KiB.
long peakMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    throw std::runtime_error("no VmHWM for process " + std::to_string(pid));
}

TEST(TerminalFrontEnd, KeepsThe255FirstCharactersOfAVeryLongLineInFlatMemory) {
    TerminalRun run(80, 25);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    long before = peakMemory(run.pid());
    for (int chunk = 0; chunk < 20; ++chunk) run.session().sendText(std::string(5000, 'Z'));
    auto typed = [](const std::string& pane) { return std::count(pane.begin(), pane.end(), 'Z'); };
    ASSERT_TRUE(run.session().waitForPane([&](const std::string& pane) {
        return typed(pane) == maxLineLength;
    })) << run.session().pane();
    run.session().sendKeys("Enter");
    ASSERT_TRUE(run.session().waitForText(menuText)) << run.session().pane();
    EXPECT_LT(peakMemory(run.pid()) - before, 2048);
    run.session().sendKeys("3 Enter");
    EXPECT_EQ(run.result().status, 0);
}

TEST(LongLine, BeepsForEachCharacterPastThe255th) {
    testing::Transcript transcript = testing::runLines({std::string(100000, 'Z')});
    ASSERT_GE(transcript.screens.size(), 2u);
    EXPECT_EQ(transcript.screens[1]["beeps"], 100000 - maxLineLength);
}

// A folder for one test, removed after it.
struct TemporaryFolder {
    explicit TemporaryFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

TEST(TerminalFrontEnd, TakesAPictureAtEachWaitForALineAsTheScriptRunDoes) {
    TemporaryFolder shown("astable-terminal-pictures");
    TemporaryFolder scripted("astable-script-pictures");
    TerminalRun run(80, 25, utf8Locale, "--snapshots " + shown.path.string());
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    run.session().sendKeys("Enter");
    ASSERT_TRUE(run.session().waitForText(menuText)) << run.session().pane();
    run.session().sendKeys("3 Enter");
    EXPECT_EQ(run.result().status, 0);

    Result<Snapshots> snapshots = Snapshots::make(scripted.path);
    ASSERT_FALSE(failureOf(snapshots));
    std::ostringstream transcript;
    std::istringstream script("\n3\n");
    runScriptSession(script, transcript, testing::buildTablesDir(), [&](const Screen& screen) {
        return std::get<Snapshots>(snapshots).take(screen);
    });
    for (const char* picture : {"0001.png", "0002.png"}) {
        std::string taken = contentsOf(shown.path / picture);
        EXPECT_FALSE(taken.empty()) << picture;
        EXPECT_EQ(taken, contentsOf(scripted.path / picture)) << picture;
    }
    EXPECT_FALSE(std::filesystem::exists(shown.path / "0003.png"));
}

// A way to suspend the designer: a key typed, or a signal sent.
struct Suspension {
    const char* name;
    const char* keys;
    int signal;
};

void PrintTo(const Suspension& way, std::ostream* out) { *out << way.name; }

class TerminalSuspension : public ::testing::TestWithParam<Suspension> {};

// The designer started from an interactive shell with job control, which notes the terminal's
// modes before it starts and while it is stopped.
TEST_P(TerminalSuspension, GivesTheTerminalBackAndRedrawsTheScreenWhenContinued) {
    const Suspension& way = GetParam();
    TemporaryFolder dir("astable-suspension");
    std::filesystem::create_directories(dir.path);
    const std::string folder = dir.path.string();
    std::ofstream(dir.path / "shell.sh") << "stty -g > '" << folder << "/before'\n"
                                         << "exec env PS1='ready> ' sh -i\n";
    TmuxSession session(80, 25, dir.path / "shell.sh");
    ASSERT_TRUE(session.waitForText("ready>")) << session.pane();
    session.sendText("sh -c 'echo $$ > " + folder + "/pid; exec env " + utf8Locale + " " +
                     ASTABLE_BINARY + "'");
    session.sendKeys("Enter");
    ASSERT_TRUE(session.waitForText(titleText)) << session.pane();

    if (way.keys) session.sendKeys(way.keys);
    if (way.signal) {
        std::optional<std::string> pid = testing::waitForFile(dir.path / "pid");
        ASSERT_TRUE(pid);
        ASSERT_EQ(kill(std::stoi(*pid), way.signal), 0);
    }
    ASSERT_TRUE(session.waitForText("Stopped")) << session.pane();
    EXPECT_FALSE(session.alternateScreen());
    // Written whole, then named: the test reads it as soon as the name appears.
    session.sendText("stty -g > " + folder + "/s.tmp && mv " + folder + "/s.tmp " + folder +
                     "/stopped");
    session.sendKeys("Enter");
    std::optional<std::string> stopped = testing::waitForFile(dir.path / "stopped");
    ASSERT_TRUE(stopped) << session.pane();
    EXPECT_EQ(*stopped, contentsOf(dir.path / "before"));

    session.sendText("fg");
    session.sendKeys("Enter");
    ASSERT_TRUE(session.waitForText(titleText)) << session.pane();
    EXPECT_TRUE(session.alternateScreen());
    session.sendKeys("Enter");
    ASSERT_TRUE(session.waitForText(menuText)) << session.pane();
    session.sendKeys("3 Enter");
    ASSERT_TRUE(session.waitForPane([](const std::string& pane) {
        return pane.find(menuText) == std::string::npos;
    })) << session.pane();
    session.sendText("echo $? > " + folder + "/s.tmp && mv " + folder + "/s.tmp " + folder +
                     "/status");
    session.sendKeys("Enter");
    EXPECT_EQ(testing::waitForFile(dir.path / "status"), "0\n");
}

INSTANTIATE_TEST_SUITE_P(EveryWay, TerminalSuspension,
                         ::testing::Values(Suspension{"CtrlZ", "C-z", 0},
                                           Suspension{"Sigtstp", nullptr, SIGTSTP}),
                         [](const ::testing::TestParamInfo<Suspension>& info) {
                             return std::string(info.param.name);
                         });

TEST(TerminalFrontEnd, DrawsBoxesInPlainCharactersWithoutAUtf8Locale) {
    TerminalRun run(80, 25, plainLocale);
    ASSERT_TRUE(run.session().waitForText(titleText)) << run.session().pane();
    std::string title = run.session().pane();
    EXPECT_NE(title.find("+=========================================+"), std::string::npos)
        << title;
    EXPECT_NE(title.find("|      OP-AMP ASTABLE MULTIVIBRATOR       |"), std::string::npos)
        << title;
}

TEST(TerminalColours, MapPcColoursToAnsiAndVga) {
    struct Case {
        int pc, ansi;
        std::uint32_t rgb;
    };
    const Case cases[] = {
        {0, 0, 0x000000},  {1, 4, 0x0000AA},   {2, 2, 0x00AA00},   {3, 6, 0x00AAAA},
        {4, 1, 0xAA0000},  {5, 5, 0xAA00AA},   {6, 3, 0xAA5500},   {7, 7, 0xAAAAAA},
        {8, 8, 0x555555},  {9, 12, 0x5555FF},  {10, 10, 0x55FF55}, {11, 14, 0x55FFFF},
        {12, 9, 0xFF5555}, {13, 13, 0xFF55FF}, {14, 11, 0xFFFF55}, {15, 15, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pc);
        EXPECT_EQ(ansiColour(c.pc), c.ansi);
        EXPECT_EQ(terminalColour(c.pc, ColourSupport::direct).number, static_cast<int>(c.rgb));
        EXPECT_EQ(terminalColour(c.pc, ColourSupport::ansi16).number, c.ansi);
        EXPECT_EQ(terminalColour(c.pc, ColourSupport::redefinable).number, c.ansi);
        TerminalColour eight = terminalColour(c.pc, ColourSupport::ansi8);
        EXPECT_EQ(eight.number, c.ansi & 7);
        EXPECT_EQ(eight.bold, c.pc >= 8);
    }
}

TEST(TerminalCharacters, ShowUnicodeUnderUtf8AndPlainStandInsOtherwise) {
    struct Case {
        std::uint8_t cp437;
        char32_t utf8, plain;
    };
    const Case cases[] = {
        {'A', U'A', U'A'},  {0xC9, U'╔', U'+'}, {0xBB, U'╗', U'+'}, {0xC8, U'╚', U'+'},
        {0xBC, U'╝', U'+'}, {0xCD, U'═', U'='}, {0xBA, U'║', U'|'}, {0xEA, U'Ω', U'O'},
        {0xC4, U'─', U'-'}, {0xDB, U'█', U'#'}, {0x82, U'é', U'?'}, {0x00, U' ', U' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cp437));
        EXPECT_EQ(shownCharacter(c.cp437, true), c.utf8);
        EXPECT_EQ(shownCharacter(c.cp437, false), c.plain);
    }
}

}  // namespace
}  // namespace astable
