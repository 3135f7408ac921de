// The headless transcript of a script run: each line read only when the program waits for it,
// the last object with the exit status and the error of a snapshot that cannot be written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "script/script_device.h"
#include "support/binary_run.h"
#include "support/table_files.h"
#include "support/transcript_run.h"

namespace astable {
namespace {

using testing::fileText;
using testing::runLines;
using testing::shellIn;
using testing::ShellRun;
using testing::TemporaryDirectory;
using testing::Transcript;

// A file size limit lets the transcript, on a pipe, through but no picture.
TEST(Snapshots, ThatCannotBeWrittenEndTheTranscriptWithItsError) {
    TemporaryDirectory folder;
    const ShellRun run = shellIn(
        "(ulimit -f 1; printf \"\\n3\\n\" | $A --script - --snapshots shots) | cat > transcript",
        folder.path());
    const std::string reason = "cannot write shots/0001.png: File too large";
    EXPECT_EQ(run.err, "astable: " + reason + "\n");
    const std::string transcript = fileText(folder.path() / "transcript");
    ASSERT_EQ(std::count(transcript.begin(), transcript.end(), '\n'), 1) << transcript;
    const nlohmann::json last = nlohmann::json::parse(transcript);
    EXPECT_EQ(last["screen"], 1);
    EXPECT_EQ(last["exit"], 1);
    EXPECT_EQ(last["error"], reason);
    EXPECT_FALSE(last.contains("png"));
}

// The transcript is UTF-8 whatever the folder's name: a byte of no character reads U+FFFD.
TEST(Snapshots, InAFolderNamedInNoUtf8AreNamedInValidJson) {
    TemporaryDirectory folder;
    const ShellRun run = shellIn(
        "printf \"\\n3\\n\" | $A --script - --snapshots \"$(printf \"\\377\")\" > transcript",
        folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream transcript(folder.path() / "transcript");
    std::string line;
    ASSERT_TRUE(std::getline(transcript, line));
    EXPECT_EQ(nlohmann::json::parse(line)["png"], "\ufffd/0001.png");
}

// Hands out one line at each read and notes how many transcript objects were written before it.
class LineByLine : public std::streambuf {
public:
    LineByLine(std::vector<std::string> lines, const std::ostringstream& out)
        : lines_(std::move(lines)), out_(out) {}
    std::vector<long> objectsBeforeLine;

protected:
    int_type underflow() override {
        if (next_ == lines_.size()) return traits_type::eof();
        const std::string written = out_.str();
        objectsBeforeLine.push_back(std::count(written.begin(), written.end(), '\n'));
        current_ = lines_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }

private:
    std::vector<std::string> lines_;
    const std::ostringstream& out_;
    std::size_t next_ = 0;
    std::string current_;
};

TEST(Transcript, ReadsEachLineOnlyWhenTheProgramWaitsForIt) {
    std::ostringstream out;
    LineByLine lines({"", "3"}, out);
    std::istream script(&lines);
    EXPECT_EQ(runScriptSession(script, out, testing::buildTablesDir()), 0);
    EXPECT_EQ(lines.objectsBeforeLine, (std::vector<long>{1, 2}));  // the title, then the menu
}

TEST(Transcript, EndsWithStatusThreeWhenTheInputRunsOut) {
    Transcript run = runLines({""});
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.last()["exit"], 3);
    EXPECT_EQ(run.last()["screen"], 3);
    EXPECT_EQ(run.screens[0]["screen"], 1);
    EXPECT_FALSE(run.screens[0].contains("exit"));
    EXPECT_FALSE(run.screens[0].contains("pixels"));
}

}  // namespace
}  // namespace astable
