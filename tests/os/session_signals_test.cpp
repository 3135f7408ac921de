#include "os/session_signals.h"

#include <gtest/gtest.h>

namespace astable {
namespace {

// The handlers are the process's: a second instance would take the first one's handlers and
// pipe, so making it is refused outright.
TEST(SessionSignalsDeathTest, ASecondWhileOneLivesAborts) {
    EXPECT_DEATH(
        {
            SessionSignals first;
            SessionSignals second;
        },
        "astable: a second SessionSignals while one lives");
}

}  // namespace
}  // namespace astable
