// `astable sweep`, run as the real binary: its points, its CSV, and its simulation on several
// jobs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/binary_run.h"
#include "support/markup.h"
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

// Each point between the ends is the single its design stores, as that single's shortest decimal.
TEST(Sweep, WritesItsPointsAsTheDesignsStoreThem) {
    const BinaryRun run =
        runBinary({"sweep", "bipolar", "--from", "100", "--to", "10000", "--points", "5", "--csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> csv = linesOf(run.out);
    ASSERT_EQ(csv.size(), 6u) << run.out;
    EXPECT_TRUE(csv[2].starts_with("316.22775,")) << csv[2];
    EXPECT_TRUE(csv[3].starts_with("1000,")) << csv[3];
    EXPECT_TRUE(csv[4].starts_with("3162.2776,")) << csv[4];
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

// The plot draws the ideal op-amp's error beside the model's, a line at 0% and its frequencies
// in engineering form; the data gnuplot reads has the ideal op-amp's error of each point.
TEST(Sweep, PlotsTheIdealOpAmpBesideTheModelAboveALineAtZero) {
    const testing::TemporaryDirectory folder;
    const std::string path = (folder.path() / "sweep.svg").string();
    const BinaryRun run = runBinary(
        {"sweep", "bipolar", "--from", "100", "--to", "100000", "--points", "7", "--plot", path});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = testing::fileText(path);
    EXPECT_TRUE(testing::tagsBalance(svg));
    for (const char* text : {">ideal op-amp<", ">model, as built<", ">10k<", ">100k<"}) {
        EXPECT_NE(svg.find(text), std::string::npos) << "no " << text << " in the plot";
    }
    EXPECT_EQ(svg.find(">ngspice<"), std::string::npos);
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
    // The design's "simulation" object, whose frequency the row's older name repeats.
    for (const std::string& line : linesOf(one.out)) {
        const json row = json::parse(line);
        EXPECT_EQ(row.at("simulation").at("frequencyHz"), row.at("simulatedFrequencyHz")) << line;
        EXPECT_TRUE(row.at("simulation").at("engine").get<std::string>().starts_with("ngspice"));
    }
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

}  // namespace
}  // namespace astable
