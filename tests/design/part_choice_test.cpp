// `astable design --part NAME`, run as the real binary: the limits and the model of the part
// in place of the automatic choice.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include <nlohmann/json.hpp>

#include "support/binary_run.h"
#include "support/table_files.h"

namespace astable {
namespace {

using nlohmann::json;
using testing::BinaryRun;
using testing::designArguments;
using testing::jsonOf;
using testing::runBinary;
using testing::TemporaryDirectory;

TEST(DesignWithPart, TheDesignersOwnPartsGiveTheAutomaticDesignExactly) {
    const std::vector<std::string> designs[] = {
        designArguments("bipolar", "1000", "10", "15", {"--tolerance", "5"}),
        designArguments("bipolar", "50000", "4", "9"),
        designArguments("bipolar", "10", "1", "5", {"--tolerance", "10"}),
        designArguments("bifet", "1000", "10", "15"),
        designArguments("bifet", "100", "20", "18", {"--tolerance", "5"}),
        designArguments("bifet", "20000000", "2", "12", {"--tolerance", "10"}),
    };
    for (std::vector<std::string> arguments : designs) {
        arguments.push_back("--json");
        const json automatic = jsonOf(runBinary(arguments));
        EXPECT_FALSE(automatic.contains("part"));  // nothing added without --part
        arguments.insert(arguments.end(), {"--part", automatic["amplifierPart"]});
        json chosen = jsonOf(runBinary(arguments));
        EXPECT_EQ(chosen["part"]["outputLimitFrom"], "swing table");
        EXPECT_EQ(chosen["part"]["figuresFrom"], "built-in");
        chosen.erase("part");
        // The part's own warnings come after the design's.
        json warnings = chosen["warnings"];
        ASSERT_GE(warnings.size(), automatic["warnings"].size());
        chosen["warnings"] = json(
            warnings.begin(), warnings.begin() + static_cast<long>(automatic["warnings"].size()));
        EXPECT_EQ(chosen, automatic) << arguments[1] << " " << arguments[3];
    }
}

// The circuit's frequency worked out here on its own: the closed form of an ideal op-amp with
// thresholds +-beta x Vsat, and the circuit with the output limited by GBW and slew rate and the
// capacitor following it through R1, integrated by a fixed-step RK2 over an edge, then the
// capacitor's run to the threshold.
struct ClosedForm {
    double idealHz;
    double withEdgesHz;
};

ClosedForm closedForm(const json& d, double gbwHz, double slew, double vsat) {
    // The stored singles as their shortest decimals read, as the model takes them.
    const double r1 = d["r1Standard"].get<double>(), r2 = d["r2Standard"].get<double>();
    const double r3 = d["r3Standard"].get<double>(), c1 = d["capacitorFarads"].get<double>();
    const double beta = r3 / (r2 + r3), rc = r1 * c1;
    const double t0 = 2 * rc * std::log((1 + beta) / (1 - beta));
    const double wt = 2 * std::numbers::pi * gbwHz;
    // The falling edge from +Vsat, the capacitor at the threshold, both integrated (Heun).
    auto output = [&](double vo, double vc) {
        return -slew * std::tanh(wt * (vc - beta * vo) / slew);
    };
    auto capacitor = [&](double vo, double vc) { return (vo - vc) / rc; };
    const double dt = (2 * vsat / slew + 20 / (beta * wt)) / 20000;
    double t = 0, vo = vsat, vc = beta * vsat;
    while (vo > -vsat) {
        const double o1 = output(vo, vc), c1 = capacitor(vo, vc);
        const double o2 = output(vo + dt * o1, vc + dt * c1),
                     c2 = capacitor(vo + dt * o1, vc + dt * c1);
        vo += dt * (o1 + o2) / 2;
        vc += dt * (c1 + c2) / 2;
        t += dt;
    }
    const double period = 2 * (t + rc * std::log((vc + vsat) / ((1 - beta) * vsat)));
    return {1 / t0, 1 / period};
}

TEST(DesignWithPart, TakesTheLimitsAndTheModelFromTheLibrarysFigures) {
    const struct {
        const char* part;
        double gbwHz, slew, headroom, supplyMin, supplyMax;
        std::vector<std::string> arguments;
    } cases[] = {
        {"TL071", 3e6, 13e6, 1.5, 2.25, 20, designArguments("bifet", "1000", "10", "15")},
        {"TL071", 3e6, 13e6, 1.5, 2.25, 20, designArguments("bipolar", "20000", "12", "9")},
        {"LF411", 4e6, 15e6, 1.5, 5, 18,
         designArguments("bifet", "5000", "20", "15", {"--tolerance", "5"})},
        {"LF411", 4e6, 15e6, 1.5, 5, 18, designArguments("bipolar", "200", "3", "6")},
        {"OPA1611", 40e6, 27e6, 0.6, 2.25, 18, designArguments("bipolar", "1000", "10", "15")},
        {"OPA1611", 40e6, 27e6, 0.6, 2.25, 18, designArguments("bifet", "100000", "20", "12")},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--part", c.part, "--json"});
        const json d = jsonOf(runBinary(arguments));
        SCOPED_TRACE(std::string(c.part) + " " + arguments[1] + " " + arguments[3]);
        const double frequency = d["frequencyHz"], output = d["outputVpp"];
        const double supply = d["supplyVolts"];
        EXPECT_EQ(d["amplifierPart"], c.part);
        EXPECT_EQ(d["part"]["figuresFrom"], "library");
        EXPECT_EQ(d["maxOutputVpp"].get<float>(),
                  static_cast<float>(std::min(2 * (c.supplyMax - c.headroom),
                                              c.slew / (std::numbers::pi * frequency))));
        EXPECT_EQ(d["supplyMinVolts"].get<float>(),
                  static_cast<float>(std::max(c.supplyMin, output / 2 + c.headroom)));
        EXPECT_EQ(d["supplyMaxVolts"].get<float>(), static_cast<float>(c.supplyMax));
        const double vsat = supply - c.headroom;  // the rails, whatever the largest output
        EXPECT_DOUBLE_EQ(d["circuit"]["saturationVolts"], vsat);
        const ClosedForm form = closedForm(d, c.gbwHz, c.slew, vsat);
        EXPECT_NEAR(d["circuit"]["idealFrequencyHz"], form.idealHz, form.idealHz * 1e-12);
        EXPECT_NEAR(d["circuit"]["frequencyHz"], form.withEdgesHz, form.withEdgesHz * 1e-3);
    }
}

TEST(DesignWithPart, RefusesASupplyBeyondThePartsRangeWithStatus2) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {designArguments("bifet", "1000", "10", "25", {"--part", "TL071"}),
         "Supply voltage should not more then 20 volts."},
        {designArguments("bipolar", "100", "2", "5", {"--part", "MCP6001"}),
         "Supply voltage should not more then 3 volts."},
        {designArguments("bifet", "1000", "20", "10", {"--part", "LF411"}),
         "Supply voltage can not be less then 11.5 volts."},
    };
    for (const auto& c : cases) {
        const BinaryRun run = runBinary(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string(c.message) + "\n");
    }
}

TEST(DesignWithPart, WarnsWhereTheInputsLeaveTheCommonModeRange) {
    // At +-3 V the TL071's inputs would have to stay above +1 V: ground itself is outside.
    const BinaryRun outside =
        runBinary(designArguments("bifet", "1000", "2", "3", {"--part", "TL071"}));
    EXPECT_EQ(outside.status, 0);
    EXPECT_NE(outside.out.find("The TL071's inputs swing to -0.0746 V, within 4 V of the negative "
                               "rail (-3 V): it may reverse phase or switch early (common-mode "
                               "range unconfirmed).\n"),
              std::string::npos)
        << outside.out;
    // At +-15 V they stay 11 V inside it.
    const json inside = jsonOf(
        runBinary(designArguments("bifet", "1000", "10", "15", {"--part", "TL071", "--json"})));
    EXPECT_EQ(inside["warnings"], json::array());
}

TEST(DesignWithPart, SimulatesAClampedPartWithItsInputDiodes) {
    TemporaryDirectory folder;
    const std::filesystem::path netlist = folder.path() / "ne5534.cir";
    const json d = jsonOf(runBinary(designArguments(
        "bipolar", "1000", "20", "15",
        {"--part", "NE5534", "--simulate", "--json", "--netlist", netlist.string()})));
    std::ifstream file(netlist);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("D1 inn inp dclamp\nD2 inp inn dclamp\n"), std::string::npos) << text;
    EXPECT_NE(d["warnings"][0].get<std::string>().find("input diodes conduct"), std::string::npos);
    EXPECT_GT(d["simulation"]["frequencyHz"].get<double>(), 0);
    // The automatic part has no diodes.
    const BinaryRun automatic =
        runBinary(designArguments("bipolar", "1000", "20", "15", {"--netlist", "-"}));
    EXPECT_EQ(automatic.out.find("dclamp"), std::string::npos);
}

TEST(DesignWithPart, RefusesAnUnknownPartNamingTheNearest) {
    const BinaryRun run =
        runBinary(designArguments("bifet", "1000", "10", "15", {"--part", "TL07"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "astable: --part TL07: no such part in " ASTABLE_BUILD_PARTS_FILE
                       "; the nearest: TL071\n");
    EXPECT_EQ(run.out, "");
}

TEST(DesignWithPart, ShowsTheControlCharactersOfAnUnknownPartsNameEscaped) {
    const BinaryRun run = runBinary(
        designArguments("bifet", "1000", "10", "15", {"--part", "TL07\x1b]0;owned\x07\x1b[2J\n"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(
        run.err.starts_with("astable: --part TL07\\x1b]0;owned\\x07\\x1b[2J\\x0a: no such "
                            "part in " ASTABLE_BUILD_PARTS_FILE))
        << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
}

}  // namespace
}  // namespace astable
