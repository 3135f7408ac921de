// The results file as ngspice writes it, read back.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "circuit/netlist.h"
#include "circuit/simulation_results.h"
#include "support/designs.h"

namespace astable {
namespace {

using testing::roadOfOneDesignNetlist;

// One "name = value" line for each figure the parser needs. The failing cases below are made from
// this text by changing one part, so their search strings must match its digits exactly.
const std::string goodResults =
    "freq = 1.386203120343e+03\nduty = 4.999770000000e+01\nvpp = 1.000166000000e+01\n"
    "periods = 3.000000000000e+00\nstart = 1.266942000000e-03\n";

TEST(SimulationResults, ReadsTheLinesNgspicePrints) {
    // The netlist goes in with the text because the limits on the values come from its design.
    const auto result = parseSimulationResults(goodResults, roadOfOneDesignNetlist());
    ASSERT_TRUE(std::holds_alternative<SimulationResult>(result))
        << std::get<Failure>(result).message;
    const auto& r = std::get<SimulationResult>(result);
    // The decimals here are the same numbers as in the text, written shorter, so both must give
    // the same double and no tolerance is needed.
    EXPECT_EQ(r.frequencyHz, 1386.203120343);
    EXPECT_EQ(r.dutyPercent, 49.9977);
    EXPECT_EQ(r.outputVpp, 10.00166);
    EXPECT_EQ(r.periods, 3);
    EXPECT_EQ(r.startSeconds, 1.266942e-3);
}

// Works on its own copy and changes the first match only. The text must contain from: otherwise
// find gives npos and replace throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

TEST(SimulationResults, AMissingOrNonNumericValueIsAFailureNamingIt) {
    // A missing line and an empty value have different messages, and a number with a unit after it
    // is refused whole, not read up to the unit. "oscillation = none" has its own message although
    // freq is missing too. The frequency may lie within a factor of ten of 1385 Hz, 10 / 1385 s is
    // the 0.00722 limit for start, and 33 is 1.1 times the 30 V between the rails. 1e300 is a
    // whole number, so it is the range that refuses it.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "the simulation gave no freq"},
        {replaced(goodResults, "duty = 4.999770000000e+01\n", ""), "the simulation gave no duty"},
        {replaced(goodResults, "1.000166000000e+01", ""),
         "the simulation gave \"\" for vpp, not a number"},
        {replaced(goodResults, "1.386203120343e+03", "nan"),
         "the simulation gave \"nan\" for freq, not a number"},
        {replaced(goodResults, "1.386203120343e+03", "1.3862e+03Hz"),
         "the simulation gave \"1.3862e+03Hz\" for freq, not a number"},
        {replaced(goodResults, "4.999770000000e+01", "Error: measure"),
         "the simulation gave \"Error: measure\" for duty, not a number"},
        {replaced(goodResults, "3.000000000000e+00", "2.5"),
         "the simulation measured 2.5 periods, not a whole number of them"},
        {"oscillation = none\n", "the circuit does not oscillate in simulation"},
        // Values the circuit cannot give: 1385 Hz predicted, a 15 V supply.
        {replaced(goodResults, "1.386203120343e+03", "0"),
         "the simulation gave freq = 0, outside 138.5 to 1.385e+04"},
        {replaced(goodResults, "1.386203120343e+03", "-1386"),
         "the simulation gave freq = -1386, outside 138.5 to 1.385e+04"},
        {replaced(goodResults, "1.386203120343e+03", "1e308"),
         "the simulation gave freq = 1e+308, outside 138.5 to 1.385e+04"},
        {replaced(goodResults, "4.999770000000e+01", "-400"),
         "the simulation gave duty = -400, outside 0 to 100"},
        {replaced(goodResults, "1.000166000000e+01", "-28"),
         "the simulation gave vpp = -28, outside 0 to 33"},
        {replaced(goodResults, "3.000000000000e+00", "1e300"),
         "the simulation gave periods = 1e+300, outside 1 to 3"},
        {replaced(goodResults, "1.266942000000e-03", "-1"),
         "the simulation gave start = -1, outside 0 to 0.00722"},
    };
    for (const auto& c : cases) {
        const auto result = parseSimulationResults(c.text, roadOfOneDesignNetlist());
        // Stops at the first text that is wrongly accepted, since std::get<Failure> below would
        // throw on a result.
        ASSERT_TRUE(std::holds_alternative<Failure>(result)) << c.text;
        EXPECT_EQ(std::get<Failure>(result).message, c.message) << c.text;
        EXPECT_EQ(std::get<Failure>(result).status, exitStatus::simulationFailed);
    }
}

TEST(SimulationResults, FindsTheEngineVersion) {
    // The version is the word itself, with a plus sign kept and the text around it dropped. What
    // follows the hyphen must be a number, so "ngspice-users" gives nothing.
    EXPECT_EQ(ngspiceVersion("******\n** ngspice-39 : Circuit level simulation program\n"),
              "ngspice-39");
    EXPECT_EQ(ngspiceVersion("Circuit: * astable\nngspice-42+ done\n"), "ngspice-42+");
    EXPECT_EQ(ngspiceVersion("see ngspice-users\nno version here\n"), std::nullopt);
}

// --- The netlist under ngspice ------------------------------------------------------------

}  // namespace
}  // namespace astable
