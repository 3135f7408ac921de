// `astable compare`, run as the real binary: the order of its rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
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

// Two parts with the same figures give the same error: they come by name, not in the order
// the library lists them.
TEST(CompareCommand, RanksPartsWithTheSameErrorByTheirNames) {
    json library = json::parse(runBinary({"parts", "--json"}).out);
    const json figures = library["parts"][0];
    library["parts"] = json::array();
    for (const char* name : {"TWIN-B", "TWIN-A"}) {
        json part = figures;
        part["name"] = name;
        library["parts"].push_back(part);
    }
    TemporaryDirectory folder;
    const BinaryRun run =
        runBinary({"compare", "bifet", "--frequency", "1000", "--output", "10", "--supply", "15",
                   "--parts", folder.write("twins.json", library.dump(1)).string(), "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream rows(run.out);
    std::vector<std::string> parts;
    std::vector<double> errors;
    for (std::string row; std::getline(rows, row);) {
        const json parsed = json::parse(row);
        parts.push_back(parsed.at("part"));
        errors.push_back(parsed.at("errorPercent"));
    }
    EXPECT_EQ(parts, (std::vector<std::string>{"TWIN-A", "TWIN-B"})) << run.out;
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], errors[1]);
}

// With --solve each part's merit is that of the best values `solve --part` finds for it, and
// the rows go by it, not by the error after the trim.
TEST(CompareCommand, WithSolveRanksEachPartByItsOwnSolvedDesignsMerit) {
    json library = json::parse(runBinary({"parts", "--json"}).out);
    json chosen = json::array();
    for (const json& part : library["parts"]) {
        for (const char* name : {"LM741", "LF351N", "OPA134"}) {
            if (part["name"] == name) chosen.push_back(part);
        }
    }
    ASSERT_EQ(chosen.size(), 3u);
    library["parts"] = chosen;
    TemporaryDirectory folder;
    const std::string file = folder.write("three.json", library.dump(1)).string();
    const BinaryRun run = runBinary({"compare", "bipolar", "--frequency", "1000", "--output", "10",
                                     "--supply", "15", "--parts", file, "--solve", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    double lastMerit = 0;
    for (const std::string& text : linesOf(run.out)) {
        const json row = json::parse(text);
        const std::string name = row.at("part");
        const BinaryRun solved = runBinary({"solve", "bipolar", "--frequency", "1000", "--supply",
                                            "15", "--part", name, "--parts", file, "--json"});
        ASSERT_EQ(solved.status, 0) << solved.err;
        const double merit = row.at("solvedMeritPercent");
        EXPECT_EQ(merit, json::parse(solved.out).at("candidates")[0].at("meritPercent")) << name;
        EXPECT_GE(merit, lastMerit) << name;
        lastMerit = merit;
    }
    EXPECT_EQ(linesOf(run.out).size(), 3u);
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
    ASSERT_EQ(rows.size(), 15u);  // every part of the library
    std::vector<std::string> names;
    bool refusedSeen = false;
    bool notHoldingSeen = false;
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
            EXPECT_EQ(row.at("amplifierPart"), name);
            continue;
        }
        EXPECT_FALSE(refusedSeen) << name << ": a design after a refused part";
        const json circuit = json::parse(alone.out).at("circuit");
        EXPECT_EQ(row.at("circuit"), circuit) << name;
        EXPECT_EQ(row.at("r1Standard"), json::parse(alone.out).at("r1Standard")) << name;
        EXPECT_EQ(row.at("asBuiltFrequencyHz"), circuit.at("frequencyHz")) << name;
        EXPECT_EQ(row.at("errorPercent"), circuit.at("errorPercent")) << name;
        EXPECT_EQ(row.at("warnings"), json::parse(alone.out).at("warnings")) << name;
        // The parts whose timing does not hold come last, each group by its errors after the
        // trim of R1.
        const std::string warnings = row.at("warnings").dump();
        const bool holds = warnings.find("input diodes conduct") == std::string::npos &&
                           warnings.find("May not oscillate") == std::string::npos;
        if (!holds && !notHoldingSeen) lastError = 0;
        EXPECT_FALSE(holds && notHoldingSeen) << name << ": timing that holds after some that not";
        notHoldingSeen = notHoldingSeen || !holds;
        const double error = std::abs(circuit.at("trim").at("errorPercent").get<double>());
        EXPECT_GE(error, lastError) << name;
        lastError = error;
    }
    EXPECT_TRUE(refusedSeen);     // the low-voltage parts refuse a 15 V supply
    EXPECT_TRUE(notHoldingSeen);  // the parts with input diodes
    EXPECT_NE(std::find(names.begin(), names.end(), "NE531N"), names.end());
}

TEST(Compare, CsvParsesStrictlyStartsNoFormulaAndSimulatedRowsCarryNgspicesFrequency) {
    const auto run = shell(
        R"sh(LC_ALL=de_DE.UTF-8 "$ASTABLE" compare bifet --frequency 2000 --output 8 --supply 12 --csv --simulate)sh"
        R"sh( --jobs 4 > compare.csv; echo "status $?"; python3 -c '
import csv
rows = list(csv.reader(open("compare.csv", newline=""), strict=True))
assert rows[0] == ["part", "as-built frequency (Hz)", "error %", "error after trim %",
                   "simulated frequency (Hz)", "simulated error %", "warnings"], rows[0]
designs = [r for r in rows[1:] if r[1]]
errors = [abs(float(r[3])) for r in designs]
assert errors == sorted(errors), errors
assert all(float(r[4]) > 0 and float(r[5]) == float(r[5]) for r in designs), designs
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
    EXPECT_EQ(run.out, "status 0\nparts 15 True\n") << run.err;
}

// A frequency that every part refuses ends the run as `design` ends it: the dialogue's line,
// without the program's name, and status 2.
TEST(CompareCommand, RefusesAFrequencyInTheDialoguesWordsWithStatus2) {
    const std::vector<std::string> values = {"bipolar", "--frequency", "0", "--output",
                                             "10",      "--supply",    "15"};
    std::vector<std::string> compare = {"compare"}, design = {"design"};
    compare.insert(compare.end(), values.begin(), values.end());
    design.insert(design.end(), values.begin(), values.end());
    const BinaryRun compared = runBinary(compare);
    EXPECT_EQ(compared.status, 2);
    EXPECT_EQ(compared.out, "");
    EXPECT_EQ(compared.err, "Frequeny must be greater then zero.\n");
    EXPECT_EQ(compared.err, runBinary(design).err);
}

}  // namespace
}  // namespace astable
