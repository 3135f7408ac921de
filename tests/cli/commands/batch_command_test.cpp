// `astable batch`, run as the real binary: a line out for each line in, in order, and its end
// by a signal or by the reader going away.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/binary_run.h"
#include "support/table_files.h"
#include "support/texts.h"
#include "support/tool_run.h"

namespace astable {
namespace {

using nlohmann::json;
using testing::BinaryRun;
using testing::linesOf;
using testing::runBinary;
using testing::runTool;
using testing::shell;
using testing::TemporaryDirectory;

// The output lines of a batch of the cases' lines, some of them refused or malformed: a line for
// each, or none when the batch gave another count.
template <class Cases>
std::vector<std::string> outputOfBatch(const Cases& cases) {
    std::string input;
    for (const auto& c : cases) input += std::string(c.line) + "\n";
    TemporaryDirectory work;
    const BinaryRun run = runBinary({"batch", work.write("in.jsonl", input).string()});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = linesOf(run.out);
    if (lines.size() == std::size(cases)) return lines;
    ADD_FAILURE() << "not a line for each line in:\n" << run.out;
    return {};
}

// A line's "id", a string or a number, comes first in its output line, whatever the line came
// to: a design, a refused value or an error; --first-line numbers the lines from N.
TEST(Batch, EchoesEachLinesIdFirstAndNumbersTheLinesFromFirstLine) {
    const std::string design = R"sh("design": "bipolar", "frequency": 1000, "output": 10)sh";
    const std::pair<std::string, std::string> cases[] = {
        {R"sh({"id": "board-7", )sh" + design + R"sh(, "supply": 15})sh",
         R"sh({"id": "board-7","line": 41,"menuSelection")sh"},
        {R"sh({"id": 12, )sh" + design + R"sh(, "supply": 30})sh",
         R"sh({"id": 12, "line": 42, "refused": "supply")sh"},
        {R"sh({"id": 0.5, )sh" + design + R"sh(})sh",
         R"sh({"id": 0.5, "line": 43, "error": "missing \"supply\"")sh"},
        {R"sh({"id": [1], )sh" + design + R"sh(, "supply": 15})sh",
         R"sh({"line": 44, "error": "\"id\" must be a string or a number")sh"},
        {R"sh({)sh" + design + R"sh(, "supply": 15})sh", R"sh({"line": 45,"menuSelection")sh"},
        {"not json", R"sh({"line": 46, "error": "not JSON)sh"},
    };
    std::string input;
    for (const auto& [line, start] : cases) input += line + "\n";
    TemporaryDirectory work;
    const BinaryRun run =
        runBinary({"batch", "--first-line", "41", work.write("in.jsonl", input).string()});
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), std::size(cases)) << run.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with(cases[i].second)) << lines[i];
    }
    json withoutId = json::parse(lines[4]);
    withoutId["id"] = "board-7";
    withoutId["line"] = 41;
    EXPECT_EQ(json::parse(lines[0]), withoutId);
}

// GNU parallel splits the lines among batches, each numbering its share from its first line's
// number: put back in order, the output is the one batch's, ids, numbers and all.
TEST(Batch, SplitByGnuParallelGivesTheLinesOfOneBatch) {
    std::string input;
    for (int i = 0; i < 2500; ++i) {
        const std::string id = i % 2 ? std::to_string(i) : "\"board-" + std::to_string(i) + "\"";
        input += i % 97 == 5 ? "not json\n"
                             : R"sh({"id": )sh" + id + R"sh(, "design": "bifet", "frequency": )sh" +
                                   std::to_string(100 + i * 37) +
                                   R"sh(, "output": 8, "supply": 12})sh" + "\n";
    }
    const auto run =
        shell(R"sh(export HOME="$PWD"; "$ASTABLE" batch in.jsonl > one.jsonl; echo "one $?";)sh"
              R"sh( parallel --will-cite --pipe --keep-order -N 1000)sh"
              R"sh( "\"$ASTABLE\" batch --first-line \$(( ({#} - 1) * 1000 + 1 ))")sh"
              R"sh( < in.jsonl > many.jsonl; echo "parallel $?"; wc -l < one.jsonl;)sh"
              R"sh( cmp one.jsonl many.jsonl && echo same)sh",
              {{"in.jsonl", input}});
    EXPECT_EQ(run.out, "one 2\nparallel 3\n2500\nsame\n") << run.err;
}

TEST(Batch, GivesALineForEachInputLineInOrderEachGoodOneTheDesignOfDesignJson) {
    const struct {
        const char* line;
        std::vector<std::string> design;  // the same design's arguments, when it is one
        const char* expected;             // "design", "refused" or "error"
    } cases[] = {
        {R"sh({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15, "tolerance": 5})sh",
         {"bipolar", "--frequency", "1000", "--output", "10", "--supply", "15", "--tolerance", "5"},
         "design"},
        {R"sh({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 30})sh",
         {},
         "refused"},
        {"not json", {}, "error"},
        {R"sh({"design": "bifet", "frequency": "2.2e4", "output": "12", "supply": 15.5})sh",
         {"bifet", "--frequency", "2.2e4", "--output", "12", "--supply", "15.5"},
         "design"},
        {R"sh({"design": "bifet", "frequency": 1000, "output": 10})sh", {}, "error"},
        {R"sh([1, 2])sh", {}, "error"},
        {R"sh({"design": "bifet", "frequency": 1000, "output": 10, "supply": 15, "x": 1})sh",
         {},
         "error"},
        {R"sh({"design": "bifet", "frequency": true, "output": 10, "supply": 15})sh", {}, "error"},
        {R"sh({"design": "bifet", "frequency": 1e400, "output": 10, "supply": 15})sh", {}, "error"},
        {R"sh({"design": "bipolar", "frequency": 1e3, "output": 0.1, "supply": 15})sh",
         {},
         "refused"},
        {R"sh({"design": "bipolar", "frequency": "1,000", "output": 10, "supply": 15})sh",
         {},
         "error"},
        {R"sh({"design": "bipolar", "frequency": "1kHz", "output": "10V", "supply": 15})sh",
         {"bipolar", "--frequency", "1k", "--output", "10", "--supply", "15"},
         "design"},
        {R"sh({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15, "tolerance": 2})sh",
         {},
         "error"},
    };
    const std::vector<std::string> lines = outputOfBatch(cases);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const json got = json::parse(lines[i]);
        EXPECT_EQ(got.at("line"), i + 1);
        EXPECT_TRUE(lines[i].starts_with("{\"line\": " + std::to_string(i + 1) + ",")) << lines[i];
        const std::string expected = cases[i].expected;
        if (expected != "design") {
            EXPECT_TRUE(got.contains(expected)) << lines[i];
            continue;
        }
        std::vector<std::string> arguments{"design"};
        arguments.insert(arguments.end(), cases[i].design.begin(), cases[i].design.end());
        arguments.push_back("--json");
        json alone = json::parse(runBinary(arguments).out);
        alone["line"] = i + 1;
        EXPECT_EQ(got, alone) << cases[i].line;
    }
}

// A line on one supply or with a duty is solved, "solve" or not: its line is `solve --json` of its
// values, with its duty and its single supply.
TEST(Batch, SolvesALineOnOneSupplyOrWithADutyAsSolveDoes) {
    const struct {
        const char* line;
        std::vector<std::string> solve;  // the same request's arguments, when it is one
        const char* expected;            // "candidates" or "error"
    } cases[] = {
        {R"sh({"design": "bifet", "frequency": 2000, "output": 10, "supply": 24, "singleSupply": true})sh",
         {"bifet", "--frequency", "2000", "--supply", "24", "--single-supply"},
         "candidates"},
        {R"sh({"design": "bifet", "frequency": 2000, "output": 10, "supply": 15, "duty": "30"})sh",
         {"bifet", "--frequency", "2000", "--supply", "15", "--duty", "30"},
         "candidates"},
        {R"sh({"design": "bifet", "frequency": "2kHz", "output": 10, "supply": 15, "duty": "25%"})sh",
         {"bifet", "--frequency", "2000", "--supply", "15", "--duty", "25"},
         "candidates"},
        {R"sh({"design": "bifet", "frequency": 2000, "output": 10, "supply": 15, "duty": 96})sh",
         {},
         "error"},
        {R"sh({"design": "bifet", "frequency": 2000, "output": 10, "supply": 15, "singleSupply": 1})sh",
         {},
         "error"},
    };
    const std::vector<std::string> lines = outputOfBatch(cases);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const json got = json::parse(lines[i]);
        EXPECT_TRUE(got.contains(cases[i].expected)) << lines[i];
        if (cases[i].solve.empty()) continue;
        std::vector<std::string> arguments = {"solve"};
        arguments.insert(arguments.end(), cases[i].solve.begin(), cases[i].solve.end());
        arguments.push_back("--json");
        const BinaryRun solved = runBinary(arguments);
        ASSERT_EQ(solved.status, 0) << solved.err;
        json expected = json::parse(solved.out);
        expected["line"] = i + 1;
        EXPECT_EQ(got, expected) << lines[i];
    }
}

// A line that the parser would read only in part, or that holds a value that would change
// nothing, is no design.
TEST(Batch, RefusesALineThatWouldBeReadInPart) {
    const std::string design = R"sh({"design": "bipolar", "frequency": 1000, "output": 10)sh";
    const std::pair<std::string, std::string> cases[] = {
        {design + R"sh(, "supply": 15, "supply": 30})sh", R"sh("supply" is given twice)sh"},
        {design + R"sh(, "supply": 15})sh" + std::string(1, '\0') + "x",
         "not JSON: a NUL byte at column 69"},
        {design + R"sh(, "supply": 15, "capacitorTolerance": 99})sh",
         R"sh("capacitorTolerance" needs --spread)sh"},
    };
    std::string input;
    for (const auto& [line, error] : cases) input += line + "\n";
    TemporaryDirectory work;
    const BinaryRun run = runBinary({"batch", work.write("in.jsonl", input).string()});
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), std::size(cases)) << run.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(json::parse(lines[i]),
                  (json{{"line", i + 1}, {"error", cases[i].second}, {"format", "astable/1"}}));
    }
}

// --spread applies to every line, each line's capacitorTolerance to its own: a line is then the
// design of `design --spread --cap-tolerance` with the same values.
TEST(Batch, SpreadsEveryLineWithItsOwnCapacitorTolerance) {
    const std::string input =
        R"sh({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15, "tolerance": 5,)sh"
        R"sh( "capacitorTolerance": 5})sh"
        "\n"
        R"sh({"design": "bifet", "frequency": 1000, "output": 10, "supply": 15})sh"
        "\n"
        R"sh({"design": "bifet", "frequency": 1000, "output": 10, "supply": 15,)sh"
        R"sh( "capacitorTolerance": 60})sh"
        "\n";
    TemporaryDirectory work;
    const BinaryRun run = runBinary(
        {"batch", work.write("in.jsonl", input).string(), "--spread", "--samples", "2000"});
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> designs[] = {
        {"bipolar", "--tolerance", "5", "--cap-tolerance", "5"},
        {"bifet"},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        std::vector<std::string> arguments{"design"};
        arguments.insert(arguments.end(), designs[i].begin(), designs[i].end());
        arguments.insert(arguments.end(), {"--frequency", "1000", "--output", "10", "--supply",
                                           "15", "--spread", "--samples", "2000", "--json"});
        json alone = json::parse(runBinary(arguments).out);
        alone["line"] = i + 1;
        EXPECT_EQ(json::parse(lines[i]), alone) << lines[i];
    }
    EXPECT_EQ(json::parse(lines[2]),
              (json{{"line", 3},
                    {"error", "\"capacitorTolerance\" must be a number of percent from 0 to 50"},
                    {"format", "astable/1"}}));
}

// A line with "solve": true is `solve --json` of its values (its capacitor's tolerance as
// --cap-tolerance, with --part the batch's part); "solve" takes only true or false, and a solve
// needs no output.
TEST(Batch, ASolveLineIsTheSolveOfItsValues) {
    const std::string input =
        R"sh({"design": "bifet", "frequency": 5000, "supply": 12, "solve": true,)sh"
        R"sh( "capacitorTolerance": 5, "tolerance": 1})sh"
        "\n"
        R"sh({"id": "b", "design": "bipolar", "frequency": 700, "supply": 15, "solve": true})sh"
        "\n"
        R"sh({"design": "bipolar", "frequency": 700, "supply": 15, "solve": 1})sh"
        "\n"
        R"sh({"design": "bipolar", "frequency": 700, "supply": 15, "solve": false})sh"
        "\n";
    TemporaryDirectory work;
    const BinaryRun run =
        runBinary({"batch", work.write("in.jsonl", input).string(), "--part", "TL071"});
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> solves[] = {
        {"bifet", "--frequency", "5000", "--supply", "12", "--cap-tolerance", "5", "--tolerance",
         "1"},
        {"bipolar", "--frequency", "700", "--supply", "15"},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        std::vector<std::string> arguments{"solve"};
        arguments.insert(arguments.end(), solves[i].begin(), solves[i].end());
        arguments.insert(arguments.end(), {"--part", "TL071", "--json"});
        const BinaryRun alone = runBinary(arguments);
        ASSERT_EQ(alone.status, 0) << alone.err;
        json expected = json::parse(alone.out);
        expected["line"] = i + 1;
        if (i == 1) {
            // A solve line echoes its id first, as any line does.
            expected["id"] = "b";
            EXPECT_TRUE(lines[i].starts_with(R"({"id": "b","line": 2,)")) << lines[i];
        }
        EXPECT_EQ(json::parse(lines[i]), expected) << lines[i];
    }
    EXPECT_EQ(json::parse(lines[2]).at("error"), "\"solve\" must be true or false");
    EXPECT_EQ(json::parse(lines[3]).at("error"), "missing \"output\"");
}

TEST(Batch, AnOverLongLineIsAMalformedLineAndTheBatchGoesOn) {
    TemporaryDirectory work;
    const std::string good =
        R"sh({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15})sh";
    const std::string input = good + "\n" + std::string(200000, ' ') + good + "\n" + good;
    const BinaryRun run = runBinary({"batch", work.write("in.jsonl", input).string()});
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(json::parse(lines[1]),
              json::parse(
                  R"sh({"line": 2, "error": "longer than 65536 bytes", "format": "astable/1"})sh"));
    EXPECT_EQ(json::parse(lines[2]).at("r1Standard"), json::parse(lines[0]).at("r1Standard"));
}

TEST(Batch, AnswersALineThatIsNoUtf8InValidJson) {
    TemporaryDirectory work;
    const BinaryRun run = runBinary({"batch", work.write("in.jsonl", "\xff\n").string()});
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const std::string error = json::parse(lines[0]).at("error");
    EXPECT_TRUE(error.ends_with("last read: '\ufffd'")) << error;
}

TEST(Batch, AnEndlessInputIntoHeadEndsWhenHeadHasItsLine) {
    // Only the reader going away can end this run.
    const auto run = shell(
        R"sh(set -o pipefail; yes '{"design": "bifet", "frequency": 500, "output": 8, "supply": 12}')sh"
        R"sh( | "$ASTABLE" batch - | head -n 1; echo "statuses ${PIPESTATUS[*]}")sh");
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out << run.err;
    EXPECT_EQ(json::parse(lines[0]).at("line"), 1);
    EXPECT_EQ(lines[1], "statuses 141 141 0");  // yes and astable both end of SIGPIPE
}

// An endless line, read without ever waiting, is skipped until SIGTERM; a batch that outlives
// it by 20 s is killed, and its status is then 137.
TEST(Batch, SigtermEndsTheSkippingOfAnEndlessLine) {
    const auto run =
        shell(R"sh("$ASTABLE" batch /dev/zero > /dev/null & pid=$!; sleep 0.3; kill -TERM $pid;)sh"
              R"sh( (sleep 20; kill -KILL $pid) > /dev/null 2>&1 & watchdog=$!;)sh"
              R"sh( wait $pid; echo "status $?"; kill $watchdog)sh");
    EXPECT_EQ(run.out, "status 143\n") << run.err;
}

// As nohup and a shell's background job leave it: each signal ignored by whoever started the
// batch is sent while the batch waits for its second line, and the batch goes on to its end.
TEST(Batch, ASignalIgnoredAtTheStartStaysIgnored) {
    const std::string script =
        R"sh(line='{"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15}';)sh"
        R"sh( for signal in HUP INT TERM; do mkfifo in; rm -f out;)sh"
        R"sh( (trap '' $signal; exec "$ASTABLE" batch in > out) & pid=$!; exec 3> in;)sh"
        R"sh( echo "$line" >&3; until [ -s out ]; do sleep 0.02; done;)sh"
        R"sh( kill -$signal $pid; echo "$line" >&3; exec 3>&-; wait $pid;)sh"
        R"sh( echo "$signal status $? lines $(wc -l < out)"; rm in; done)sh";
    EXPECT_EQ(shell(script).out,
              "HUP status 0 lines 2\nINT status 0 lines 2\nTERM status 0 lines 2\n");
}

}  // namespace
}  // namespace astable
