// `astable design`, run as the real binary.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "circuit/netlist.h"
#include "circuit/simulation_results.h"
#include "cli/commands/command_list.h"
#include "os/png_writer.h"
#include "script/script_device.h"
#include "support/binary_run.h"
#include "support/designs.h"
#include "support/in_child.h"
#include "support/table_files.h"
#include "support/texts.h"
#include "support/tool_run.h"
#include "support/transcript_run.h"

namespace astable {
namespace {
namespace fs = std::filesystem;

using testing::BinaryRun;
using testing::designArguments;
using testing::fileText;
using testing::joinedLines;
using testing::jsonOf;
using testing::roadOfOneDesignArguments;
using testing::roadOfOneDesignPanel;
using testing::runBinary;
using testing::runTool;
using testing::TemporaryDirectory;
using testing::with;

TEST(DesignCommand, PrintsThePanelOfTheRoadOfOneDesign) {
    const BinaryRun run = runBinary(roadOfOneDesignArguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, joinedLines(roadOfOneDesignPanel) +
                           "As built 1.38 kHz (+38.5%); ideal op-amp 1.52 kHz.\n"
                           "Trim R1 to 6.8 KΩ: 978 Hz as built (-2.21%).\n"
                           "Output 28 V pk-pk, from -14 V to 14 V.\n"
                           "Not the 10 V pk-pk asked for: the output runs to the op-amp's "
                           "rails.\n");
}

// The E24 neighbours: R1 4750.0005 between 4700 and 5100, R2 337500 between 330000 and
// 360000, R3 12500 exactly between 12000 and 13000 (the lower value on a tie).
TEST(DesignCommand, PrintsEveryFieldAsJson) {
    const BinaryRun run = runBinary(with(roadOfOneDesignArguments, {"--json"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const nlohmann::ordered_json expected = {
        {"menuSelection", "1"},
        {"returnToMenu", ""},
        {"frequencyHz", 1000},
        {"amplifierPart", "NE531N"},
        {"maxOutputVpp", 42},
        {"outputVpp", 10},
        {"supplyVolts", 15},
        {"tolerancePercent", 5},
        {"capacitorFarads", 1e-06},
        {"r1Ohms", 4750.0005},
        {"r2Ohms", 337500},
        {"r3Ohms", 12500},
        {"r1Standard", 4700},
        {"r2Standard", 330000},
        {"r3Standard", 12000},
        {"r1BeyondTable", false},
        {"r2BeyondTable", false},
        {"r3BeyondTable", false},
        {"supplyMinVolts", 6},
        {"supplyMaxVolts", 22},
        {"table", "5RESARY.DAT"},
        {"panel", roadOfOneDesignPanel},
        {"warnings", {"Not the 10 V pk-pk asked for: the output runs to the op-amp's rails."}},
        {"format", "astable/1"},
    };
    nlohmann::ordered_json design = nlohmann::ordered_json::parse(run.out);
    design.erase("circuit");  // the circuit as built, below
    EXPECT_EQ(design, expected);
    // Each real in its shortest form, not the double of the single-precision value.
    EXPECT_NE(run.out.find("\"r1Ohms\": 4750.0005,\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"capacitorFarads\": 1e-06,\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"r2Standard\": 330000,\n"), std::string::npos) << run.out;
}

// The README's example runs at 1515.3 Hz with an ideal op-amp and near 1385 Hz with the
// NE531N's gain-bandwidth; the E24 values around the R1 that hits 1000 Hz are 6.2 K and 6.8 K.
TEST(DesignCommand, GivesTheCircuitAsBuiltInJson) {
    const BinaryRun run = runBinary(with(roadOfOneDesignArguments, {"--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::ordered_json design = nlohmann::ordered_json::parse(run.out);
    // After the members of the design, before the format.
    ASSERT_EQ(std::prev(design.end(), 2).value(), design["circuit"]);
    const nlohmann::ordered_json& circuit = design["circuit"];
    std::vector<std::string> members;
    for (const auto& [name, value] : circuit.items()) members.push_back(name);
    EXPECT_EQ(members, (std::vector<std::string>{
                           "beta", "saturationVolts", "saturationLowVolts", "idealFrequencyHz",
                           "frequencyHz", "errorPercent", "dutyPercent", "outputVpp",
                           "edgeDelaySeconds", "risingEdgeDelaySeconds", "fallingEdgeDelaySeconds",
                           "unroundedFrequencyHz", "regime", "loopGain", "oscillates", "trim"}));
    EXPECT_EQ(circuit["saturationLowVolts"], -14);
    EXPECT_EQ(circuit["regime"], "square");
    EXPECT_NEAR(
        circuit["loopGain"].get<double>() / (12.0 / 342 * 2 * 3.141592653589793 * 1e6 * 4.7e-3), 1,
        1e-7);
    EXPECT_EQ(circuit["oscillates"], true);
    EXPECT_NEAR(circuit["beta"].get<double>(), 12.0 / 342, 1e-15);
    EXPECT_NEAR(circuit["idealFrequencyHz"].get<double>(), 1515.3, 0.05);
    EXPECT_NEAR(circuit["frequencyHz"].get<double>(), 1385, 1385 * 0.01);
    EXPECT_NEAR(circuit["errorPercent"].get<double>(),
                circuit["frequencyHz"].get<double>() / 10 - 100, 1e-9);
    EXPECT_EQ(circuit["saturationVolts"], 14);
    EXPECT_EQ(circuit["outputVpp"], 28);
    EXPECT_EQ(circuit["dutyPercent"], 50);
    const nlohmann::ordered_json& trim = circuit["trim"];
    EXPECT_EQ(trim["below"]["r1Ohms"], 6200);
    EXPECT_EQ(trim["above"]["r1Ohms"], 6800);
    EXPECT_EQ(trim["r1Ohms"], 6800);
    EXPECT_EQ(trim["frequencyHz"], trim["above"]["frequencyHz"]);
    EXPECT_EQ(trim["beyondTable"], false);
    // Doubles in the shortest form that reads back to the same double.
    const std::string beta = nlohmann::json(circuit["beta"].get<double>()).dump();
    EXPECT_NE(run.out.find("\"beta\": " + beta + ",\n"), std::string::npos) << run.out;
}

// Bifet, 50 Hz, 2 V pk-pk, 9 V, the 10% table: C1 1 uF, R1 94999.99 to 100 K (82 K is
// farther), R2 1 megohm, R3 52631.578 to 56 K (47 K is farther).
// The record keeps singles, and the JSON shows them as such; the model, the circuit object and
// the netlist take each as its shortest decimal reads: a 15.1 V supply is 15.1 and not
// 15.100000381469727, so the NE531N's upper rail is 14.1 V.
TEST(DesignCommand, TakesEachStoredSingleAsItsShortestDecimalReads) {
    const std::vector<std::string> arguments =
        designArguments("bipolar", "1000", "10", "15.1", {"--tolerance", "5"});
    const BinaryRun run = runBinary(with(arguments, {"--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"supplyVolts\": 15.1,\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"saturationVolts\": 14.1,\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"saturationLowVolts\": -14.1,\n"), std::string::npos) << run.out;
    const BinaryRun netlist = runBinary(with(arguments, {"--netlist", "-"}));
    ASSERT_EQ(netlist.status, 0) << netlist.err;
    for (const char* line :
         {"* asked for: 1000 Hz, 10 V pk-pk output, 15.1 V supply, 5% resistors",
          "* exactly: R1 4700 ohms, C1 1e-06 F, R2 330000 ohms, R3 12000 ohms, supply 15.1 V",
          "R1 out inn 4.7k", "R2 out inp 330k", "R3 inp 0 12k", "VCC vcc 0 15.1",
          "VEE vee 0 -15.1"}) {
        EXPECT_NE(netlist.out.find(std::string("\n") + line + "\n"), std::string::npos)
            << line << "\n"
            << netlist.out;
    }
    EXPECT_NE(netlist.out.find("\nC1 inn 0 1u IC="), std::string::npos) << netlist.out;
}

TEST(DesignCommand, DesignsABifetCircuit) {
    const BinaryRun run =
        runBinary(with(designArguments("bifet", "50", "2", "9"), {"--tolerance", "10", "--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json design = nlohmann::json::parse(run.out);
    EXPECT_EQ(design["menuSelection"], "2");
    EXPECT_EQ(design["amplifierPart"], "LF351N");
    EXPECT_EQ(design["r1Ohms"].get<float>(), 94999.9921875f);
    EXPECT_EQ(design["r2Ohms"].get<float>(), 1e6f);
    EXPECT_EQ(design["r3Ohms"].get<float>(), 52631.578f);
    EXPECT_EQ(design["table"], "10RESARY.DAT");
    EXPECT_EQ(design["panel"],
              nlohmann::json::array({"R1       100 KΩ", "R2       1 MΩ", "R3       56 KΩ",
                                     "C1       1 uf", "IC1      LF351N", "Freq     50 Hz",
                                     "Vdd/ss  +- 9 Vdc", "Vout     2 Vpk-pk"}));
    EXPECT_NE(run.out.find("\"r1Ohms\": 94999.99,\n"), std::string::npos) << run.out;
    // 52631.58 is enough to read back the single 52631.578125.
    EXPECT_NE(run.out.find("\"r3Ohms\": 52631.58,\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"r1Standard\": 1e+05,\n"), std::string::npos) << run.out;
}

// A design its op-amp runs more than 20% slow says so, in its lines and in its JSON warnings
// alike, naming the part of the installed library that is not too slow.
TEST(DesignCommand, SaysWhenItsOpAmpIsTooSlowAndNamesOneThatIsNot) {
    const std::string line = "LF351N is too slow for 20 kHz; the OPA1611 is not.";
    const BinaryRun text = runBinary(designArguments("bifet", "20000", "5", "15"));
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\n" + line + "\n"), std::string::npos) << text.out;
    const nlohmann::json design =
        jsonOf(runBinary(designArguments("bifet", "20000", "5", "15", {"--json"})));
    const std::string swing = "Not the 5 V pk-pk asked for: the output runs to the op-amp's rails.";
    EXPECT_EQ(design["warnings"], nlohmann::json::array({swing, line}));
    const BinaryRun fast = runBinary(designArguments("bifet", "1000", "5", "15"));
    EXPECT_EQ(fast.out.find("too slow"), std::string::npos) << fast.out;
}

struct RefusalCase {
    std::vector<std::string> arguments;
    const char* step;
    const char* message;
    std::string warning = "";  // on stderr before the message: text the number rule ignores
};

// The first refusal, in the dialogue's order: a bad output or supply does not matter while the
// frequency is refused.
TEST(DesignCommand, EndsAtTheFirstRefusalWithStatus2) {
    const RefusalCase cases[] = {
        {designArguments("bipolar", "-1", "0", "0"), "frequency", "Frequency must be positive."},
        {designArguments("bipolar", "0", "10", "15"), "frequency",
         "Frequeny must be greater then zero."},
        {designArguments("bipolar", "4e7", "10", "15"), "frequency",
         "Frequency out of design range, use FET design."},
        {designArguments("bifet", "1.2e8", "10", "15"), "frequency",
         "Frequency out of design range."},
        {designArguments("bipolar", "1000", ".19", "0"), "output",
         "Must be a positive and greater then .19"},
        {designArguments("bipolar", "1000", ".5", "15"), "output",
         "Bipolar design needs more than .5 volts pk-pk."},
        {designArguments("bipolar", "1000", "43", "15"), "output",
         "Operating frequency limits output to 42 volts"},
        {designArguments("bipolar", "1000", "10", "-1"), "supply",
         "You must enter a positive value."},
        {designArguments("bipolar", "1000", "10", "5.9"), "supply",
         "Supply voltage can not be less then 6 volts."},
        {designArguments("bifet", "1000", "10", "18.5"), "supply",
         "Supply voltage should not more then 18 volts."},
    };
    for (const RefusalCase& c : cases) {
        const BinaryRun plain = runBinary(c.arguments);
        EXPECT_EQ(plain.status, 2) << c.message;
        EXPECT_EQ(plain.err, c.warning + c.message + "\n");
        EXPECT_EQ(plain.out, "");
        const BinaryRun json = runBinary(with(c.arguments, {"--json"}));
        EXPECT_EQ(json.status, 2) << c.message;
        EXPECT_EQ(json.err, c.warning);
        EXPECT_EQ(nlohmann::ordered_json::parse(json.out),
                  (nlohmann::ordered_json{
                      {"refused", c.step}, {"message", c.message}, {"format", "astable/1"}}));
    }
}

TEST(DesignCommand, ChoosesTheTableByExactTolerance) {
    struct Case {
        std::vector<std::string> tolerance;
        const char* table;
        float r1;
        float r2;
        float r3;
    };
    const Case cases[] = {
        {{}, "1RESARY.DAT", 4750, 340000, 12400},
        {{"--tolerance", "1"}, "1RESARY.DAT", 4750, 340000, 12400},
        {{"--tolerance", "5"}, "5RESARY.DAT", 4700, 330000, 12000},
        {{"--tolerance=5%"}, "5RESARY.DAT", 4700, 330000, 12000},
        {{"--tolerance", "10"}, "10RESARY.DAT", 4700, 330000, 12000},
    };
    for (const Case& c : cases) {
        const BinaryRun run = runBinary(
            with(with(designArguments("bipolar", "1000", "10", "15"), c.tolerance), {"--json"}));
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json design = nlohmann::json::parse(run.out);
        EXPECT_EQ(design["table"], c.table);
        EXPECT_EQ(design["r1Standard"].get<float>(), c.r1) << c.table;
        EXPECT_EQ(design["r2Standard"].get<float>(), c.r2) << c.table;
        EXPECT_EQ(design["r3Standard"].get<float>(), c.r3) << c.table;
    }
}

// The JSON warns of an output swing other than the one asked for as the text does: the 28 V
// rail to rail is 10 V asked for, within 10% of 27 V.
TEST(DesignCommand, WarnsOfTheSwingInItsJsonAsInItsText) {
    for (const char* output : {"10", "27"}) {
        const std::vector<std::string> arguments = designArguments("bipolar", "1000", output, "15");
        const BinaryRun text = runBinary(arguments);
        const BinaryRun json = runBinary(with(arguments, {"--json"}));
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_NE(text.out.find("Output 28 V pk-pk, from -14 V to 14 V.\n"), std::string::npos);
        const std::string warning = std::string("Not the ") + output + " V pk-pk asked for";
        const nlohmann::json warnings = nlohmann::json::parse(json.out)["warnings"];
        const bool inText = text.out.find(warning) != std::string::npos;
        EXPECT_EQ(inText, std::string(output) == "10") << text.out;
        EXPECT_EQ(warnings.dump().find(warning) != std::string::npos, inText) << warnings;
    }
}

// 1e-45 Hz is accepted (above zero); half its period is beyond single precision, so R1 is
// infinite and rounds to the 1% table's last value, which the warning names.
TEST(DesignCommand, WritesAnInfiniteValueAsInfAndTheFlagLines) {
    const std::vector<std::string> arguments = designArguments("bipolar", "1e-45", "10", "15");
    const BinaryRun json = runBinary(with(arguments, {"--json"}));
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json design = nlohmann::json::parse(json.out);
    EXPECT_EQ(design["r1Ohms"], "inf");
    EXPECT_EQ(design["r1Standard"].get<double>(), 22100000);
    EXPECT_EQ(design["r1BeyondTable"], true);
    const std::string flag = "R1 is beyond the 1% table: its end value is shown.";
    const std::string swing =
        "Not the 10 V pk-pk asked for: the output runs to the op-amp's rails.";
    EXPECT_EQ(design["warnings"], nlohmann::json::array({flag, swing}));
    const BinaryRun plain = runBinary(arguments);
    EXPECT_EQ(plain.status, 0);
    EXPECT_TRUE(plain.out.starts_with("R1       2.21E+07 Ω\n")) << plain.out;
    EXPECT_NE(plain.out.find("Vout     10 Vpk-pk\n" + flag + "\nAs built "), std::string::npos)
        << plain.out;
}

TEST(DesignCommand, NamesTheOptionOfBadArgumentsWithStatus1) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"design"}, "design needs bipolar or bifet"},
        {{"design", "--frequency", "1000", "--output", "10", "--supply", "15"},
         "design needs bipolar or bifet"},
        {{"design", "mosfet"}, "unknown design mosfet: use bipolar or bifet"},
        {{"design", "bipolar", "bifet"},
         "design takes one design, bipolar or bifet, not also bifet"},
        {{"design", "bipolar", "--output", "10", "--supply", "15"}, "design needs --frequency HZ"},
        {{"design", "bipolar", "--frequency", "1000", "--supply", "15"},
         "design needs --output VPP"},
        {{"design", "bipolar", "--frequency", "1000", "--output", "10"},
         "design needs --supply VOLTS"},
        {{"design", "bipolar", "--frequency"}, "--frequency needs a value"},
        {{"design", "bipolar", "--frequency", "--output", "10", "--supply", "15"},
         "--frequency needs a value"},
        {with(roadOfOneDesignArguments, {"--tolerance", "10"}), "--tolerance is given twice"},
        {with(roadOfOneDesignArguments, {"--colour"}), "unknown design option --colour"},
        {with(roadOfOneDesignArguments, {"--json", "--json"}), "--json is given twice"},
        {with(roadOfOneDesignArguments, {"--png", ""}), "--png needs a path, not an empty one"},
        {with(roadOfOneDesignArguments, {"--tables", ""}),
         "--tables needs a path, not an empty one"},
        {with(roadOfOneDesignArguments, {"--tables", "/etc/passwd"}),
         "--tables /etc/passwd is not a folder"},
    };
    for (const auto& [arguments, reason] : cases) {
        const BinaryRun run = runBinary(arguments);
        EXPECT_EQ(run.status, 1) << reason;
        EXPECT_EQ(run.err, "astable: " + std::string(reason) + "\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(DesignCommand, GivesTheReasonATableCannotBeUsedWithStatus1) {
    TemporaryDirectory tables;
    tables.write("5RESARY.DAT", testing::tableBytes({1000, 900}));
    const BinaryRun run =
        runBinary(with(roadOfOneDesignArguments, {"--tables", tables.path().string()}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "astable: cannot use the 5% resistor table " +
                           (tables.path() / "5RESARY.DAT").string() +
                           ": values are not ascending at value 2\n");
    EXPECT_EQ(run.out, "");
    const BinaryRun missing =
        runBinary(with(roadOfOneDesignArguments, {"--tables", "/nonexistent"}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "astable: cannot use the 5% resistor table /nonexistent/5RESARY.DAT: file not "
              "found\n");
}

TEST(DesignCommand, ReadsTheTablesFromTablesDir) {
    TemporaryDirectory tables;
    tables.write("5RESARY.DAT", testing::tableBytes({1000, 5000, 1e7}));
    const BinaryRun run =
        runBinary(with(roadOfOneDesignArguments, {"--json", "--tables", tables.path().string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json design = nlohmann::json::parse(run.out);
    EXPECT_EQ(design["r1Standard"].get<double>(), 5000);
    EXPECT_EQ(design["r2Standard"].get<double>(), 5000);
    EXPECT_EQ(design["r3Standard"].get<double>(), 5000);
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The last result screen of a whole program run of `lines`, at its final prompt.
Screen lastResultScreen(const std::vector<std::string>& lines) {
    std::stringstream script;
    for (const std::string& line : lines) script << line << '\n';
    std::vector<Screen> screens;
    std::ostringstream transcript;
    runScriptSession(script, transcript, testing::buildTablesDir(), [&](const Screen& screen) {
        screens.push_back(screen);
        return std::string();
    });
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (it->mode == 12) return *it;
    }
    ADD_FAILURE() << "no result screen in the run";
    return {};
}

TEST(DesignCommand, WritesTheResultScreenOfTheProgramAsPng) {
    TemporaryDirectory folder;
    const std::filesystem::path picture = folder.path() / "result.png";
    const BinaryRun run = runBinary(with(roadOfOneDesignArguments, {"--png", picture.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("R1       4.7 KΩ\n"));
    const Screen interactive = lastResultScreen({"", "1", "1000", "10", "15", "5", "", "3"});
    EXPECT_EQ(fileBytes(picture), encodePng(interactive));

    // A flagged design's picture carries its flag lines.
    const std::filesystem::path flagged = folder.path() / "flagged.png";
    ASSERT_EQ(runBinary(with(designArguments("bipolar", "1000", ".5001", "15"),
                             {"--png", flagged.string()}))
                  .status,
              0);
    const Screen interactiveFlagged =
        lastResultScreen({"", "1", "1000", ".5001", "15", "", "", "3"});
    EXPECT_EQ(interactiveFlagged.cell(24, 26).character, 'R');
    EXPECT_EQ(interactiveFlagged.cell(24, 26).foreground, 12);
    EXPECT_EQ(fileBytes(flagged), encodePng(interactiveFlagged));
}

TEST(DesignCommand, SaysWhenThePictureCannotBeWritten) {
    const BinaryRun run =
        runBinary(with(roadOfOneDesignArguments, {"--png", "/nonexistent/result.png"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "astable: cannot write /nonexistent/result.png: No such file or directory\n");
    EXPECT_EQ(run.out, "");
}

TEST(NetlistOption, RunsUnchangedUnderNgspiceAtTheModelsFrequency) {
    const BinaryRun netlist = runBinary(with(roadOfOneDesignArguments, {"--netlist", "-"}));
    ASSERT_EQ(netlist.status, 0) << netlist.err;
    EXPECT_EQ(netlist.err, "");
    const double model =
        jsonOf(runBinary(with(roadOfOneDesignArguments, {"--json"})))["circuit"]["frequencyHz"];

    const auto run = runTool("ngspice", {"-n", "-b", "astable.cir"}, {{"astable.cir", netlist.out}},
                             {"results.txt"});
    ASSERT_EQ(run.status, 0) << "ngspice (Debian package ngspice) failed:\n" << run.err << run.out;
    ASSERT_TRUE(run.files.count("results.txt")) << run.out;
    NetlistInputs circuit{};
    circuit.facts.supplyVolts = 15;
    circuit.predictedPeriodSeconds = 1 / model;
    const auto measured = parseSimulationResults(run.files.at("results.txt"), circuit);
    ASSERT_TRUE(std::holds_alternative<SimulationResult>(measured))
        << std::get<Failure>(measured).message;
    EXPECT_NEAR(std::get<SimulationResult>(measured).frequencyHz, model, model * 0.02);
}

TEST(SimulationOptions, RefusesWhatCannotWorkWithStatus1) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--plot", "w.pdf"},
         "--plot w.pdf: the file must end in .svg or .png (or be - for this terminal)"},
        {{"--netlist", "-", "--json"},
         "--netlist - and --json cannot both write to standard output"},
        {{"--netlist", "-", "--simulate"},
         "--netlist - and --simulate cannot both write to standard output"},
        {{"--json", "--plot", "-"}, "--json and --plot - cannot both write to standard output"},
        {{"--sim-timeout", "0"}, "--sim-timeout needs a number of seconds above 0, not \"0\""},
        {{"--sim-timeout", "-1"}, "--sim-timeout needs a number of seconds above 0, not \"-1\""},
        {{"--sim-timeout", "abc"}, "--sim-timeout needs a number of seconds above 0, not \"abc\""},
        {{"--sim-timeout", "1e10"}, "--sim-timeout is at most 86400 seconds (a day), not \"1e10\""},
    };
    for (const auto& [options, reason] : cases) {
        const BinaryRun run = runBinary(with(roadOfOneDesignArguments, options));
        EXPECT_EQ(run.status, 1) << reason;
        EXPECT_EQ(run.err, "astable: " + reason + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// Runs as nobody when root, for whom a read-only folder would be no obstacle, the program
// copied where the user nobody can reach it.
TEST(NetlistOption, AnUnwritablePathIsStatus1WithTheReasonAndTheOldFileWhole) {
    const testing::ProgramCopy copy;
    TemporaryDirectory folder;
    const fs::path old = folder.write("old.cir", "* the old netlist\n");
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    fs::permissions(old, fs::perms::all);
    const std::string outcome = testing::inChild([&] {
        if (!testing::dropRoot()) return std::string("cannot give up root");
        const BinaryRun run = runBinary(with(roadOfOneDesignArguments, {"--netlist", old.string()}),
                                        "/dev/null", copy.program());
        return std::to_string(run.status) + " " + run.err + run.out;
    });
    EXPECT_EQ(outcome, "1 astable: cannot write " + old.string() + ": Permission denied\n");
    EXPECT_EQ(fileText(old), "* the old netlist\n");
}

}  // namespace
}  // namespace astable
