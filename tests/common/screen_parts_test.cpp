// The pieces the screens are drawn from.

#include <gtest/gtest.h>

#include "common/screen_parts.h"

namespace astable {
namespace {

TEST(Centred, PadsBothSidesTheOddBlankAfterAndCutsAWiderText) {
    EXPECT_EQ(centred("ab", 6), "  ab  ");
    EXPECT_EQ(centred("ab", 5), " ab  ");
    EXPECT_EQ(centred("abcd", 4), "abcd");
    EXPECT_EQ(centred("abcdef", 4), "abcd");
    EXPECT_EQ(centred("ab", 0), "");
}

}  // namespace
}  // namespace astable
