#include "shell/computing_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>
#include <string>

#include "calc/standard_values.h"
#include "support/designs.h"
#include "support/fake_device.h"
#include "support/table_files.h"
#include "support/transcript_run.h"

namespace astable {
namespace {

using testing::FakeDevice;
using testing::rowOf;
using testing::tableBytes;
using testing::TemporaryDirectory;

DesignState accepted(float frequencyHz, float outputVpp, float supplyVolts,
                     float tolerancePercent) {
    DesignState state;
    state.frequencyHz = frequencyHz;
    state.outputVpp = outputVpp;
    state.supplyVolts = supplyVolts;
    state.tolerancePercent = tolerancePercent;
    return state;
}

std::string padded(std::string text) {
    text.resize(textColumns, ' ');
    return text;
}

// The screens start as the dialogue leaves them: bright white on blue.
struct Session {
    FakeDevice device;
    Console console{device};
    explicit Session(std::vector<std::string> lines = {}) : device(std::move(lines)) {
        console.setColor(15, 1);
    }
};

TEST(ComputeDesign, ShowsComputingValuesAndRoundsToTheChosenTable) {
    Session run;
    DesignState state = accepted(1000, 10, 15, 5);
    const auto table = computeBipolarDesign(state, run.console, testing::buildTablesDir());
    EXPECT_EQ(table, testing::generatedTable("5RESARY.DAT"));  // the table it rounded with
    const Screen& screen = run.console.screen();
    for (int row = 1; row <= textModeRows; ++row) {
        EXPECT_EQ(rowOf(screen, row),
                  padded(row == 12 ? std::string(31, ' ') + "COMPUTING VALUES" : ""));
        EXPECT_EQ(testing::backgroundsOf(screen, row), std::string(textColumns, '1'));
    }
    EXPECT_TRUE(run.device.waits.empty());
    EXPECT_EQ(run.device.beeps, 0);
    EXPECT_EQ(state.capacitorFarads, 1e-6f);
    EXPECT_EQ(state.r1Ohms, 4750.00048828125f);
    EXPECT_EQ(state.r1Standard, 4700);
    EXPECT_EQ(state.r2Standard, 330000);
    EXPECT_EQ(state.r3Standard, 12000);  // 12500 is as near 12000 as 13000
    EXPECT_FALSE(state.r1BeyondTable || state.r2BeyondTable || state.r3BeyondTable);
    EXPECT_FALSE(state.returnToMenu);

    DesignState bifet = accepted(1000, 10, 0, 0);
    computeBifetDesign(bifet, run.console, testing::buildTablesDir());
    EXPECT_EQ(bifet.r1Standard, 249000);
    EXPECT_EQ(bifet.r2Standard, 1000000);
    EXPECT_EQ(bifet.r3Standard, 10200);
}

TEST(ComputeDesign, TakesTheTableEndsForResistancesBeyondIt) {
    Session run;
    DesignState low = accepted(1000, 0.3f, 15, 1);  // R1 is negative
    computeBipolarDesign(low, run.console, testing::buildTablesDir());
    EXPECT_EQ(low.r1Standard, 1);
    DesignState slow = accepted(1e-45f, 10, 15, 1);  // R1 is infinite
    computeBipolarDesign(slow, run.console, testing::buildTablesDir());
    EXPECT_EQ(slow.r1Standard, 22100000);
    for (const DesignState& state : {low, slow}) {
        EXPECT_EQ(beyondTableWarnings(state),
                  std::vector<std::string>{"R1 is beyond the 1% table: its end value is shown."});
    }
}

TEST(ComputeDesign, ChoosesTheTableByExactTolerance) {
    TemporaryDirectory tables;
    tables.write("1RESARY.DAT", tableBytes({1}));
    tables.write("5RESARY.DAT", tableBytes({5}));
    tables.write("10RESARY.DAT", tableBytes({10}));
    for (auto [tolerance, value] :
         {std::pair{0.0f, 1.0f}, {2, 1}, {7.5f, 1}, {1, 1}, {5, 5}, {10, 10}}) {
        Session run;
        DesignState state = accepted(1000, 10, 15, tolerance);
        computeBifetDesign(state, run.console, tables.path());
        EXPECT_EQ(state.r1Standard, value) << "tolerance " << tolerance;
    }
}

TEST(ComputeDesign, DoesNothingWhenTheUserLeftTheDialogue) {
    Session run;
    printLineAt(run.console, 5, 1, "the dialogue's screen");
    const Screen before = run.console.screen();
    DesignState state = accepted(1000, 10, 15, 5);
    state.returnToMenu = true;
    state.r1Ohms = 3;
    state.r1Standard = 4;
    EXPECT_EQ(computeBipolarDesign(state, run.console, "/nonexistent"), std::nullopt);
    EXPECT_EQ(computeBifetDesign(state, run.console, "/nonexistent"), std::nullopt);
    EXPECT_EQ(run.console.screen(), before);
    EXPECT_EQ(state.capacitorFarads, 0);
    EXPECT_EQ(state.r1Ohms, 3);
    EXPECT_EQ(state.r1Standard, 4);
    EXPECT_TRUE(run.device.waits.empty());
}

// Runs a 5% bifet design on `tables` and checks the error screen that names `reason`.
void expectTableFault(const std::filesystem::path& tables, const std::string& reason) {
    Session run({""});
    DesignState state = accepted(1000, 10, 15, 5);
    EXPECT_EQ(computeBifetDesign(state, run.console, tables), std::nullopt) << reason;
    ASSERT_EQ(run.device.waits.size(), 1u) << reason;
    const Screen& screen = run.device.waits[0];
    for (int row = 1; row <= textModeRows; ++row) {
        std::string expected =
            row == 10   ? "Cannot use the 5% resistor table:"
            : row == 11 ? (tables / "5RESARY.DAT").string()
            : row == 12 ? reason
            : row == 14 ? std::string(20, ' ') + "Press <ENTER> to return to the MAIN MENU."
                        : "";
        EXPECT_EQ(rowOf(screen, row), padded(expected)) << reason;
        EXPECT_EQ(testing::foregroundsOf(screen, row), std::string(textColumns, 'f'));
    }
    EXPECT_EQ(screen.cursorRow, 14);
    EXPECT_EQ(screen.cursorColumn, 62);
    EXPECT_EQ(run.device.beeps, 1);
    EXPECT_TRUE(state.returnToMenu) << reason;
}

TEST(ComputeDesign, ShowsWhyATableCannotBeUsedAndReturnsToTheMenu) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "empty"},
        {"1234567", "length is not a multiple of 8 bytes"},
        {tableBytes({0, 0, 0}), "value 1 is not a positive number"},
        {tableBytes({3, 2, 1}), "values are not ascending at value 2"},
        {tableBytes({1, 2, std::numeric_limits<double>::quiet_NaN()}),
         "value 3 is not a positive number"},
    };
    for (const auto& [bytes, reason] : cases) {
        TemporaryDirectory tables;
        tables.write("5RESARY.DAT", bytes);
        expectTableFault(tables.path(), reason);
    }
    TemporaryDirectory empty;
    expectTableFault(empty.path(), "file not found");
    std::filesystem::create_directory(empty.path() / "5RESARY.DAT");
    expectTableFault(empty.path(), "not a regular file");

    TemporaryDirectory fifo;
    ASSERT_EQ(mkfifo((fifo.path() / "5RESARY.DAT").c_str(), 0600), 0);
    expectTableFault(fifo.path(), "not a regular file");  // and no wait for a writer
    TemporaryDirectory sparse;
    std::filesystem::resize_file(sparse.write("5RESARY.DAT", ""), std::uintmax_t{1} << 30);
    expectTableFault(sparse.path(), "larger than 1 MiB");
}

TEST(ComputeDesign, ReadsTheTableAgainForEachDesign) {
    TemporaryDirectory tables;
    tables.write("5RESARY.DAT", tableBytes({1000, 1e7}));
    Session run;
    DesignState first = accepted(1000, 10, 15, 5);
    computeBifetDesign(first, run.console, tables.path());
    EXPECT_EQ(first.r2Standard, 1000);
    std::filesystem::remove(tables.path() / "5RESARY.DAT");
    expectTableFault(tables.path(), "file not found");
}

}  // namespace
}  // namespace astable
