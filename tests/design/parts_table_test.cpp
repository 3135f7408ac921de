// The parts library as a text table.

#include "design/parts_table.h"

#include <gtest/gtest.h>

#include "support/parts.h"

namespace astable {
namespace {

using testing::shippedParts;

TEST(PartsTable, ListsEveryPartAndMarksUnconfirmedFigures) {
    const PartsLibrary library = shippedParts();
    const std::vector<std::string> lines = partsTable(library);
    ASSERT_GT(lines.size(), library.parts.size());
    EXPECT_EQ(lines[0],
              "part     input        GBW MHz  SR V/us  headroom V  supply V  RRO  8-pin  "
              "clamped  stable");
    for (std::size_t i = 0; i < library.parts.size(); ++i) {
        EXPECT_TRUE(lines[i + 1].starts_with(library.parts[i].name + " ")) << lines[i + 1];
    }
    EXPECT_EQ(lines[1],
              "TL071    JFET         3        13       1.5         2.25-20   no   yes    no?      "
              "yes?");
    EXPECT_EQ(lines[11],
              "LM358    bipolar PNP  0.7      0.3      2/1?        1.5-16    no   dual   no?      "
              "yes?");
    EXPECT_EQ(lines[13],
              "NE531N   bipolar      1?       35?      1?          5?-22?    no?  yes?   no?      "
              "yes?");
}

TEST(PartsTable, ShowsARisingAndAFallingSlewRateApart) {
    PartsLibrary library = shippedParts();
    library.parts[0].slewRateFallingVoltsPerSecond =
        Sourced<double>{6.5e6, "a falling figure", Confidence::unconfirmed};
    const std::vector<std::string> lines = partsTable(library);
    EXPECT_TRUE(lines[1].starts_with("TL071    JFET         3        13/6.5?  1.5 ")) << lines[1];
}

TEST(PartsTable, ShowsTheControlCharactersOfAPartsNameEscaped) {
    PartsLibrary library = shippedParts();
    library.parts[0].name = "TL071\x1b]0;owned\x07";
    const std::vector<std::string> lines = partsTable(library);
    EXPECT_TRUE(lines[1].starts_with("TL071\\x1b]0;owned\\x07  JFET  ")) << lines[1];
}

}  // namespace
}  // namespace astable
