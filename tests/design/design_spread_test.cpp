// `astable design --spread`, run as the real binary: its options, its line and its JSON, the
// simulated corners and the histogram.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/binary_run.h"
#include "support/markup.h"
#include "support/table_files.h"

namespace astable {
namespace {

using testing::BinaryRun;
using testing::runBinary;

// The road of one design: bipolar, 1000 Hz, 10 V pk-pk, 15 V, 5%.
std::vector<std::string> road(const std::vector<std::string>& more) {
    std::vector<std::string> arguments = {"design",      "bipolar", "--frequency", "1000",
                                          "--output",    "10",      "--supply",    "15",
                                          "--tolerance", "5"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

nlohmann::json spreadOf(const BinaryRun& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    return nlohmann::json::parse(run.out)["spread"];
}

// Every part of the library spreads with its own figures, in design and in batch alike: the
// design as built lies between the two worst corners.
TEST(DesignSpread, SpreadsADesignWithEveryPartOfTheLibrary) {
    const nlohmann::json library = nlohmann::json::parse(runBinary({"parts", "--json"}).out);
    ASSERT_EQ(library["parts"].size(), 15u);
    testing::TemporaryDirectory folder;
    for (const nlohmann::json& part : library["parts"]) {
        const std::string name = part["name"];
        const double supply = part["supplyVoltsPerRail"]["max"]["value"];
        const nlohmann::json design = {
            {"design", "bifet"}, {"frequency", 1000}, {"output", 2}, {"supply", supply}};
        const BinaryRun designed =
            runBinary({"design", "bifet", "--frequency", "1000", "--output", "2", "--supply",
                       design["supply"].dump(), "--part", name, "--spread", "--json"});
        const nlohmann::json spread = spreadOf(designed);
        const double asBuilt = nlohmann::json::parse(designed.out)["circuit"]["frequencyHz"];
        EXPECT_LT(spread["worstLowHz"].get<double>(), asBuilt) << name;
        EXPECT_GT(spread["worstHighHz"].get<double>(), asBuilt) << name;
        const BinaryRun batch = runBinary({"batch", "--spread", "--part", name},
                                          folder.write("in.jsonl", design.dump() + "\n"));
        EXPECT_EQ(batch.status, 0) << name << batch.out;
        EXPECT_EQ(nlohmann::json::parse(batch.out)["spread"], spread) << name;
    }
}

TEST(DesignSpread, RefusesBadSettingsNamingTheOptionWithStatus1) {
    const std::string capacitor = "--cap-tolerance needs a number of percent from 0 to 50, not ";
    const std::string samples = "--samples needs a whole number from 1 to 10000000, not ";
    const std::string seed = "--seed needs a whole number from 0 to 18446744073709551615, not ";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--spread", "--cap-tolerance", "ten"},
         "--cap-tolerance \"ten\" is not a number: \"ten\" is not understood"},
        {{"--spread", "--cap-tolerance", "-1"}, capacitor + "\"-1\""},
        {{"--spread", "--cap-tolerance", "50.5"}, capacitor + "\"50.5\""},
        {{"--spread", "--cap-tolerance", "55%"}, capacitor + "\"55\""},
        {{"--spread", "--cap-tolerance", "nan"},
         "--cap-tolerance \"nan\" is not a number: \"nan\" is not understood"},
        {{"--spread", "--cap-tolerance", "inf"},
         "--cap-tolerance \"inf\" is not a number: \"inf\" is not understood"},
        // Too near zero for a double to hold whole.
        {{"--spread", "--cap-tolerance", "1e-310"}, capacitor + "\"1e-310\""},
        {{"--spread", "--samples", "0"}, samples + "\"0\""},
        {{"--spread", "--samples", "-5"}, samples + "\"-5\""},
        {{"--spread", "--samples", "10000001"}, samples + "\"10000001\""},
        {{"--spread", "--samples", "1.5"}, samples + "\"1.5\""},
        {{"--spread", "--samples", "1e6"}, samples + "\"1e6\""},
        {{"--spread", "--seed", "-1"}, seed + "\"-1\""},
        {{"--spread", "--seed", "18446744073709551616"}, seed + "\"18446744073709551616\""},
        {{"--spread", "--seed", ""}, seed + "\"\""},
        {{"--spread", "--samples"}, "--samples needs a value"},
        {{"--spread", "--spread"}, "--spread is given twice"},
        // A setting of no spread would change nothing.
        {{"--samples", "100"}, "--samples needs --spread"},
        {{"--seed", "3"}, "--seed needs --spread"},
        {{"--cap-tolerance", "5"}, "--cap-tolerance needs --spread"},
        {{"--spread", "--distribution", "Normal"},
         "--distribution needs normal or uniform, not \"Normal\""},
        {{"--spread", "--distribution"}, "--distribution needs a value"},
        {{"--distribution", "uniform"}, "--distribution needs --spread"},
    };
    for (const auto& [more, reason] : cases) {
        const BinaryRun run = runBinary(road(more));
        EXPECT_EQ(run.status, 1) << reason;
        EXPECT_EQ(run.err, "astable: " + reason + "\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(DesignSpread, AddsItsLineAfterTheCircuitsLines) {
    const BinaryRun run = runBinary(road({"--spread"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Trim R1 to 6.8 KΩ: 978 Hz as built (-2.21%).\n"
                           "Output 28 V pk-pk, from -14 V to 14 V.\n"
                           "Not the 10 V pk-pk asked for: the output runs to the op-amp's rails.\n"
                           "Spread (R 5%, C 10%): 1.09 to 1.74 kHz at the corners; 99.7% of "
                           "boards 1.24 to 1.56 kHz; 0% within 5% of 1 kHz.\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with("within 5% of 1 kHz.\n")) << run.out;
}

// Uniform over each tolerance spreads the boards wider than the normal distribution, to the
// corners' edge.
TEST(DesignSpread, DrawsUniformlyWhenAsked) {
    const nlohmann::json normal = spreadOf(runBinary(road({"--spread", "--json"})));
    const nlohmann::json uniform =
        spreadOf(runBinary(road({"--spread", "--distribution", "uniform", "--json"})));
    EXPECT_EQ(uniform["distribution"], "uniform");
    EXPECT_NEAR(uniform["stdDevHz"].get<double>() / normal["stdDevHz"].get<double>(), 1.75, 0.1);
    EXPECT_EQ(uniform["worstLowHz"], normal["worstLowHz"]);
}

TEST(DesignSpread, GivesItsFiguresInJsonTheSameForTheSameSeed) {
    const nlohmann::json spread = spreadOf(runBinary(road({"--spread", "--json"})));
    std::vector<std::string> names;
    for (const auto& [name, value] : spread.items()) names.push_back(name);
    // nlohmann's object sorts its members; the order on the line is checked below.
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(spread["distribution"], "normal");
    EXPECT_EQ(spread["resistorTolerancePercent"], 5);
    EXPECT_EQ(spread["capacitorTolerancePercent"], 10);
    EXPECT_EQ(spread["samples"], 10000);
    EXPECT_EQ(spread["seed"], 1);
    EXPECT_EQ(spread["worstLowCorner"],
              nlohmann::json({{"r1", 1}, {"c1", 1}, {"r2", -1}, {"r3", 1}, {"opAmp", -1}}));
    EXPECT_EQ(spread["worstHighCorner"],
              nlohmann::json({{"r1", -1}, {"c1", -1}, {"r2", 1}, {"r3", -1}, {"opAmp", 0}}));
    const double low = spread["worstLowHz"], high = spread["worstHighHz"];
    const double p00135 = spread["p00135Hz"], mean = spread["meanHz"], p99865 = spread["p99865Hz"];
    EXPECT_LT(low, p00135);
    EXPECT_LT(p00135, mean);
    EXPECT_LT(mean, p99865);
    EXPECT_LT(p99865, high);
    EXPECT_GT(spread["stdDevHz"].get<double>(), 0);
    // The design runs 38.5% fast: no board comes within 5% of 1 kHz.
    EXPECT_EQ(spread["within5Percent"], 0);

    const BinaryRun again = runBinary(road({"--spread", "--json"}));
    EXPECT_EQ(spreadOf(again), spread);
    const std::string order = again.out.substr(again.out.find("\"spread\""));
    std::size_t at = 0;
    for (const char* name :
         {"resistorTolerancePercent", "capacitorTolerancePercent", "samples", "seed", "worstLowHz",
          "worstHighHz", "worstLowCorner", "worstHighCorner", "meanHz", "stdDevHz", "p00135Hz",
          "p99865Hz", "within1Percent", "within2Percent", "within5Percent"}) {
        const std::size_t found = order.find("\"" + std::string(name) + "\"", at);
        ASSERT_NE(found, std::string::npos) << name << " out of order";
        at = found;
    }
    const nlohmann::json other =
        spreadOf(runBinary(road({"--spread", "--json", "--seed", "18446744073709551615",
                                 "--samples", "2000", "--cap-tolerance", "2.5"})));
    EXPECT_EQ(other["seed"], 18446744073709551615u);
    EXPECT_EQ(other["samples"], 2000);
    EXPECT_EQ(other["capacitorTolerancePercent"], 2.5);
    EXPECT_NE(other["meanHz"], spread["meanHz"]);
    EXPECT_LT(other["worstHighHz"].get<double>(), high);
}

// ngspice runs the design as rounded and its two worst corners at once; each lands near the
// model's frequency there.
TEST(DesignSpread, SimulatesTheDesignAndItsWorstCornersWithSimulate) {
    const BinaryRun run = runBinary(road({"--spread", "--simulate", "--json"}));
    const nlohmann::json design = nlohmann::json::parse(run.out);
    const nlohmann::json& spread = design["spread"];
    ASSERT_TRUE(spread.contains("simulatedCorners")) << run.out;
    const nlohmann::json& corners = spread["simulatedCorners"];
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(corners[0]["corner"],
              nlohmann::json({{"r1", 0}, {"c1", 0}, {"r2", 0}, {"r3", 0}, {"opAmp", 0}}));
    EXPECT_EQ(corners[1]["corner"], spread["worstLowCorner"]);
    EXPECT_EQ(corners[2]["corner"], spread["worstHighCorner"]);
    EXPECT_EQ(corners[0]["frequencyHz"], design["simulation"]["frequencyHz"]);
    const double model[] = {design["circuit"]["frequencyHz"], spread["worstLowHz"],
                            spread["worstHighHz"]};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(corners[i]["frequencyHz"].get<double>(), model[i], model[i] / 100) << i;
    }
    const BinaryRun text = runBinary(road({"--spread", "--simulate"}));
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Simulated: 1.39 kHz"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nSimulated at the corners: "), std::string::npos) << text.out;
}

TEST(DesignSpread, DrawsTheHistogramAsThePlot) {
    const testing::TemporaryDirectory folder;
    const std::string path = (folder.path() / "spread.svg").string();
    const BinaryRun run = runBinary(road({"--spread", "--plot", path}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream file(path);
    const std::string svg(std::istreambuf_iterator<char>(file), {});
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 200);
    EXPECT_TRUE(testing::tagsBalance(svg));
    for (const char* series :
         {">within 5% of 1 kHz<", ">boards, bins of 8.58 Hz<", ">asked 1 kHz<",
          ">as built 1.38 kHz<", ">slowest corner 1.09 kHz<", ">fastest corner 1.74 kHz<"}) {
        EXPECT_NE(svg.find(series), std::string::npos) << "no " << series << " in the legend";
    }
    EXPECT_NE(svg.find("10000 boards, resistors 5%, C1 10%"), std::string::npos);
}

}  // namespace
}  // namespace astable
