// The result screen of one design, as the front ends offer it for a picture.

#include "design/design_pictures.h"

#include <gtest/gtest.h>

#include "circuit/part_figures.h"
#include "support/designs.h"

namespace astable {
namespace {

TEST(ResultScreenOf, IsTheScreenAtTheSummarysPrompt) {
    DesignState state;
    state.menuSelection = "1";
    state.frequencyHz = 1000;
    state.amplifierPart = "NE531N";
    state.r1Standard = 4700;
    const Screen screen = resultScreenOf(
        state,
        designAsBuilt(state, *figuresOfPart("NE531N"), testing::generatedTable("1RESARY.DAT")));
    EXPECT_EQ(screen.mode, 12);
    EXPECT_EQ(screen.cursorRow, 30);
    EXPECT_EQ(screen.cursorColumn, 63);
    EXPECT_EQ(screen.cell(19, 12).character, '4');
    EXPECT_EQ(state.r1Standard, 4700);  // the summary changes nothing
}

}  // namespace
}  // namespace astable
