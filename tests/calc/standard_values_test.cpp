#include "calc/standard_values.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "support/table_files.h"
#include "support/transcript_run.h"

namespace astable {
namespace {

using testing::tableBytes;
using testing::TemporaryDirectory;

constexpr float infinity = std::numeric_limits<float>::infinity();

struct NearestCase {
    float target;
    float expected;
    bool beyondTable;
};

TEST(NearestStandardValue, RoundsToTheNearerNeighbourTiesDown) {
    const std::vector<double> table = {1000, 1200, 1500};
    const NearestCase cases[] = {
        {1000, 1000, false},
        {1200, 1200, false},
        {1100, 1000, false},
        {1100.5f, 1200, false},
        {1099.5f, 1000, false},
        {1350, 1200, false},
        {1499.99f, 1500, false},
        {1500, 1500, false},
        {999.99f, 1000, true},
        {0, 1000, true},
        {-4750, 1000, true},
        {-infinity, 1000, true},
        {1500.01f, 1500, true},
        {infinity, 1500, true},
        {std::numeric_limits<float>::quiet_NaN(), 1500, true},
    };
    for (const NearestCase& c : cases) {
        StandardValue nearest = nearestStandardValue(table, c.target);
        EXPECT_EQ(nearest.ohms, c.expected) << "target " << c.target;
        EXPECT_EQ(nearest.beyondTable, c.beyondTable) << "target " << c.target;
    }
}

TEST(NearestStandardValue, ARecordThatRoundsToTheTargetDoesNotStopTheScan) {
    // 1000.00001 and 1200.00001 are above 1000 and 1200 but round to them in single precision.
    EXPECT_EQ(nearestStandardValue(std::vector<double>{1000.00001, 1200}, 1000).beyondTable, false);
    StandardValue last = nearestStandardValue(std::vector<double>{1000, 1200.00001}, 1200);
    EXPECT_EQ(last.ohms, 1200);
    EXPECT_FALSE(last.beyondTable);
}

TEST(TableForTolerance, ChoosesByExactEquality) {
    const std::pair<float, const char*> cases[] = {
        {0, "1RESARY.DAT"},  {1, "1RESARY.DAT"}, {2, "1RESARY.DAT"},   {7.5f, "1RESARY.DAT"},
        {-5, "1RESARY.DAT"}, {5, "5RESARY.DAT"}, {10, "10RESARY.DAT"}, {5.0000005f, "1RESARY.DAT"},
    };
    for (auto [tolerance, fileName] : cases) {
        EXPECT_STREQ(tableForTolerance(tolerance).fileName, fileName) << "tolerance " << tolerance;
    }
}

std::vector<double> generatedTable(const char* fileName) {
    auto table = readStandardTable(testing::buildTablesDir() / fileName);
    if (const Failure* failure = failureOf(table)) {
        ADD_FAILURE() << fileName << ": " << failure->message;
    }
    return std::get_if<std::vector<double>>(&table) ? std::get<std::vector<double>>(table)
                                                    : std::vector<double>{};
}

TEST(GeneratedTables, HoldTheSeriesFromOneOhmTo22Megohms) {
    struct Case {
        const char* fileName;
        int perDecade;
        int inLastDecade;
        double last;
    };
    for (Case c : {Case{"1RESARY.DAT", 96, 34, 22.1e6}, Case{"5RESARY.DAT", 24, 9, 22e6},
                   Case{"10RESARY.DAT", 12, 5, 22e6}}) {
        std::vector<double> values = generatedTable(c.fileName);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.size(), std::size_t(7 * c.perDecade + c.inLastDecade)) << c.fileName;
        EXPECT_EQ(values.front(), 1.0) << c.fileName;
        EXPECT_EQ(values.back(), c.last) << c.fileName;
        for (int decade = 0; decade < 7; ++decade) {
            auto in = [decade](double v) {
                return v >= std::pow(10, decade) && v < std::pow(10, decade + 1);
            };
            EXPECT_EQ(std::count_if(values.begin(), values.end(), in), c.perDecade)
                << c.fileName << " decade " << decade;
        }
    }
}

// The double nearest the decimal `mantissa`e`exponent`, as the C library reads it.
double decimal(const std::string& mantissa, int exponent) {
    return std::strtod((mantissa + "e" + std::to_string(exponent)).c_str(), nullptr);
}

TEST(GeneratedTables, HoldEachValueAsTheDoubleNearestItsDecimal) {
    for (const char* fileName : {"1RESARY.DAT", "5RESARY.DAT", "10RESARY.DAT"}) {
        for (double value : generatedTable(fileName)) {
            int exponent = static_cast<int>(std::floor(std::log10(value))) - 2;
            long digits = std::lround(value / std::pow(10, exponent));
            EXPECT_EQ(value, decimal(std::to_string(digits), exponent)) << fileName;
        }
    }
}

TEST(GeneratedTables, HoldThePublishedE24AndE12Values) {
    // Where the published series differ from the rounding formula.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"5RESARY.DAT", {"2.7", "3.0", "3.3", "3.6", "3.9", "4.3", "4.7", "8.2"}},
        {"10RESARY.DAT", {"2.7", "3.3", "4.7", "8.2"}},
    };
    for (const auto& [fileName, published] : cases) {
        std::vector<double> values = generatedTable(fileName);
        for (const std::string& mantissa : published) {
            for (int decade = 0; decade < 7; ++decade) {
                EXPECT_NE(std::find(values.begin(), values.end(), decimal(mantissa, decade)),
                          values.end())
                    << fileName << " lacks " << mantissa << "e" << decade;
            }
        }
    }
    std::vector<double> e24 = generatedTable("5RESARY.DAT");
    EXPECT_EQ(std::vector<double>(e24.begin() + 8, e24.begin() + 17),
              (std::vector<double>{2.2, 2.4, 2.7, 3.0, 3.3, 3.6, 3.9, 4.3, 4.7}));
}

struct FaultCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

std::vector<double> ascending(std::size_t count) {
    std::vector<double> values;
    for (std::size_t i = 1; i <= count; ++i) values.push_back(static_cast<double>(i));
    return values;
}

TEST(ReadStandardTable, GivesTheReasonATableCannotBeUsed) {
    std::vector<double> seventeen = ascending(17);
    seventeen[16] = 16;
    const FaultCase cases[] = {
        {"empty", "", "empty"},
        {"odd length", tableBytes({1000}) + "1234567", "length is not a multiple of 8 bytes"},
        {"zeros", tableBytes({0, 0, 0}), "value 1 is not a positive number"},
        {"negative", tableBytes({1, 2, -3}), "value 3 is not a positive number"},
        {"infinite", tableBytes({1, 2, std::numeric_limits<double>::infinity()}),
         "value 3 is not a positive number"},
        {"nan", tableBytes({1, 2, std::numeric_limits<double>::quiet_NaN()}),
         "value 3 is not a positive number"},
        {"descending", tableBytes({3, 2, 1}), "values are not ascending at value 2"},
        {"repeated", tableBytes({1, 2, 2}), "values are not ascending at value 3"},
        {"late fault", tableBytes(seventeen), "values are not ascending at value 17"},
    };
    TemporaryDirectory directory;
    for (const FaultCase& c : cases) {
        auto table = readStandardTable(directory.write(c.name, c.bytes));
        ASSERT_TRUE(failureOf(table)) << c.name;
        EXPECT_EQ(failureOf(table)->message, c.reason) << c.name;
    }
}

TEST(ReadStandardTable, RefusesWhatIsNoTableFileWithoutReadingIt) {
    TemporaryDirectory directory;
    std::filesystem::path sparse = directory.write("sparse", "");
    std::filesystem::resize_file(sparse, std::uintmax_t{1} << 30);
    std::filesystem::path justOver = directory.write("just over", "");
    std::filesystem::resize_file(justOver, (1 << 20) + 8);
    std::filesystem::path fifo = directory.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(directory.path() / "directory");
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {directory.path() / "missing", "file not found"},
        {directory.path() / "missing" / "1RESARY.DAT", "file not found"},
        {directory.path() / "directory", "not a regular file"},
        {fifo, "not a regular file"},
        {sparse, "larger than 1 MiB"},
        {justOver, "larger than 1 MiB"},
    };
    for (const auto& [path, reason] : cases) {
        auto table = readStandardTable(path);
        ASSERT_TRUE(failureOf(table)) << path;
        EXPECT_EQ(failureOf(table)->message, reason) << path;
    }
}

TEST(ReadStandardTable, ReadsATableOfUpTo1MiB) {
    TemporaryDirectory directory;
    std::vector<double> values = ascending((1 << 20) / 8);
    auto table = readStandardTable(directory.write("largest", tableBytes(values)));
    ASSERT_TRUE(std::holds_alternative<std::vector<double>>(table));
    EXPECT_EQ(std::get<std::vector<double>>(table), values);
}

// The reason a step failed with, or "(done)".
std::string reasonOf(const Result<>& step) {
    const Failure* failure = failureOf(step);
    return failure ? failure->message : "(done)";
}

DesignState resistances(float r1, float r2, float r3) {
    DesignState state;
    state.r1Ohms = r1;
    state.r2Ohms = r2;
    state.r3Ohms = r3;
    state.tolerancePercent = 5;
    return state;
}

TEST(RoundToStandardValues, RoundsEachResistorOnItsOwnAndFlagsTheEnds) {
    TemporaryDirectory directory;
    std::filesystem::path table = directory.write("5RESARY.DAT", tableBytes({1000, 1200, 1500}));
    DesignState state = resistances(1100.5f, -0.2f, 2e7f);
    EXPECT_EQ(reasonOf(roundToStandardValues(state, table)), "(done)");
    EXPECT_EQ(state.r1Standard, 1200);
    EXPECT_EQ(state.r2Standard, 1000);
    EXPECT_EQ(state.r3Standard, 1500);
    EXPECT_FALSE(state.r1BeyondTable);
    EXPECT_TRUE(state.r2BeyondTable);
    EXPECT_TRUE(state.r3BeyondTable);
    EXPECT_EQ(beyondTableWarnings(state),
              (std::vector<std::string>{"R2 is beyond the 5% table: its end value is shown.",
                                        "R3 is beyond the 5% table: its end value is shown."}));
}

TEST(RoundToStandardValues, ReadsTheTableAfreshEachTime) {
    TemporaryDirectory directory;
    std::filesystem::path table = directory.write("1RESARY.DAT", tableBytes({1000, 1200, 1500}));
    DesignState state = resistances(1000, 1200, 1500);
    EXPECT_EQ(reasonOf(roundToStandardValues(state, table)), "(done)");
    directory.write("1RESARY.DAT", tableBytes({1100}));
    DesignState second = resistances(1000, 1200, 1500);
    EXPECT_EQ(reasonOf(roundToStandardValues(second, table)), "(done)");
    EXPECT_EQ(second.r2Standard, 1100);
    std::filesystem::remove(table);
    DesignState removed = second;
    EXPECT_EQ(reasonOf(roundToStandardValues(removed, table)), "file not found");
    EXPECT_EQ(removed.r2Standard, 1100);
}

TEST(RoundToStandardValues, DoesNothingWhenTheUserLeftTheDialogue) {
    DesignState state = resistances(1000, 1200, 1500);
    state.returnToMenu = true;
    state.r1Standard = 7;
    EXPECT_EQ(reasonOf(roundToStandardValues(state, "/nonexistent/1RESARY.DAT")), "(done)");
    EXPECT_EQ(state.r1Standard, 7);
    EXPECT_EQ(state.r2Standard, 0);
}

TEST(BeyondTableWarnings, NameTheTableInUse) {
    DesignState state;
    state.r1BeyondTable = true;
    for (auto [tolerance, percent] : {std::pair{10.0f, "10"}, {7.5f, "1"}, {1.0f, "1"}}) {
        state.tolerancePercent = tolerance;
        EXPECT_EQ(beyondTableWarnings(state),
                  std::vector<std::string>{std::string("R1 is beyond the ") + percent +
                                           "% table: its end value is shown."});
    }
    EXPECT_TRUE(beyondTableWarnings(DesignState{}).empty());
}

}  // namespace
}  // namespace astable
