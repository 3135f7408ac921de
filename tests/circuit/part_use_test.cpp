// What a part of the library does to a design: the warnings of its inputs, its clamps, its
// stability and its unconfirmed figures.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>

#include "circuit/part_use.h"
#include "circuit/parts_library.h"
#include "support/parts.h"
#include "support/table_files.h"

namespace astable {
namespace {

using testing::fileText;
using testing::shippedParts;
using testing::shippedPartsFile;

// A part of the library whose figures the cases below set.
LibraryPart partWith(double aboveNegative, double belowPositive) {
    LibraryPart part =
        std::get<PartsLibrary>(parsePartsLibrary(fileText(shippedPartsFile))).parts[0];
    part.commonMode->aboveNegativeVolts.value = aboveNegative;
    part.commonMode->belowPositiveVolts.value = belowPositive;
    return part;
}

TEST(PartWarnings, WarnOfInputsThatLeaveTheCommonModeRangeOnlyWhenTheyDo) {
    // Thresholds +-0.5 x 10 = +-5 V on a 15 V supply: 10 V from each rail.
    const PartInCircuit circuit{15, {10, -10}, 0.5};
    const std::string inside = "Figures of the TL071";  // the TL071's only other line
    EXPECT_EQ(partWarnings(partWith(9.9, 0), circuit).size(), 0u);
    EXPECT_EQ(partWarnings(partWith(10, 10), circuit).size(), 0u);  // at the edge: inside
    EXPECT_EQ(partWarnings(partWith(10.1, 0), circuit),
              std::vector<std::string>{
                  "The TL071's inputs swing to -5 V, within 10.1 V of the negative rail (-15 V): "
                  "it may reverse phase or switch early (common-mode range unconfirmed)."});
    EXPECT_EQ(partWarnings(partWith(0, 12), circuit),
              std::vector<std::string>{
                  "The TL071's inputs swing to 5 V, within 12 V of the positive rail (15 V): it "
                  "may reverse phase or switch early (common-mode range unconfirmed)."});
}

TEST(PartWarnings, SayWhatAClampedUnstableDualOrUnconfirmedPartDoes) {
    const PartsLibrary library = shippedParts();
    // The inputs jump apart by 0.05 x 26 = 1.3 V at each switch: enough for input diodes.
    const PartInCircuit circuit{15, {13, -13}, 0.05};
    const struct {
        const char* part;
        std::vector<std::string> warnings;
    } cases[] = {
        {"TL071", {}},
        {"NE5534",
         {"The NE5534's input diodes conduct at each switch: this design's timing does not hold "
          "(input clamp unconfirmed).",
          "The NE5534 is not unity-gain stable: it needs its compensation to switch cleanly.",
          "Figures of the NE5534 used: gain-bandwidth 10 MHz, slew rate 13 V/us, headroom 2 V, "
          "supply 5 to 22 V per rail (unconfirmed)."}},
        {"LM358",
         {"The LM358 holds 2 op-amps: the design uses one, pins 1 OUT, 2 -IN, 3 +IN, 4 V-, 8 V+ "
          "(section A; tie section B's +IN to ground and its OUT to its -IN) (pinout "
          "unconfirmed).",
          "Figures of the LM358 used: gain-bandwidth 0.7 MHz, slew rate 0.3 V/us, headroom 2 V "
          "(unconfirmed), supply 1.5 to 16 V per rail."}},
        {"MCP6001",
         {"The MCP6001 is not on the standard 8-pin pinout: pins 1 OUT, 2 V-, 3 +IN, 4 -IN, 5 V+ "
          "(SOT-23-5) (pinout unconfirmed)."}},
        {"NE531N",
         {"Figures of the NE531N used: gain-bandwidth 1 MHz (unconfirmed), slew rate 35 V/us "
          "(unconfirmed), headroom 1 V (unconfirmed), supply 5 to 22 V per rail "
          "(unconfirmed)."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(partWarnings(*findPart(library, c.part), circuit), c.warnings) << c.part;
    }
}

// The diodes across a clamped part's inputs conduct only when the inputs jump apart by more than
// half a volt at each switch, beta x (VH - VL); below it they move the frequency by under 0.5%.
TEST(PartWarnings, WarnOfInputDiodesOnlyWhereTheyAct) {
    const PartsLibrary library = shippedParts();
    const LibraryPart& lm318 = *findPart(library, "LM318");
    const std::string diodes = "The LM318's input diodes conduct";
    auto warns = [&](double beta) {
        const PartInCircuit circuit{15, {13, -13}, beta};
        const std::vector<std::string> warnings = partWarnings(lm318, circuit);
        return inputDiodesConduct(lm318, circuit) &&
               std::any_of(warnings.begin(), warnings.end(),
                           [&](const std::string& w) { return w.starts_with(diodes); });
    };
    EXPECT_FALSE(warns(0.01));      // 0.26 V
    EXPECT_FALSE(warns(0.5 / 26));  // 0.5 V: at the edge
    EXPECT_TRUE(warns(0.02));       // 0.52 V
    EXPECT_FALSE(inputDiodesConduct(*findPart(library, "TL071"), {15, {13, -13}, 0.5}));
}

}  // namespace
}  // namespace astable
