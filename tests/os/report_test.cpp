#include "os/report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace astable {
namespace {

TEST(RunReportingExceptions, GivesTheProgramsStatusAndReportsAnExceptionInOneLineWithStatus1) {
    std::ostringstream err;
    EXPECT_EQ(runReportingExceptions([] { return 4; }, err), 4);
    EXPECT_EQ(err.str(), "");
    const int status = runReportingExceptions(
        []() -> int { throw std::runtime_error("cannot make a pipe for the signals"); }, err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "astable: cannot make a pipe for the signals\n");
}

}  // namespace
}  // namespace astable
