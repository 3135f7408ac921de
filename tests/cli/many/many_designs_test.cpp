// `astable batch`, `astable sweep` and `astable compare`, run as the real binary.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/output/sweep_output.h"
#include "design/ordered_work.h"
#include "support/binary_run.h"
#include "support/in_child.h"
#include "support/table_files.h"
#include "support/tool_run.h"

namespace astable {
namespace {

using nlohmann::json;
using testing::BinaryRun;
using testing::runBinary;
using testing::runTool;
using testing::TemporaryDirectory;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs `script` under bash in a fresh folder holding `files`, with the binary as $ASTABLE.
testing::ToolRun shell(const std::string& script,
                       const std::map<std::string, std::string>& files = {}) {
    return runTool("bash", {"-c", "set -u; ASTABLE='" ASTABLE_BINARY "'; " + script}, files, {});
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
         {"bipolar", "--frequency", "1,000", "--output", "10", "--supply", "15"},
         "design"},
    };
    std::string input;
    for (const auto& c : cases) input += std::string(c.line) + "\n";
    TemporaryDirectory work;
    const BinaryRun run = runBinary({"batch", work.write("in.jsonl", input).string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), std::size(cases));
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
        EXPECT_EQ(json::parse(lines[i]), (json{{"line", i + 1}, {"error", cases[i].second}}));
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
                    {"error", "\"capacitorTolerance\" must be a number of percent from 0 to 50"}}));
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
              json::parse(R"sh({"line": 2, "error": "longer than 65536 bytes"})sh"));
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

TEST(Sweep, EndsExactlyAtFromAndToInEveryForm) {
    const std::vector<std::string> sweep = {"sweep", "bipolar", "--from",   "100",
                                            "--to",  "25000",   "--points", "7"};
    auto with = [&](const char* flag) {
        std::vector<std::string> arguments = sweep;
        arguments.push_back(flag);
        return runBinary(arguments);
    };
    const BinaryRun jsonRun = with("--json");
    EXPECT_EQ(jsonRun.status, 0);
    const std::vector<std::string> rows = linesOf(jsonRun.out);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(json::parse(rows.front()).at("frequencyHz"), 100.0);
    EXPECT_EQ(json::parse(rows.back()).at("frequencyHz"), 25000.0);
    const std::vector<std::string> csv = linesOf(with("--csv").out);
    ASSERT_EQ(csv.size(), 8u);
    EXPECT_TRUE(csv[1].starts_with("100,"));
    EXPECT_TRUE(csv[7].starts_with("25000,"));
}

TEST(Sweep, SpacesItsPointsOverEveryRangeOfTheDoubles) {
    const BinaryRun run = runBinary(
        {"sweep", "bipolar", "--from", "1e-300", "--to", "1e300", "--points", "3", "--json"});
    const std::vector<std::string> rows = linesOf(run.out);
    ASSERT_EQ(rows.size(), 3u) << run.err;
    EXPECT_NEAR(json::parse(rows[1]).at("frequencyHz").get<double>(), 1, 1e-9) << rows[1];
}

TEST(Sweep, CsvParsesStrictlyWithDotsAndARefusedPointSaysWhy) {
    // The swing limit falls with the frequency: the bifet design refuses 10 V at the last three.
    const auto run =
        shell(R"sh("$ASTABLE" sweep bifet --from 1000 --to 5e7 --points 9 --csv > sweep.csv;)sh"
              R"sh( echo "status $?"; python3 -c '
import csv, sys
rows = list(csv.reader(open("sweep.csv", newline=""), strict=True))
assert len(rows) == 10 and all(len(r) == 12 for r in rows), rows
for r in rows[1:]:
    numbers = [f for i, f in enumerate(r) if i not in (5, 11) and f]
    assert all("," not in f for f in numbers) and [float(f) for f in numbers]
print("refused", sum(1 for r in rows[1:] if not r[1] and r[11]))
')sh");
    EXPECT_EQ(run.out, "status 2\nrefused 3\n") << run.err;
}

// A locale whose decimal point is a comma changes nothing of the CSV: the locale is made here
// (localedef, from Debian's locales package) so that the test does not depend on the machine's.
TEST(Sweep, CsvKeepsItsDotsUnderACommaDecimalLocale) {
    const auto run = shell(
        R"sh(localedef -i de_DE -f UTF-8 "$PWD/de_DE.UTF-8" || exit 9;)sh"
        R"sh( export LOCPATH="$PWD"; LC_ALL=de_DE.UTF-8 /usr/bin/printf "probe %.1f\n" 2.5;)sh"
        R"sh( "$ASTABLE" sweep bipolar --from 100 --to 1000 --points 3 --csv > plain.csv;)sh"
        R"sh( LC_ALL=de_DE.UTF-8 "$ASTABLE" sweep bipolar --from 100 --to 1000 --points 3 --csv)sh"
        R"sh( > comma.csv; cmp plain.csv comma.csv && grep -c "[0-9]\.[0-9]" comma.csv)sh");
    EXPECT_EQ(run.out, "probe 2,5\n3\n") << run.err;  // the locale is in force, the CSV the same
}

TEST(Sweep, SimulatedWithFourJobsGivesTheRowsOfOne) {
    const std::vector<std::string> sweep = {"sweep",      "bipolar", "--from",   "300",
                                            "--to",       "30000",   "--points", "8",
                                            "--simulate", "--json",  "--jobs"};
    auto run = [&](const char* jobs) {
        std::vector<std::string> arguments = sweep;
        arguments.push_back(jobs);
        return runBinary(arguments);
    };
    const BinaryRun one = run("1");
    const BinaryRun four = run("4");
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(linesOf(one.out).size(), 8u);
    EXPECT_NE(one.out.find("simulatedFrequencyHz"), std::string::npos);
}

TEST(Sweep, SigtermEndsEveryNgspiceAndRemovesEveryFolder) {
    // A slow ngspice that records its pid; the sweep is ended once four run at once.
    const std::string script =
        "mkdir fake pids tmp; printf '#!/bin/sh\\necho $$ > \"$PIDS/$$\"\\nexec sleep 60\\n'"
        " > fake/ngspice; chmod +x fake/ngspice;"
        " PIDS=$PWD/pids PATH=$PWD/fake:$PATH TMPDIR=$PWD/tmp \"$ASTABLE\" sweep bipolar"
        " --from 100 --to 1000 --points 12 --simulate --jobs 4 > out.txt 2> err.txt & astable=$!;"
        " while [ \"$(ls pids | wc -l)\" -lt 4 ]; do sleep 0.02; done;"
        " kill -TERM $astable; wait $astable; echo \"status $?\";"
        " echo \"ran $(ls pids | wc -l)\"; for pid in $(cat pids/*); do"
        " kill -0 \"$pid\" 2>/dev/null && echo \"alive $pid\"; done; echo \"left: $(ls -A tmp)\"";
    const auto run = shell(script);
    EXPECT_EQ(run.out, "status 143\nran 4\nleft: \n") << run.err;
}

// Under a process limit of 1 no thread can start: the work already given a thread goes on with
// it, and work given none runs in the thread that adds it.
TEST(OrderedWork, GoesOnWithTheThreadsThereAreWhenNoMoreCanStart) {
    const std::string results = testing::inChild([] {
        if (!testing::dropRoot()) return std::string("cannot give up root");
        std::promise<void> gate;
        OrderedWork<int> some(4);
        some.add([opened = gate.get_future().share()] {
            opened.wait();
            return 1;
        });
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0) return std::string("cannot limit the processes");
        some.add([] { return 2; });
        some.add([] { return 3; });
        OrderedWork<int> none(4);
        none.add([] { return 4; });
        gate.set_value();
        std::string text;
        for (OrderedWork<int>* work : {&some, &none}) {
            while (std::optional<int> next = work->takeNext()) text += std::to_string(*next);
        }
        return text;
    });
    EXPECT_EQ(results, "1234");
}

// The threads of this process; waits up to 10 s for them to be `expected`, so that a thread
// that stays fails the test instead of hanging it.
std::string threadsOnceThereAre(const std::string& expected) {
    std::string threads;
    for (int tries = 0; tries < 1000 && threads != expected; ++tries) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("Threads:")) threads = line.substr(line.find_last_of(" \t") + 1);
        }
        if (threads != expected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return threads;
}

// Each task of a batch starts an ngspice, which the process limit counts too: once refused a
// thread, the work keeps half of its four, and the two that leave make room for them.
TEST(OrderedWork, KeepsHalfItsThreadsOnceOneIsRefused) {
    const std::string threads = testing::inChild([] {
        if (!testing::dropRoot()) return std::string("cannot give up root");
        std::promise<void> gate;
        const std::shared_future<void> opened = gate.get_future().share();
        OrderedWork<int> work(8);
        for (int i = 0; i < 4; ++i) {
            work.add([opened] {
                opened.wait();
                return 0;
            });
        }
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0) return std::string("cannot limit the processes");
        work.add([] { return 0; });
        gate.set_value();
        while (work.takeNext()) {
        }
        return threadsOnceThereAre("3");  // this one and two of the work's
    });
    EXPECT_EQ(threads, "3");
}

// A line of a batch and a point of a sweep built with --part are `design --part` for the same
// values.
TEST(ManyDesigns, APartBuildsEveryLineAndPointAsDesignBuildsIt) {
    TemporaryDirectory work;
    const BinaryRun batch = runBinary(
        {"batch", "--part", "TL071",
         work.write("in.jsonl",
                    R"sh({"design": "bifet", "frequency": 1000, "output": 2, "supply": 3})sh"
                    "\n")
             .string()});
    EXPECT_EQ(batch.status, 0) << batch.err;
    const json alone = json::parse(runBinary({"design", "bifet", "--frequency", "1000", "--output",
                                              "2", "--supply", "3", "--part", "TL071", "--json"})
                                       .out);
    json line = json::parse(batch.out);
    line.erase("line");
    EXPECT_EQ(line, alone);
    ASSERT_FALSE(alone.at("warnings").empty());  // the part's own warnings are there

    const BinaryRun sweep =
        runBinary({"sweep", "bifet", "--from", "1000", "--to", "4000", "--points", "2", "--output",
                   "2", "--supply", "3", "--part", "TL071", "--json"});
    EXPECT_EQ(sweep.status, 0) << sweep.err;
    const json point = json::parse(linesOf(sweep.out).front());
    EXPECT_EQ(point.at("part"), "TL071");
    EXPECT_EQ(point.at("asBuiltFrequencyHz"), alone.at("circuit").at("frequencyHz"));
    EXPECT_EQ(point.at("r1Ohms"), alone.at("r1Standard"));
    EXPECT_EQ(point.at("warnings"), alone.at("warnings"));
}

// Each row of a comparison is `design --part` with that part: the designs by the size of their
// error, then the parts that refuse it, each refused as design refuses it.
TEST(Compare, RowsArePartsByTheSizeOfTheirErrorEachTheDesignWithThatPart) {
    const std::vector<std::string> values = {"bipolar", "--frequency", "1000", "--output",
                                             "10",      "--supply",    "15"};
    std::vector<std::string> arguments = {"compare"};
    arguments.insert(arguments.end(), values.begin(), values.end());
    arguments.push_back("--json");
    const BinaryRun run = runBinary(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = linesOf(run.out);
    ASSERT_EQ(rows.size(), 13u);  // every part of the library
    std::vector<std::string> names;
    bool refusedSeen = false;
    double lastError = 0;
    for (const std::string& text : rows) {
        const json row = json::parse(text);
        const std::string name = row.at("part");
        names.push_back(name);
        std::vector<std::string> design = {"design"};
        design.insert(design.end(), values.begin(), values.end());
        design.insert(design.end(), {"--part", name, "--json"});
        const BinaryRun alone = runBinary(design);
        if (row.contains("refused")) {
            refusedSeen = true;
            EXPECT_EQ(alone.status, 2) << name;
            EXPECT_EQ(json::parse(alone.out).at("message"), row.at("message")) << name;
            continue;
        }
        EXPECT_FALSE(refusedSeen) << name << ": a design after a refused part";
        const json circuit = json::parse(alone.out).at("circuit");
        EXPECT_EQ(row.at("asBuiltFrequencyHz"), circuit.at("frequencyHz")) << name;
        EXPECT_EQ(row.at("errorPercent"), circuit.at("errorPercent")) << name;
        EXPECT_EQ(row.at("warnings"), json::parse(alone.out).at("warnings")) << name;
        const double error = std::abs(row.at("errorPercent").get<double>());
        EXPECT_GE(error, lastError) << name;
        lastError = error;
    }
    EXPECT_TRUE(refusedSeen);  // the low-voltage parts refuse a 15 V supply
    EXPECT_NE(std::find(names.begin(), names.end(), "NE531N"), names.end());
}

TEST(Compare, ATextRowShowsTheControlCharactersOfItsPartAndWarningsEscaped) {
    SweepRow row;
    row.refusedStep = "supply";
    row.part = "TL071\x1b[2J";
    row.warnings = {"refused \x1b]0;owned\x07"};
    const std::string text = compareRowText(RowFormat::text, row);
    EXPECT_TRUE(text.starts_with("TL071\\x1b[2J ")) << text;
    EXPECT_TRUE(text.ends_with(" refused \\x1b]0;owned\\x07\n")) << text;
}

TEST(Compare, CsvParsesStrictlyStartsNoFormulaAndSimulatedRowsCarryNgspicesFrequency) {
    const auto run = shell(
        R"sh(LC_ALL=de_DE.UTF-8 "$ASTABLE" compare bifet --frequency 2000 --output 8 --supply 12 --csv --simulate)sh"
        R"sh( --jobs 4 > compare.csv; echo "status $?"; python3 -c '
import csv
rows = list(csv.reader(open("compare.csv", newline=""), strict=True))
assert rows[0] == ["part", "as-built frequency (Hz)", "error %", "simulated frequency (Hz)",
                   "simulated error %", "warnings"], rows[0]
designs = [r for r in rows[1:] if r[1]]
errors = [abs(float(r[2])) for r in designs]
assert errors == sorted(errors), errors
assert all(float(r[3]) > 0 and float(r[4]) == float(r[4]) for r in designs), designs
def number(cell):
    try:
        return float(cell) == float(cell)
    except ValueError:
        return False
# A spreadsheet takes a text cell that starts with one of these for a formula.
formulas = [c for r in rows for c in r if c[:1] in list("=+-@") and not number(c)]
assert not formulas, formulas
print("parts", len(rows) - 1, "LF351N" in [r[0] for r in designs])
')sh");
    EXPECT_EQ(run.out, "status 0\nparts 13 True\n") << run.err;
}

TEST(ManyDesigns, RefusesBadArguments) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"batch", "--jobs", "0"},
         "astable: --jobs needs a whole number from 1 to 1024, not \"0\"\n"},
        {{"batch", "a", "b"}, "astable: batch reads one file, not also b\n"},
        {{"batch", "--seed", "1"}, "astable: --seed needs --spread\n"},
        {{"batch", "/nonexistent/in"},
         "astable: cannot read /nonexistent/in: No such file or directory\n"},
        {{"sweep", "bipolar", "--from", "10"}, "astable: sweep needs --to HZ\n"},
        {{"sweep", "bipolar", "--from", "0", "--to", "10"},
         "astable: --from needs a frequency in hertz above 0, not \"0\"\n"},
        {{"sweep", "bipolar", "--from", "1e-310", "--to", "10"},
         "astable: --from needs a frequency in hertz above 0, not \"1e-310\"\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "4e-320"},
         "astable: --to needs a frequency in hertz above 0, not \"4e-320\"\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--points", "10001"},
         "astable: --points needs a whole number from 2 to 10000, not \"10001\"\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--points", "1"},
         "astable: --points needs a whole number from 2 to 10000, not \"1\"\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--points", "0"},
         "astable: --points needs a whole number from 2 to 10000, not \"0\"\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--json", "--csv"},
         "astable: --json and --csv cannot both be the output\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--plot", "x.pdf"},
         "astable: --plot x.pdf: the file must end in .svg or .png\n"},
        {{"batch", "--part", "TL07"},
         "astable: --part TL07: no such part in " ASTABLE_BUILD_PARTS_FILE
         "; the nearest: TL071\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--part", "TL07"},
         "astable: --part TL07: no such part in " ASTABLE_BUILD_PARTS_FILE
         "; the nearest: TL071\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--parts", "p.json"},
         "astable: --parts FILE is for --part NAME\n"},
        {{"compare", "bipolar", "--frequency", "1000", "--output", "10"},
         "astable: compare needs --supply VOLTS\n"},
        {{"compare", "bipolar", "--frequency", "1000", "--output", "10", "--supply", "15", "--part",
          "TL071"},
         "astable: unknown compare option --part\n"},
        {{"compare", "bipolar", "--frequency", "1000", "--output", "10", "--supply", "15",
          "--parts", "/nonexistent/p.json"},
         "astable: cannot use the parts library /nonexistent/p.json: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const BinaryRun run = runBinary(c.arguments);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace astable
