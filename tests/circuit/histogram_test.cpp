// The histogram of the Monte Carlo boards: the bins and the lines that draw them.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "circuit/histogram.h"
#include "circuit/spread.h"

namespace astable {
namespace {

// The bipolar design at 1000 Hz, 10 V pk-pk, 15 V and 5%, as rounded to the E24 table.
constexpr CircuitValues example{4700, 330000, 12000, 1e-6};

OperatingConditions conditionsOn(std::string_view part) {
    return {figuresOfPart(part).value(), 15};
}

std::vector<double> sorted(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// The data file's blocks (gnuplot's indexes), each as its rows of two numbers.
std::vector<std::vector<std::pair<double, double>>> blocksOf(const std::string& data) {
    std::vector<std::vector<std::pair<double, double>>> blocks(1);
    std::istringstream lines(data);
    int blanks = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            if (++blanks == 2) blocks.emplace_back();
            continue;
        }
        blanks = 0;
        if (line[0] == '#') continue;
        std::istringstream numbers(line);
        double x = 0, y = 0;
        numbers >> x >> y;
        blocks.back().push_back({x, y});
    }
    return blocks;
}

TEST(Histogram, BinsEveryBoardAndDrawsItsFourLinesOverTheBand) {
    HistogramInputs in{};
    in.requestedHz = 1000;
    in.nominalHz = 1386;
    in.worst = {{{1, 1, -1, 1}, 1111}, {{-1, -1, 1, -1}, 1741}};
    for (const std::vector<double>& boards :
         {sorted(monteCarloFrequencies(example, conditionsOn("NE531N"), {5, 10},
                                       Distribution::normal, 5000, 1, 1)),
          std::vector<double>(7, 1386.0)}) {
        const auto blocks = blocksOf(histogramData(boards, in));
        ASSERT_EQ(blocks.size(), 6u);
        ASSERT_EQ(blocks[0].size(), static_cast<std::size_t>(histogramBins));
        double total = 0, tallest = 0;
        for (const auto& [centre, share] : blocks[0]) {
            total += share;
            tallest = std::max(tallest, share);
        }
        EXPECT_NEAR(total, 100, 1e-9);
        const double width = blocks[0][1].first - blocks[0][0].first;
        EXPECT_GT(width, 0);
        EXPECT_GE(boards.front(), blocks[0].front().first - width / 2 - 1e-9);
        EXPECT_LE(boards.back(), blocks[0].back().first + width / 2 + 1e-9);
        const double lines[] = {1000, 1386, 1111, 1741};
        for (std::size_t i = 0; i < 4; ++i) {
            ASSERT_EQ(blocks[i + 1].size(), 2u);
            EXPECT_EQ(blocks[i + 1][0], std::make_pair(lines[i], 0.0));
            EXPECT_EQ(blocks[i + 1][1].first, lines[i]);
            EXPECT_GT(blocks[i + 1][1].second, tallest);
        }
        // The band within 5% of the frequency asked for, as tall as the lines.
        EXPECT_EQ(blocks[5], (std::vector<std::pair<double, double>>{{950, blocks[1][1].second},
                                                                     {1050, blocks[1][1].second}}));
    }
}

// The part's name reaches gnuplot only inside the title's quoted string: a quote doubled, and a
// name that could end the script's line (a line end, a control character) refused.
TEST(Histogram, QuotesThePartsNameInItsTitleAndRefusesAControlCharacter) {
    HistogramInputs in{};
    in.terminal = PlotTerminal::svg;
    in.dataFile = "histogram.dat";
    in.outputFile = "plot.out";
    in.designType = "bipolar";
    in.samples = 10000;
    in.requestedHz = 1000;
    in.nominalHz = 1386;
    in.partName = "O'Neil";
    const Result<std::string> script = histogramScript({1386}, in);
    ASSERT_TRUE(std::holds_alternative<std::string>(script));
    EXPECT_NE(
        std::get<std::string>(script).find("set title 'O''Neil, bipolar design: 10000 boards"),
        std::string::npos)
        << std::get<std::string>(script);
    for (const char* name : {"TL071\nset output '/tmp/x'", "TL071\x1b]0;x\x07", "TL071\r"}) {
        in.partName = name;
        const Result<std::string> refused = histogramScript({1386}, in);
        ASSERT_TRUE(std::holds_alternative<Failure>(refused)) << name;
        EXPECT_EQ(std::get<Failure>(refused).status, exitStatus::simulationFailed);
    }
}

// The legend gives the bins' width: a fiftieth of the boards' span.
TEST(Histogram, NamesTheBinsWidthAndTheBand) {
    HistogramInputs in{};
    in.dataFile = "histogram.dat";
    in.outputFile = "plot.out";
    in.requestedHz = 1000;
    in.nominalHz = 1386;
    const Result<std::string> script = histogramScript({1200, 1300, 1700}, in);
    ASSERT_TRUE(std::holds_alternative<std::string>(script));
    const std::string& text = std::get<std::string>(script);
    EXPECT_NE(text.find("title 'boards, bins of 10 Hz'"), std::string::npos) << text;
    EXPECT_NE(text.find("title 'within 5% of 1 kHz'"), std::string::npos) << text;
    EXPECT_NE(text.find("title 'as built 1.39 kHz'"), std::string::npos) << text;
}

}  // namespace
}  // namespace astable
