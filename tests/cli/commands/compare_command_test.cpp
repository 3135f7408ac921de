// `astable compare`, run as the real binary: the order of its rows.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/binary_run.h"
#include "support/table_files.h"

namespace astable {
namespace {

using nlohmann::json;
using testing::BinaryRun;
using testing::runBinary;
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
