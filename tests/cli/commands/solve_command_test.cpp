// `astable solve`, run as the real binary: its outputs and its refusals.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/binary_run.h"
#include "support/markup.h"
#include "support/table_files.h"

namespace astable {
namespace {

using testing::runBinary;

const std::vector<std::string> readme = {"solve",    "bipolar", "--frequency", "1000",
                                         "--supply", "15",      "--tolerance", "5"};

std::vector<std::string> with(std::vector<std::string> more) {
    std::vector<std::string> arguments = readme;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(SolveCommand, JsonHoldsTheRequestTheConstraintsAndEachCandidatesSpread) {
    const auto run = runBinary(with({"--json", "--top", "3"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["request"]["frequencyHz"], 1000);
    EXPECT_EQ(doc["constraints"]["betaMax"], 0.5);
    ASSERT_EQ(doc["candidates"].size(), 3u);
    EXPECT_TRUE(doc["candidates"][0]["spread"].contains("p99865Hz"));
    EXPECT_EQ(run.out.rfind("{\n  \"request\": {", 0), 0u);
    const std::string end = "  \"format\": \"astable/1\"\n}\n";  // the last member
    EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end);
}

// From a stock that lacks the values that hit the target, the best candidate's trim in the
// table: R1 alone, or R1a and R1b together where the diodes steer the duty; its line under the
// best one's lines where it comes nearer, and in every candidate's JSON.
TEST(SolveCommand, GivesTheBestCandidateTheTrimOfItsTable) {
    testing::TemporaryDirectory dir;
    const auto stock = dir.write("stock.txt", "10k\n22k\n47k\n100k\n220k\n470k\n10n\n4.7n\n");
    const std::vector<std::string> dual = {"solve",    "bifet", "--frequency", "1000",
                                           "--supply", "15",    "--stock",     stock.string()};
    auto withMore = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = dual;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const struct {
        std::vector<std::string> more;
        std::string line;
        bool steered;
    } cases[] = {
        {{}, "Trim R1 to 75 KΩ: 1.02 kHz as built (+2.49%).", false},
        {{"--duty", "75"},
         "Trim R1a to 110 KΩ and R1b to 36 KΩ: 988 Hz as built (-1.19%), duty 75.2%.",
         true},
    };
    for (const auto& c : cases) {
        const auto text = runBinary(withMore(c.more));
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_NE(text.out.find("\n" + c.line + "\n"), std::string::npos) << text.out;
        std::vector<std::string> json = c.more;
        json.push_back("--json");
        const auto run = runBinary(withMore(json));
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json solved = nlohmann::json::parse(run.out);
        for (const auto& candidate : solved["candidates"]) {
            const auto& trim = candidate["trim"];
            EXPECT_EQ(trim.contains("r1LowOhms"), c.steered) << trim;
            EXPECT_EQ(trim.contains("dutyPercent"), c.steered) << trim;
            EXPECT_EQ(trim.contains("below"), !c.steered) << trim;
        }
    }
}

TEST(SolveCommand, WithoutAToleranceTheValuesComeFromTheE24Table) {
    const auto given = runBinary(with({"--json"}));
    const std::vector<std::string> left = {"solve",    "bipolar", "--frequency", "1000",
                                           "--supply", "15",      "--json"};
    const auto leftOut = runBinary(left);
    ASSERT_EQ(leftOut.status, 0) << leftOut.err;
    EXPECT_EQ(leftOut.out, given.out);
    EXPECT_EQ(nlohmann::json::parse(leftOut.out)["request"]["resistorTolerancePercent"], 5);
}

TEST(SolveCommand, ReadsItsValuesAsEngineersWriteThemInEitherFormOfAnOption) {
    const auto plain = runBinary(with({"--json", "--cap", "100e-9", "--r-range", "10000..470000"}));
    const auto written =
        runBinary({"solve", "--frequency=1kHz", "--supply", "15V", "--tolerance=5%", "bipolar",
                   "--json", "--cap=100nF", "--r-range", "10k..470k", "--"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, plain.out);
}

TEST(SolveCommand, TheBillOfMaterialsNamesEachPartInEngineeringForm) {
    const auto run = runBinary(with({"--cap", "150n", "--bom", "-"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("C1,150n,10%,,film\r\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.rfind("designator,value,tolerance,series,dielectric\r\nR1,", 0), 0u);
}

// The shaped circuit's own parts: R1a, R1b and their diodes, R3a to the supply and R3b.
TEST(SolveCommand, TheBillOfMaterialsOfTheShapedCircuitListsItsDiodesAndSplitDivider) {
    const auto run =
        runBinary(with({"--single-supply", "--duty", "30", "--diode", "BAT54", "--bom", "-"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> designators;
    for (std::size_t at = run.out.find("\r\n"); at != std::string::npos;
         at = run.out.find("\r\n", at + 2)) {
        if (at + 2 < run.out.size()) {
            designators.push_back(run.out.substr(at + 2, run.out.find(',', at) - at - 2));
        }
    }
    const std::vector<std::string> expected = {"R1a", "R1b", "R2", "R3a", "R3b",
                                               "C1",  "D1",  "D2", "IC1"};
    EXPECT_EQ(designators, expected) << run.out;
    EXPECT_NE(run.out.find("D1,BAT54,,,\r\n"), std::string::npos) << run.out;
}

// The best candidate's waveform drawn by the real gnuplot into the file, the table on standard
// output as without it.
TEST(SolveCommand, WritesTheWaveformOfTheSolvedCircuitAsAnSvg) {
    testing::TemporaryDirectory dir;
    const std::filesystem::path svgFile = dir.path() / "w.svg";
    const std::vector<std::string> fiveVolts = {
        "solve",  "bipolar", "--frequency",     "1000",   "--supply", "5",
        "--part", "MCP6001", "--single-supply", "--duty", "25"};
    std::vector<std::string> plotted = fiveVolts;
    plotted.insert(plotted.end(), {"--plot", svgFile.string()});
    const auto drawn = runBinary(plotted);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.out, runBinary(fiveVolts).out);
    const std::string svg = testing::fileText(svgFile);
    EXPECT_TRUE(svg.rfind("<?xml", 0) == 0) << svg.substr(0, 200);
    EXPECT_TRUE(testing::tagsBalance(svg));
    EXPECT_NE(svg.find(">MCP6001, bipolar design on one 5 V supply at a 25% duty: asked 1000 Hz, "
                       "ideal op-amp "),
              std::string::npos)
        << "the title does not name the circuit";
    EXPECT_NE(svg.find(">thresholds "), std::string::npos) << "no thresholds in the legend";
}

TEST(SolveCommand, RefusesWhatItCannotDo) {
    testing::TemporaryDirectory dir;
    const auto stock = dir.write("stock.txt", "4.7k\n10n\n");
    const auto small = dir.write("small.txt", "1k 3\nC 10n\n");
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {with({"--cap", "ten"}), 1, "--cap \"ten\" is not a number: \"ten\" is not understood"},
        {with({"--cap", "0"}), 1, "--cap needs a capacitance in farads above 0, not \"0\""},
        {with({"--cap", "10n", "--cap-series", "E12"}), 1, "cannot be used together"},
        {{"solve", "bipolar", "--frequency", "1k", "--supply", "15", "--tolerance", "2"},
         1,
         "--tolerance must be 1, 5 or 10 (percent)"},
        {with({"--top", "0"}), 1, "--top needs a whole number from 1 to 100"},
        {with({"--within", "60"}), 1, "--within needs a number of percent from 0 to 50"},
        {with({"--bom", "-", "--json"}), 1, "can write to standard output"},
        {with({"--plot", "-", "--csv"}), 1, "can write to standard output"},
        {with({"--plot", "-", "--netlist", "-"}), 1, "can write to standard output"},
        {with({"--plot", "w.pdf"}), 1, "--plot w.pdf: the file must end in .svg or .png"},
        {with({"--frequncy", "1k"}), 1, "unknown solve option --frequncy: did you mean"},
        {with({"--r-range", "470k..10k"}), 1, "--r-range needs MIN..MAX"},
        {with({"--json", "--csv"}), 1, "cannot both"},
        {with({"--stock", stock.string()}), 2, "the stock gives no oscillator"},
        {with({"--stock", small.string()}), 2,
         "R2 + R3 at least 10k stops it; the nearest it could do is R1 1k, R2 1k, R3 1k, C1 10n"},
        {{"solve", "bipolar", "--frequency", "1000", "--supply", "30"}, 2, "Supply voltage"},
        {with({"--duty", "96"}), 1, "--duty needs a number of percent from 5 to 95"},
        {with({"--duty", "half"}), 1, "--duty needs a number of percent from 5 to 95"},
        {with({"--diode", "BAT54"}), 1, "--diode steers the --duty circuit"},
        {with({"--duty", "25", "--diode", "1N914"}), 1, "--diode needs 1N4148 or BAT54"},
        // The MCP6001 runs on 6 V at most: refused as a single supply, in its own terms.
        {{"solve", "bipolar", "--frequency", "1000", "--supply", "9", "--single-supply", "--part",
          "MCP6001"},
         2,
         "Supply voltage should not more then 6 volts."},
    };
    for (const auto& c : cases) {
        const auto run = runBinary(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << c.says;
    }
}

}  // namespace
}  // namespace astable
