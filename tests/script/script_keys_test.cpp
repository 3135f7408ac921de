// The script read a key at a time: a line of any length types the same keys and beeps as often
// as the line editor refuses them, in the same memory as a short one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "script/script_device.h"
#include "support/binary_run.h"
#include "support/table_files.h"
#include "support/transcript_run.h"

namespace astable {
namespace {

using testing::BinaryRun;
using testing::Feed;
using testing::runBinary;
using testing::runBinaryFed;
using testing::TemporaryDirectory;

// The transcript objects a run wrote, one a line.
std::vector<nlohmann::json> objectsOf(const BinaryRun& run) {
    std::vector<nlohmann::json> objects;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        objects.push_back(nlohmann::json::parse(line));
    }
    return objects;
}

// Runs the binary on the script file `script`, or on it as standard input.
BinaryRun runOn(const std::filesystem::path& script, bool asStandardInput) {
    if (asStandardInput) return runBinary({"--script", "-"}, script);
    return runBinary({"--script", script.string()});
}

TEST(ScriptLine, ABackspaceLateInALongLineBringsBackRoom) {
    // At the menu: 255 of the 300 sevens are kept, 45 refused with a beep; the Backspaces erase
    // them all and the 3 after them is the choice Quit.
    const testing::Transcript run =
        testing::runLines({"", std::string(300, '7') + std::string(300, '\b') + "3"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.last()["beeps"], 45);
}

TEST(ScriptLine, TypesACharacterSplitBetweenTwoReadsOfTheScriptAsOneKey) {
    // The script is read 4096 bytes at a time; these lines put a character across each boundary.
    const struct {
        std::string line;
        int beeps;  // at the menu, after the title's line
    } cases[] = {
        {"a" + testing::repeated("Ω", 20000), 20001 - 255},  // kept up to 255, then refused
        {testing::repeated("€", 3000), 3000},  // no code page 437 form: each refused, none kept
        {testing::repeated("\xE2\x82", 3000), 6000},  // cut off: each byte refused
    };
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        const std::filesystem::path script = folder.write("script", c.line + "\n3\n");
        for (bool asStandardInput : {false, true}) {
            const BinaryRun run = runOn(script, asStandardInput);
            EXPECT_EQ(run.status, 0) << run.err;
            const std::vector<nlohmann::json> objects = objectsOf(run);
            ASSERT_EQ(objects.size(), 3u);
            EXPECT_EQ(objects[1]["beeps"], c.beeps) << c.line.substr(0, 12);
        }
    }
}

TEST(ScriptLine, OfAnyLengthTakesNoMoreMemoryThanAShortOne) {
    const std::vector<std::string> fromInput = {"--script", "-"};
    // Each feed is the title's line; its peak is read while the program waits at the menu.
    const long shortLine = runBinaryFed(fromInput, {'a', 1, "\n"}, 2).peakKib;
    // Far below what even one byte kept for each key of the long lines would take, and room for
    // the sanitizers' own memory.
    const long roomKib = shortLine + 16 * 1024;
    const struct {
        Feed feed;
        int beeps;
    } cases[] = {
        {{'a', 50'000'000, "\n"}, 50'000'000 - 255},
        {{'\0', 64 << 20, "\n"}, 0},  // as /dev/zero gives: NUL types nothing
    };
    for (const auto& c : cases) {
        const BinaryRun run = runBinaryFed(fromInput, c.feed, 2);
        EXPECT_EQ(run.status, 3) << run.err;  // the input ended at the menu
        const std::vector<nlohmann::json> objects = objectsOf(run);
        ASSERT_EQ(objects.size(), 3u);  // the title, the menu, the end
        EXPECT_EQ(objects[1]["beeps"], c.beeps);
        EXPECT_LT(run.peakKib, roomKib) << c.feed.count << " times byte " << int(c.feed.fill);
    }
}

TEST(ScriptLine, WithoutANewlineEndsAtTheEndOfTheInput) {
    std::istringstream script(std::string(100'000, '\0'));  // as from /dev/zero, cut off
    std::ostringstream out;
    EXPECT_EQ(runScriptSession(script, out, testing::buildTablesDir()), 3);
    const std::string transcript = out.str();
    EXPECT_EQ(std::count(transcript.begin(), transcript.end(), '\n'), 3);  // title, menu, end
}

// A read of the script that fails after the run started (/proc/self/mem opens, but reading its
// first page does not) ends the session: the last object carries the exit and the error, and the
// failure is one line with status 1.
TEST(Script, ThatCannotBeReadInTheRunEndsItWithTheErrorAndStatus1) {
    const BinaryRun run = runBinary({"--script", "/proc/self/mem"});
    const std::string message = "cannot read the script /proc/self/mem: Input/output error";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "astable: " + message + "\n");
    std::istringstream lines(run.out);
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    const nlohmann::json end = nlohmann::json::parse(last);
    EXPECT_EQ(end.at("exit"), 1) << last;
    EXPECT_EQ(end.at("error"), message) << last;
}

}  // namespace
}  // namespace astable
