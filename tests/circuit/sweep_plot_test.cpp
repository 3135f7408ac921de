// The sweep's plot: its data and its script.

#include "circuit/sweep_plot.h"

#include <gtest/gtest.h>

namespace astable {
namespace {

TEST(SweepPlot, GivesEachPointsIdealErrorAndAZeroLine) {
    EXPECT_EQ(sweepPlotData({{100, 47.3, 49.5, std::nullopt}, {1000, 36.8, 49.1, 36.9}}),
              "# frequency_requested_hz model_error_percent simulated_error_percent "
              "ideal_error_percent\n100 47.3 ? 49.5\n1000 36.8 36.9 49.1\n");
    const Result<std::string> script =
        sweepPlotScript("set terminal svg\n", "bipolar", true, "d.dat", "p.svg");
    ASSERT_TRUE(std::holds_alternative<std::string>(script));
    const std::string& text = std::get<std::string>(script);
    for (const char* line : {"set xzeroaxis", "set mxtics 10", "using 1:4 with lines"}) {
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace astable
