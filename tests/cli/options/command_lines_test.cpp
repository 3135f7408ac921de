// Command lines as a user types them, run as the real binary: their status, standard output and
// standard error.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/binary_run.h"

namespace astable {
namespace {

using testing::runBinary;

const std::vector<std::string> road = {"design",   "bipolar", "--frequency", "1000",
                                       "--output", "10",      "--supply",    "15"};

std::vector<std::string> roadWith(const std::vector<std::string>& more) {
    std::vector<std::string> arguments = road;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(CommandLines, GiveTheirStatusOutputAndMessages) {
    const std::string panelStart = "R1       4.75 KΩ\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string outStart;  // what standard output starts with
        std::string err;
    } cases[] = {
        {{"design", "--frequency=1k", "--output", "10", "--supply=15", "bipolar", "--"},
         0,
         panelStart,
         ""},
        {{"design", "--frequency", "1kHz", "--output", "10V", "--supply", "15V", "--", "bipolar"},
         0,
         panelStart,
         ""},
        {{"design", "bipolar", "--frequency", "1e3", "--output", "10", "--supply", "15",
          "--tolerance", "1%"},
         0,
         panelStart,
         ""},
        {{"design", "--frequncy", "1000"},
         1,
         "",
         "astable: unknown design option --frequncy: did you mean --frequency?\n"},
        {{"design", "--frequncy=1000"},
         1,
         "",
         "astable: unknown design option --frequncy: did you mean --frequency?\n"},
        {{"sweep", "bipolar", "--form", "1k"},
         1,
         "",
         "astable: unknown sweep option --form: did you mean --from?\n"},
        {{"design", "bipolar", "--", "--json"},
         1,
         "",
         "astable: design takes one design, bipolar or bifet, not also --json\n"},
        {roadWith({"--frequency", "5"}), 1, "", "astable: --frequency is given twice\n"},
        {{"design", "bipolar", "--frequency", "1,000", "--output", "10", "--supply", "15"},
         1,
         "",
         "astable: --frequency \"1,000\" is not a number: \",000\" is not understood\n"},
        {{"design", "bipolar", "--frequency", "1000", "--output", "10 V", "--supply", "15"},
         1,
         "",
         "astable: --output \"10 V\" is not a number: \" V\" is not understood\n"},
        {{"design", "bipolar", "--frequency", "1000", "--output", "10", "--supply", "1€5"},
         1,
         "",
         "astable: --supply \"1€5\" is not a number: \"€5\" is not understood\n"},
        {{"design", "bipolar", "--frequency", "1kV", "--output", "10", "--supply", "15"},
         1,
         "",
         "astable: --frequency \"1kV\" is not a number: \"V\" is not understood\n"},
        {roadWith({"--tolerance", "2"}), 1, "",
         "astable: --tolerance must be 1, 5 or 10 (percent), not \"2\"\n"},
        {roadWith({"--tolerance", "0"}), 1, "",
         "astable: --tolerance must be 1, 5 or 10 (percent), not \"0\"\n"},
        {{"design", "bipolar", "--frequency", "1k", "--output", "10", "--supply", "5.9V"},
         2,
         "",
         "Supply voltage can not be less then 6 volts.\n"},
        {{"design", "--help"}, 0, "check, compute and round one design", ""},
        {{"design", "bipolar", "-h"}, 0, "check, compute and round one design", ""},
        {{"parts", "--help"}, 0, "list the parts library\nUsage: astable parts", ""},
        {roadWith({"--json=1"}), 1, "",
         "astable: design: json was given a disallowed flag override\n"},
        {roadWith({"--png", "-", "--json"}), 1, "",
         "astable: --png - and --json cannot both write to standard output\n"},
        {roadWith({"--png", "-", "--simulate"}), 1, "",
         "astable: --png - and --simulate cannot both write to standard output\n"},
        {roadWith({"--png", "-"}), 0, "\x89PNG\r\n", ""},
        {{"sweep", "bipolar", "--from", "1k", "--to", "10k", "--json", "--plot", "-"},
         1,
         "",
         "astable: --plot - and --json or --csv cannot both write to standard output\n"},
        {{"sweep", "bipolar", "--from", "1k", "--to", "0"},
         1,
         "",
         "astable: --to needs a frequency in hertz above 0, not \"0\"\n"},
        {{"batch", "a", "b"}, 1, "", "astable: batch reads one file, not also b\n"},
    };
    for (const auto& c : cases) {
        const testing::BinaryRun run = runBinary(c.arguments);
        std::string line;
        for (const std::string& argument : c.arguments) line += argument + " ";
        EXPECT_EQ(run.status, c.status) << line << run.err;
        EXPECT_TRUE(run.out.starts_with(c.outStart)) << line << run.out.substr(0, 200);
        if (c.outStart.empty()) {
            EXPECT_EQ(run.out, "") << line;
        }
        EXPECT_EQ(run.err, c.err) << line;
    }
}

TEST(CommandLines, ReadTheLibraryOfPartsDashFromStandardInput) {
    const std::filesystem::path parts = ASTABLE_BUILD_PARTS_FILE;
    const testing::BinaryRun listed = runBinary({"parts", "--parts", "-"}, parts);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(listed.out.starts_with("part     input")) << listed.out;
    const testing::BinaryRun designed =
        runBinary(roadWith({"--part", "LM741", "--parts", "-"}), parts);
    EXPECT_EQ(designed.status, 0) << designed.err;
    EXPECT_NE(designed.out.find("Figures of the LM741 used"), std::string::npos) << designed.out;
    // Those that want the whole library beside the part read standard input once for both.
    const testing::BinaryRun solved =
        runBinary({"solve", "bipolar", "--frequency", "1k", "--supply", "15", "--part", "LM741",
                   "--parts", "-", "--top", "1", "--samples", "100"},
                  parts);
    EXPECT_EQ(solved.status, 0) << solved.err;
    const testing::ToolRun batchOfFile =
        testing::shell("$ASTABLE batch lines --part LM741 --parts - < '" + parts.string() + "'",
                       {{"lines", R"({"design": "bipolar", "frequency": 1000, "supply": 15, )"
                                  R"("solve": true})"
                                  "\n"}});
    EXPECT_EQ(batchOfFile.status, 0) << batchOfFile.err;
    EXPECT_NE(batchOfFile.out.find("LM741"), std::string::npos) << batchOfFile.out;
    const testing::BinaryRun none = runBinary(roadWith({"--part", "LM741", "--parts", "-"}));
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.starts_with("astable: cannot use the parts library standard input: "))
        << none.err;
    const testing::BinaryRun batch = runBinary({"batch", "--part", "LM741", "--parts", "-"}, parts);
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.err,
              "astable: --parts - and the batch's lines cannot both be standard input\n");
}

TEST(CommandLines, HelpOfEachCommandNamesItsOptionsAndTheValuesItGivesUnlessTold) {
    const testing::BinaryRun sweep = runBinary({"sweep", "--help"});
    EXPECT_EQ(sweep.status, 0);
    for (const char* line : {"\n  --from HZ ",
                             "\n  --output VPP          the output swing in volts "
                             "peak-to-peak (10 unless given)\n",
                             "\n  --supply VOLTS        the supply voltage of each rail (15 unless "
                             "given)\n",
                             "\n  --jobs N "}) {
        EXPECT_NE(sweep.out.find(line), std::string::npos) << line << sweep.out;
    }
    const testing::BinaryRun design = runBinary({"design", "--help"});
    EXPECT_NE(design.out.find("\n  --supply VOLTS        the supply voltage of each rail\n"),
              std::string::npos)
        << design.out;
}

// NO_COLOR asks for none, and there is none to turn off: no escape sequence at all in the
// program's own text, its tables, its messages and its refusals.
TEST(CommandLines, WriteTheProgramsOwnTextWithoutColour) {
    const std::vector<std::vector<std::string>> lines = {
        road,
        {"sweep", "bipolar", "--from", "1k", "--to", "10k", "--points", "3"},
        {"compare", "bipolar", "--frequency", "1k", "--output", "10", "--supply", "15"},
        {"parts"},
        {"design", "--frequncy"},
        roadWith({"--supply", "30"}),
    };
    for (const std::vector<std::string>& arguments : lines) {
        const testing::BinaryRun run = runBinary(arguments);
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << arguments.front();
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << arguments.front();
    }
}

TEST(CommandLines, SweepDrawsItsPlotInTheTerminalAfterItsRows) {
    const testing::BinaryRun run = runBinary(
        {"sweep", "bipolar", "--from", "1k", "--to", "10k", "--points", "3", "--plot", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Text drawn by gnuplot's dumb terminal, 80 columns wide where standard output is no terminal.
    EXPECT_NE(run.out.find("frequency error across the sweep"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace astable
