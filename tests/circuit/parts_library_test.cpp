// The parts library: the shipped file, the parser's faults, the nearest names.

#include <gtest/gtest.h>

#include <cmath>

#include <fstream>

#include <nlohmann/json.hpp>

#include "circuit/part_use.h"
#include "circuit/parts_library.h"
#include "support/parts.h"
#include "support/table_files.h"

namespace astable {
namespace {

using testing::fileText;
using testing::shippedParts;
using testing::shippedPartsFile;

TEST(PartsLibrary, ShipsEveryPartWhoseSpeedIsConfirmedWithASourceForEveryFigure) {
    const PartsLibrary library = shippedParts();
    std::vector<std::string> names;
    for (const LibraryPart& part : library.parts) names.push_back(part.name);
    EXPECT_EQ(names, (std::vector<std::string>{"TL071", "TL071H", "LF411", "LM741", "LM741A",
                                               "LM318", "NE5534", "OPA134", "OPA1611", "TLV2371",
                                               "LM358", "MCP6001", "NE531N", "LF351N", "OP-42FZ"}));
    // Every figure in the file carries a source and one of the three confidences.
    const nlohmann::json document = nlohmann::json::parse(fileText(shippedPartsFile));
    int figures = 0;
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& value) {
        if (!value.is_object()) return;
        if (value.contains("value")) {
            ++figures;
            EXPECT_FALSE(value.at("source").get<std::string>().empty()) << value;
            EXPECT_TRUE(value.at("confidence") == "R" || value.at("confidence") == "Q" ||
                        value.at("confidence") == "?")
                << value;
            return;
        }
        for (const auto& inner : value) visit(inner);
    };
    for (const auto& part : document.at("parts")) visit(part);
    EXPECT_GT(figures, 13 * 12);
    // Beyond the designer's own three, a part ships only with its GBW and slew rate confirmed.
    for (const LibraryPart& part : library.parts) {
        if (part.name == "NE531N" || part.name == "LF351N" || part.name == "OP-42FZ") continue;
        EXPECT_FALSE(part.gainBandwidthHz.unconfirmed()) << part.name;
        EXPECT_FALSE(part.slewRateVoltsPerSecond.unconfirmed()) << part.name;
    }
}

TEST(PartsLibrary, HoldsTheDesignersOwnPartsWithTheFiguresItUses) {
    const PartsLibrary library = shippedParts();
    for (const char* name : {"NE531N", "LF351N", "OP-42FZ"}) {
        const LibraryPart* part = findPart(library, name);
        ASSERT_NE(part, nullptr) << name;
        const PartFigures built = *figuresOfPart(name);
        const PartFigures read = figuresOf(*part);
        EXPECT_EQ(read.gainBandwidthHz, built.gainBandwidthHz) << name;
        EXPECT_EQ(read.slewRateVoltsPerSecond, built.slewRateVoltsPerSecond) << name;
        EXPECT_EQ(read.headroomHighVolts, built.headroomHighVolts) << name;
        EXPECT_EQ(read.headroomLowVolts, built.headroomLowVolts) << name;
        // The designer's own supply limits, at an output that sets no lower bound.
        const SupplyRange designers = supplyRangeFor(name, 2);
        EXPECT_EQ(part->supplyMinVolts.value, designers.minVolts) << name;
        EXPECT_EQ(part->supplyMaxVolts.value, designers.maxVolts) << name;
    }
}

TEST(PartsLibrary, WrittenBackReadsBackTheSame) {
    const PartsLibrary library = shippedParts();
    Result<PartsLibrary> again = parsePartsLibrary(partsLibraryJson(library));
    ASSERT_TRUE(std::holds_alternative<PartsLibrary>(again));
    EXPECT_EQ(partsLibraryJson(std::get<PartsLibrary>(again)), partsLibraryJson(library));
    EXPECT_EQ(nlohmann::json::parse(partsLibraryJson(library)),
              nlohmann::json::parse(fileText(shippedPartsFile)));
}

// A falling edge's own slew rate reaches the model as a share of the rising edge's, and is
// written back; without it the edges slew alike.
TEST(PartsLibrary, GivesTheFallingEdgeItsOwnSlewRateWhereTheEntryHasOne) {
    nlohmann::json document = nlohmann::json::parse(fileText(shippedPartsFile));
    document["parts"][0]["slewRateFallingVoltsPerMicrosecond"] = {
        {"value", 6.5}, {"source", "a datasheet's falling figure"}, {"confidence", "R"}};
    const Result<PartsLibrary> read = parsePartsLibrary(document.dump());
    ASSERT_TRUE(std::holds_alternative<PartsLibrary>(read));
    const PartsLibrary& library = std::get<PartsLibrary>(read);
    const PartFigures falling = figuresOf(library.parts[0]);
    EXPECT_EQ(falling.slewRateVoltsPerSecond, 13e6);
    EXPECT_DOUBLE_EQ(falling.fallingSlewShare * falling.slewRateVoltsPerSecond, 6.5e6);
    EXPECT_EQ(figuresOf(library.parts[1]).fallingSlewShare, 1);
    EXPECT_EQ(nlohmann::json::parse(partsLibraryJson(library)), document);
}

// The shipped TL071 with one member of it replaced (a JSON pointer below the part) or removed.
std::string tl071With(const std::string& pointer, const nlohmann::json* value) {
    nlohmann::json document = nlohmann::json::parse(fileText(shippedPartsFile));
    nlohmann::json part = document["parts"][0];
    const nlohmann::json::json_pointer at(pointer);
    if (value) {
        part[at] = *value;
    } else {
        part[at.parent_pointer()].erase(at.back());
    }
    for (const nlohmann::json& other : document["parts"]) {
        if (other["name"] == "LF411") return nlohmann::json{{"parts", {part, other}}}.dump();
    }
    ADD_FAILURE() << "no LF411 in the shipped library";
    return "";
}

TEST(PartsLibrary, NamesTheEntryAndTheMemberOfEachFault) {
    using nlohmann::json;
    const json zero = 0, negative = -4, word = "fast", x = "X", two = 3, empty = "", nothing,
               lf411 = "LF411";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{\"parts\": [",
         "not JSON: parse error at line 1, column 12: syntax error while parsing "
         "value - unexpected end of input; expected '[', '{', or a literal"},
        {"[]", "the file must be an object with the member \"parts\""},
        {"{\"parts\": [], \"more\": 1}",
         "the file must have no member but \"parts\" and \"format\""},
        {"{\"parts\": [], \"format\": \"astable/1\", \"more\": 1}",
         "the file must have no member but \"parts\" and \"format\""},
        {"{\"parts\": [], \"format\": \"astable/2\"}", "format: must be \"astable/1\""},
        {"{\"parts\": [], \"format\": 1}", "format: must be \"astable/1\""},
        {"{\"parts\": {}}", "parts: must be a list of parts"},
        {"{\"parts\": [7]}", "part 1: must be an object"},
        {tl071With("/name", nullptr), "part 1, name: missing"},
        {tl071With("/slewRateVoltsPerMicrosecond", nullptr),
         "part 1 (TL071), slewRateVoltsPerMicrosecond: missing"},
        {tl071With("/headroomVolts/low", nullptr), "part 1 (TL071), headroomVolts.low: missing"},
        {tl071With("/gainBandwidthMHz/source", nullptr),
         "part 1 (TL071), gainBandwidthMHz.source: missing"},
        {tl071With("/gainBandwidthMHz/value", &zero),
         "part 1 (TL071), gainBandwidthMHz.value: must be from 0.001 to 10000"},
        {tl071With("/gainBandwidthMHz/value", &negative),
         "part 1 (TL071), gainBandwidthMHz.value: must be from 0.001 to 10000"},
        {tl071With("/slewRateVoltsPerMicrosecond/value", &word),
         "part 1 (TL071), slewRateVoltsPerMicrosecond.value: must be a number"},
        {tl071With("/gainBandwidthMHz/confidence", &x),
         "part 1 (TL071), gainBandwidthMHz.confidence: must be \"R\", \"Q\" or \"?\""},
        {tl071With("/supplyVoltsPerRail/max/value", &zero),
         "part 1 (TL071), supplyVoltsPerRail.max: must not be below min"},
        {tl071With("/supplyVoltsPerRail/min/value", &word),
         "part 1 (TL071), supplyVoltsPerRail.min.value: must be a number"},
        {tl071With("/clampedInputs/value", &word),
         "part 1 (TL071), clampedInputs.value: must be true or false"},
        {tl071With("/sections/value", &two), "part 1 (TL071), sections.value: must be 1 or 2"},
        {tl071With("/pins/source", &empty),
         "part 1 (TL071), pins.source: must be a text, not an empty one"},
        {tl071With("/input", &zero), "part 1 (TL071), input: must be a text, not an empty one"},
        {tl071With("/gbw", &zero), "part 1 (TL071), gbw: unknown member"},
        {tl071With("/headroomVolts", &word), "part 1 (TL071), headroomVolts: must be an object"},
        {tl071With("/name", &lf411), "part 2 (LF411), name: the name of part 1 too"},
    };
    for (const auto& c : cases) {
        Result<PartsLibrary> library = parsePartsLibrary(c.text);
        ASSERT_TRUE(std::holds_alternative<Failure>(library)) << c.message;
        EXPECT_EQ(std::get<Failure>(library).message, c.message);
    }
    // An unknown common-mode range is null, which the file may say.
    EXPECT_TRUE(std::holds_alternative<PartsLibrary>(
        parsePartsLibrary(tl071With("/commonModeVolts", &nothing))));
}

// Each figure stays within what an op-amp can have: a GBW of 1e-300 MHz or a slew rate of
// 1e300 V/us would give the model no number, a headroom above the supply no swing.
TEST(PartsLibrary, RefusesAFigureBeyondWhatAnOpAmpCanHave) {
    using nlohmann::json;
    // The shipped TL071 with its figures at `changes` (JSON pointers below the part) changed.
    const auto tl071Changed = [](const std::vector<std::pair<const char*, json>>& changes) {
        json document = json::parse(fileText(shippedPartsFile));
        for (const auto& [pointer, value] : changes) {
            document["parts"][0][json::json_pointer(pointer)] = value;
        }
        return parsePartsLibrary(document.dump());
    };
    const struct {
        std::vector<std::pair<const char*, json>> changes;
        const char* message;
    } cases[] = {
        {{{"/gainBandwidthMHz/value", 1e-300}},
         "gainBandwidthMHz.value: must be from 0.001 to 10000"},
        {{{"/gainBandwidthMHz/value", 1e-310}},
         "gainBandwidthMHz.value: must be from 0.001 to 10000"},
        {{{"/gainBandwidthMHz/value", 10001}},
         "gainBandwidthMHz.value: must be from 0.001 to 10000"},
        {{{"/slewRateVoltsPerMicrosecond/value", 1e300}},
         "slewRateVoltsPerMicrosecond.value: must be from 0.001 to 10000"},
        {{{"/headroomVolts/low/value", 10.5}}, "headroomVolts.low.value: must be from 0 to 10"},
        {{{"/headroomVolts/high/value", -1}}, "headroomVolts.high.value: must be from 0 to 10"},
        {{{"/supplyVoltsPerRail/max/value", 101}},
         "supplyVoltsPerRail.max.value: must be from 0 to 100"},
        {{{"/supplyVoltsPerRail/min/value", -1}},
         "supplyVoltsPerRail.min.value: must be from 0 to 100"},
        {{{"/commonModeVolts/belowPositive/value", 1e300}},
         "commonModeVolts.belowPositive.value: must be from 0 to 100"},
        {{{"/headroomVolts/high/value", 9}, {"/supplyVoltsPerRail/max/value", 9}},
         "supplyVoltsPerRail.max: must be above the headroom"},
        {{{"/gainBandwidthMinMHz", {{"value", 3.5}, {"source", "x"}, {"confidence", "R"}}}},
         "gainBandwidthMinMHz.value: must not be above the typical figure"},
        {{{"/slewRateMinVoltsPerMicrosecond",
           {{"value", 0}, {"source", "x"}, {"confidence", "R"}}}},
         "slewRateMinVoltsPerMicrosecond.value: must be from 0.001 to 10000"},
        {{{"/slewRateMinVoltsPerMicrosecond", 7}},
         "slewRateMinVoltsPerMicrosecond: must be an object"},
        {{{"/slewRateFallingVoltsPerMicrosecond",
           {{"value", 1e5}, {"source", "x"}, {"confidence", "R"}}}},
         "slewRateFallingVoltsPerMicrosecond.value: must be from 0.001 to 10000"},
    };
    for (const auto& c : cases) {
        Result<PartsLibrary> library = tl071Changed(c.changes);
        ASSERT_TRUE(std::holds_alternative<Failure>(library)) << c.message;
        EXPECT_EQ(std::get<Failure>(library).message, std::string("part 1 (TL071), ") + c.message);
    }
    // Both ends of every range are figures a part may have.
    EXPECT_TRUE(std::holds_alternative<PartsLibrary>(
        tl071Changed({{"/gainBandwidthMHz/value", 1e-3},
                      {"/slewRateVoltsPerMicrosecond/value", 1e4},
                      {"/headroomVolts/high/value", 0},
                      {"/headroomVolts/low/value", 10},
                      {"/supplyVoltsPerRail/min/value", 0},
                      {"/supplyVoltsPerRail/max/value", 100},
                      {"/commonModeVolts/aboveNegative/value", 100}})));
    // The minimums may be left out or null, and read back as they were written.
    const auto withMinimums = tl071Changed(
        {{"/gainBandwidthMinMHz", {{"value", 3}, {"source", "x"}, {"confidence", "R"}}},
         {"/slewRateMinVoltsPerMicrosecond", nullptr}});
    ASSERT_TRUE(std::holds_alternative<PartsLibrary>(withMinimums));
    const LibraryPart& read = std::get<PartsLibrary>(withMinimums).parts[0];
    ASSERT_TRUE(read.gainBandwidthMinHz.has_value());
    EXPECT_EQ(read.gainBandwidthMinHz->value, 3e6);
    EXPECT_FALSE(read.slewRateMinVoltsPerSecond.has_value());
    EXPECT_EQ(figuresOf(read).gainBandwidthMinHz, 3e6);
    EXPECT_TRUE(std::isnan(figuresOf(read).slewRateMinVoltsPerSecond));
}

// A name reaches netlists, plot scripts and spreadsheets; one that could say more than a name
// is refused when the library is read, and the fault names the entry by its place alone.
TEST(PartsLibrary, RefusesANameThatIsMoreThanAName) {
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"OP-27GZ", true},
        {"LM324A+", true},
        {"ad8_1.2", true},
        {"9", true},
        {std::string(32, 'A'), true},
        {std::string(33, 'A'), false},
        {"TL074'; system 'touch x'", false},
        {"TL072\n.control", false},
        {"TL 071", false},
        {"TL071\t", false},
        {"ÄD711", false},
        {"+A1", false},
        {"-1+1", false},
        {"=HYPERLINK(1)", false},
        {"@SUM(1+1)", false},
        {".TL071", false},
        {"_TL071", false},
    };
    for (const auto& c : cases) {
        nlohmann::json document = nlohmann::json::parse(fileText(shippedPartsFile));
        document["parts"][1]["name"] = c.name;
        Result<PartsLibrary> library = parsePartsLibrary(document.dump());
        if (c.accepted) {
            EXPECT_TRUE(std::holds_alternative<PartsLibrary>(library)) << c.name;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Failure>(library)) << c.name;
        EXPECT_EQ(std::get<Failure>(library).message,
                  "part 2, name: must be 1 to 32 letters, digits, _, -, + or ., the first a "
                  "letter or a digit")
            << c.name;
    }
}

// A figure nested 100,000 levels deep is refused before it is built, and never written out.
TEST(PartsLibrary, RefusesAFileNestedDeeperThanAPartsFile) {
    nlohmann::json document = nlohmann::json::parse(fileText(shippedPartsFile));
    std::string text = document.dump();
    const std::string confidence = "\"confidence\":\"R\"";
    const std::size_t at = text.find(confidence);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, confidence.size(),
                 "\"confidence\":" + std::string(100000, '[') + std::string(100000, ']'));
    Result<PartsLibrary> library = parsePartsLibrary(text);
    ASSERT_TRUE(std::holds_alternative<Failure>(library));
    EXPECT_EQ(std::get<Failure>(library).message,
              "the file nests lists and objects deeper than 8 levels");
}

TEST(PartsLibrary, SuggestsTheNearestNames) {
    const PartsLibrary library = shippedParts();
    const struct {
        const char* asked;
        std::vector<std::string> nearest;
    } cases[] = {
        {"TL07", {"TL071"}},      {"tl071", {"TL071"}},
        {"LF412", {"LF411"}},     {"LM35", {"LM358"}},
        {"OPA1612", {"OPA1611"}}, {"LF3", {"LF411", "LM318", "LM358", "LF351N"}},
    };
    for (const auto& c : cases) EXPECT_EQ(nearestNames(library, c.asked), c.nearest) << c.asked;
}

}  // namespace
}  // namespace astable
