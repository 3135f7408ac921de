// An op-amp too slow for its design, and the part of the library that is not: a bifet design
// at 20 kHz runs 29% slow on its LF351N, and from 7% to 25% slow on the library's others.

#include "design/part_speed.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "calc/calculation.h"
#include "entry/checks.h"
#include "support/designs.h"
#include "support/parts.h"

namespace astable {
namespace {

using testing::generatedTable;
using testing::shippedParts;
using testing::shippedPartsFile;

const std::vector<double>& table() { return generatedTable("1RESARY.DAT"); }

DesignState bifetDesign(float frequencyHz) {
    DesignState state;
    state.menuSelection = "2";
    state.frequencyHz = frequencyHz;
    acceptFrequency(state, DesignType::bifet);
    state.outputVpp = 5;
    state.supplyVolts = 15;
    computeAndRound(DesignType::bifet, state, table());
    return state;
}

// The shipped library with only the parts named.
PartsLibrary libraryOf(std::initializer_list<std::string_view> names) {
    PartsLibrary library = shippedParts();
    std::erase_if(library.parts, [&](const LibraryPart& part) {
        return std::find(names.begin(), names.end(), part.name) == names.end();
    });
    return library;
}

// At 20 kHz the OPA1611 runs it 7% slow, the LM318 11%, the NE5534 16%; the TL071H (22%) and
// the LF411 (25%) are too slow; at 20 V a rail the OPA1611 cannot be used.
TEST(FastestPartNotTooSlow, IsThePartThatRunsTheDesignFastest) {
    const DesignState state = bifetDesign(20000);
    DesignState onTwentyVolts = state;
    onTwentyVolts.supplyVolts = 20;
    const struct {
        const char* what;
        DesignState state;
        PartsLibrary library;
        std::string fastest;
    } cases[] = {
        {"the whole library", state, shippedParts(), "OPA1611"},
        {"in any order", state, libraryOf({"NE5534", "LM318", "LF411"}), "LM318"},
        {"none but too slow ones", state, libraryOf({"TL071H", "LF411", "LM741"}), ""},
        {"the design's own part left out", state, libraryOf({"LF351N"}), ""},
        {"a part off its supply left out", onTwentyVolts, libraryOf({"OPA1611", "LM318"}), "LM318"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FasterPartSearch(c.library, shippedPartsFile).fastestNotTooSlow(c.state),
                  c.fastest)
            << c.what;
    }
}

TEST(SpeedWarning, SaysTheDesignsPartIsTooSlowOnlyWhenItIs) {
    FasterPartSearch search(shippedParts(), shippedPartsFile);
    const DesignState slow = bifetDesign(20000);
    EXPECT_EQ(search.warning(slow, designAsBuilt(slow, table())),
              "LF351N is too slow for 20 kHz; the OPA1611 is not.");
    const DesignState fast = bifetDesign(1000);
    EXPECT_EQ(search.warning(fast, designAsBuilt(fast, table())), std::nullopt);
}

// The frequencies the search keeps are those of the circuit on its supply: the same values on
// 20 V, where the OPA1611 cannot be used, and asked for again on 15 V.
TEST(FasterPartSearch, AnswersEachDesignAsAFreshSearchWould) {
    FasterPartSearch search(shippedParts(), shippedPartsFile);
    const DesignState state = bifetDesign(20000);
    DesignState onTwentyVolts = state;
    onTwentyVolts.supplyVolts = 20;
    for (const DesignState& asked : {state, onTwentyVolts, state, onTwentyVolts}) {
        EXPECT_EQ(search.fastestNotTooSlow(asked),
                  FasterPartSearch(shippedParts(), shippedPartsFile).fastestNotTooSlow(asked))
            << asked.supplyVolts;
    }
}

}  // namespace
}  // namespace astable
