// The netlist as text, and run under the real ngspice against the as-built model.

#include "circuit/netlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <numbers>
#include <optional>

#include "circuit/circuit_model.h"
#include "circuit/simulation_results.h"
#include "circuit/waveform.h"
#include "common/decimal.h"
#include "support/designs.h"
#include "support/parts.h"
#include "support/texts.h"
#include "support/tool_run.h"

namespace astable {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using testing::linesOf;
using testing::roadOfOneDesignNetlist;

PartFigures part(std::string_view name) { return figuresOfPart(name).value(); }

// The values of a simulated design, and its saturation on symmetric rails.
struct DesignValues {
    CircuitValues circuit;
    double vsatVolts;
};

// The model's as-built period for the design: the supply its headroom above the saturation
// asked for.
double predictedPeriod(const DesignValues& design, const PartFigures& part) {
    return 1 /
           asBuiltFrequencyHz(design.circuit, {part, design.vsatVolts + part.headroomHighVolts});
}

// The netlist of `in`, whose file names are plain.
std::string netlistText(const NetlistInputs& in) {
    const Result<std::string> netlist = spiceNetlist(in);
    if (const Failure* failure = failureOf(netlist)) {
        ADD_FAILURE() << failure->message;
        return "";
    }
    return std::get<std::string>(netlist);
}

bool hasLine(const std::string& text, const std::string& line) {
    const auto lines = linesOf(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool hasLineStarting(const std::string& text, const std::string& start) {
    const auto lines = linesOf(text);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(start); });
}

TEST(Netlist, WiresTheExampleAsTheSchematicShowsIt) {
    const std::string netlist = netlistText(roadOfOneDesignNetlist());
    EXPECT_EQ(linesOf(netlist).front(),
              "* astable 0.1.0: op-amp astable multivibrator, bipolar design")
        << netlist;
    for (const char* line :
         {"* asked for: 1000 Hz, 10 V pk-pk output, 15 V supply, 5% resistors",
          "* exactly: R1 4700 ohms, C1 1e-06 F, R2 330000 ohms, R3 12000 ohms, supply 15 V",
          "R1 out inn 4.7k",
          "C1 inn 0 1u IC=0.49122807017543857",
          "R2 out inp 330k",
          "R3 inp 0 12k",
          "VCC vcc 0 15",
          "VEE vee 0 -15",
          "* part NE531N: GBW 1e+06 Hz, slew rate 3.5e+07 V/s, output -14 V to 14 V",
          "* NE531N on the pins of its package: 2 -IN, 3 +IN, 4 V-, 6 OUT, 7 V+",
          ".subckt opamp inn inp vneg out vpos",
          "X1 inp inn out oa params: GBW=1e+06 SR=3.5e+07 VH=14 VL=-14",
          ".ends opamp",
          "XIC1 inn inp vee out vcc opamp",
          ".options method=gear",
          ".meas tran t1 WHEN v(out)=0 RISE=3",
          ".meas tran t2 WHEN v(out)=0 RISE=6",
          ".meas tran tf WHEN v(out)=0 FALL=3",
          "quit 0",
          ".end"}) {
        EXPECT_TRUE(hasLine(netlist, line)) << "no line \"" << line << "\" in\n" << netlist;
    }
    EXPECT_EQ(netlist.find("wrdata"), std::string::npos) << "waveform written unasked";
    // Other SPICE programs spell the hierarchy inside a subcircuit their own way.
    EXPECT_EQ(netlist.find(".ic"), std::string::npos) << netlist;
}

// The lines that are not comments.
std::vector<std::string> linesReadOf(const std::string& netlist) {
    std::vector<std::string> read;
    for (const std::string& line : linesOf(netlist)) {
        if (!line.starts_with("*")) read.push_back(line);
    }
    return read;
}

TEST(Netlist, KeepsThePartsNameInCommentsThatItCannotEnd) {
    // A library entry's name made to close its comment, run a shell command from a control
    // block and shadow the subcircuit.
    const std::string name =
        "TL072 2 3 4 6 7\n.control\nshell touch pwned_ngspice\n.endc\n"
        ".subckt 7 a b c d e f g h i j\nXQ a b c d e TL072\n.ends 7\n*";
    NetlistInputs in = roadOfOneDesignNetlist();
    in.part.name = name;
    in.pins = name;
    const std::string netlist = netlistText(in);
    EXPECT_EQ(linesReadOf(netlist), linesReadOf(netlistText(roadOfOneDesignNetlist()))) << netlist;
    EXPECT_EQ(linesOf(netlist).size(), linesOf(netlistText(roadOfOneDesignNetlist())).size())
        << netlist;
    EXPECT_TRUE(hasLine(netlist,
                        "* part TL072 2 3 4 6 7\\x0a.control\\x0ashell touch pwned_ngspice\\x0a"
                        ".endc\\x0a.subckt 7 a b c d e f g h i j\\x0aXQ a b c d e TL072\\x0a.ends "
                        "7\\x0a*: GBW 1e+06 Hz, slew rate 3.5e+07 V/s, output -14 V to 14 V"))
        << netlist;
    const auto run = testing::runTool("ngspice", {"-n", "-b", "astable.cir"},
                                      {{"astable.cir", netlist}}, {"results.txt", "pwned_ngspice"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.files.count("results.txt"), 1u) << run.out << run.err;
    EXPECT_EQ(run.files.count("pwned_ngspice"), 0u) << "ngspice ran the name's shell command";
}

// A quote means nothing in a comment, and a control character is shown by its code: the
// netlist keeps its lines whatever the name holds.
TEST(Netlist, ShowsTheControlCharactersOfThePartsNameInItsComments) {
    NetlistInputs in = roadOfOneDesignNetlist();
    in.part.name = "O'Neil\x1b]0;x\x07\r";
    const std::string netlist = netlistText(in);
    EXPECT_EQ(linesReadOf(netlist), linesReadOf(netlistText(roadOfOneDesignNetlist()))) << netlist;
    EXPECT_EQ(linesOf(netlist).size(), linesOf(netlistText(roadOfOneDesignNetlist())).size());
    EXPECT_NE(netlist.find("* part O'Neil\\x1b]0;x\\x07\\x0d: GBW"), std::string::npos) << netlist;
    EXPECT_EQ(netlist.find('\x1b'), std::string::npos);
    EXPECT_EQ(netlist.find('\r'), std::string::npos);
}

TEST(Netlist, NamesThePinsOfTheOpAmpThePartUses) {
    NetlistInputs in = roadOfOneDesignNetlist();
    in.part.name = "LM358";
    in.pins = "1 OUT, 2 -IN, 3 +IN, 4 V-, 8 V+ (section A)";
    EXPECT_TRUE(hasLine(netlistText(in),
                        "* LM358 on the pins of its package: 1 OUT, 2 -IN, 3 +IN, 4 V-, 8 V+ "
                        "(section A)"))
        << netlistText(in);
}

TEST(Netlist, ExchangedInputsPutC1OnTheNonInvertingPin) {
    NetlistInputs in = roadOfOneDesignNetlist();
    in.inputsExchanged = true;
    EXPECT_TRUE(hasLine(netlistText(in), "XIC1 inp inn vee out vcc opamp"));
}

TEST(Netlist, WritesTheWaveformOnlyWhenAskedAndRefusesNamesThatNeedQuoting) {
    NetlistInputs in = roadOfOneDesignNetlist();
    in.waveformFile = "wave.txt";
    EXPECT_TRUE(hasLine(netlistText(in), "wrdata wave.txt v(out) v(inn)"));
    for (const char* name : {"", "a b.txt", "../x", "r;quit", "out>x"}) {
        in.resultsFile = name;
        const Result<std::string> netlist = spiceNetlist(in);
        ASSERT_TRUE(failureOf(netlist)) << name;
        EXPECT_EQ(failureOf(netlist)->message,
                  "not a plain file name: \"" + std::string(name) + "\"");
        EXPECT_EQ(failureOf(netlist)->status, 1) << name;
    }
}

std::string lineStartingWith(const std::string& netlist, const std::string& prefix) {
    for (const std::string& line : linesOf(netlist)) {
        if (line.rfind(prefix, 0) == 0) return line;
    }
    ADD_FAILURE() << "no line " << prefix << " in\n" << netlist;
    return prefix;
}

// The token after `prefix` on the netlist's line that starts with it, read as a C++ double.
double valueOnLine(const std::string& netlist, const std::string& prefix) {
    const std::string rest = lineStartingWith(netlist, prefix).substr(prefix.size());
    const std::string token = rest.substr(0, rest.find(' '));
    double value = 0;
    const auto end = std::from_chars(token.data(), token.data() + token.size(), value);
    EXPECT_EQ(end.ptr, token.data() + token.size()) << token;
    return value;
}

const std::vector<double> awkwardValues = {
    4700, 1e-6, 1.0 / 3 * 1e-6, 2.2e-9, 1e6, 1.0000000000000002e5, 0.1 + 0.2, 12345.678e-12};

// Every digit of the shortest decimal, in engineering form with SPICE's Meg for mega, and the
// value exactly in the comment above.
TEST(Netlist, WritesValuesInEngineeringFormAndExactlyInAComment) {
    const struct {
        double value;
        const char* written;
    } cases[] = {
        {4700, "4.7k"},
        {1e-6, "1u"},
        {1.0 / 3 * 1e-6, "333.3333333333333n"},
        {2.2e-9, "2.2n"},
        {1e6, "1Meg"},
        {1.0000000000000002e5, "100.00000000000001k"},
        {12345.678e-12, "12.345678n"},
    };
    NetlistInputs in = roadOfOneDesignNetlist();
    for (const auto& c : cases) {
        in.r1Ohms = c.value;
        in.c1Farads = c.value;
        const std::string netlist = netlistText(in);
        EXPECT_EQ(lineStartingWith(netlist, "R1 out inn "), "R1 out inn " + std::string(c.written));
        EXPECT_TRUE(lineStartingWith(netlist, "C1 inn 0 ")
                        .starts_with("C1 inn 0 " + std::string(c.written) + " IC="));
        EXPECT_EQ(valueOnLine(netlist, "* exactly: R1 "), c.value);
        EXPECT_EQ(valueOnLine(netlist, "* exactly: R1 " + shortestDecimal(c.value) + " ohms, C1 "),
                  c.value);
    }
}

// A step of a two-thousandth of the period, and at most a quarter of 1 / (beta 2 pi GBW), the
// edge's own time constant: 1.1318 us for the example's beta of 0.0351 on 1 MHz.
TEST(Netlist, RunsEightPredictedPeriodsInStepsTheEdgesNeed) {
    NetlistInputs in = roadOfOneDesignNetlist();
    in.predictedPeriodSeconds = 1e-3;
    EXPECT_TRUE(hasLine(netlistText(in), ".tran 5e-07 0.008 0 5e-07 uic")) << netlistText(in);
    in.predictedPeriodSeconds = 1e-2;
    const double edge = 0.25 / (12000.0 / 342000 * 2 * std::numbers::pi * 1e6);
    EXPECT_DOUBLE_EQ(maximumStepSeconds(in), edge);
    EXPECT_EQ(valueOnLine(netlistText(in), ".tran "), edge);
}

std::string ngspiceHint(const testing::ToolRun& run) {
    return "ngspice failed (status " + std::to_string(run.status) +
           "; it comes with the Debian package ngspice):\n" + run.err + run.out;
}

TEST(NetlistInNgspice, ReadsEveryValueAsTheSameNumber) {
    NetlistInputs in = roadOfOneDesignNetlist();
    for (double value : awkwardValues) {
        in.r1Ohms = value;
        const std::string line = lineStartingWith(netlistText(in), "R1 out inn ");
        const std::string probe = "* probe\n" + line +
                                  "\nR0 out 0 1\n.control\nset numdgt=15\n"
                                  "op\nprint @r1[resistance] > r.txt\nquit 0\n.endc\n.end\n";
        const auto run = testing::runTool("ngspice", {"-n", "-b", "probe.cir"},
                                          {{"probe.cir", probe}}, {"r.txt"});
        ASSERT_EQ(run.status, 0) << ngspiceHint(run);
        const std::string text = run.files.count("r.txt") ? run.files.at("r.txt") : "";
        const auto equals = text.find('=');
        ASSERT_NE(equals, std::string::npos) << text << run.out;
        EXPECT_NEAR(std::stod(text.substr(equals + 1)), value, value * 1e-13) << line;
    }
}

// --- The results file ---------------------------------------------------------------------

struct Simulated {
    Result<SimulationResult> result;
    std::optional<std::string> engine;
    std::string waveformText;
};

Simulated simulate(NetlistInputs in) {
    in.resultsFile = "results.txt";
    in.waveformFile = "wave.txt";
    const auto run =
        testing::runTool("ngspice", {"-n", "-b", "astable.cir"}, {{"astable.cir", netlistText(in)}},
                         {"results.txt", "wave.txt"});
    EXPECT_EQ(run.status, 0) << ngspiceHint(run);
    const auto file = [&](const std::string& name) {
        return run.files.count(name) ? run.files.at(name) : std::string();
    };
    return {parseSimulationResults(file("results.txt"), in), ngspiceVersion(run.out),
            file("wave.txt")};
}

// The measured result, or none with the failure reported.
std::optional<SimulationResult> measured(const Simulated& simulated) {
    if (const auto* failure = std::get_if<Failure>(&simulated.result)) {
        ADD_FAILURE() << failure->message;
        return std::nullopt;
    }
    return std::get<SimulationResult>(simulated.result);
}

TEST(NetlistInNgspice, TheExampleRunsAtTheAsBuiltFrequency) {
    const auto in = roadOfOneDesignNetlist();
    const double predicted = 1 / predictedPeriod({{4700, 330000, 12000, 1e-6}, 14}, in.part);
    EXPECT_NEAR(predicted, 1385, 1385 * 0.01);
    const Simulated simulated = simulate(in);
    const auto result = measured(simulated);
    ASSERT_TRUE(result.has_value());
    const SimulationResult& r = *result;
    EXPECT_NEAR(r.frequencyHz, 1385, 1385 * 0.02);
    EXPECT_NEAR(r.dutyPercent, 50, 0.5);
    EXPECT_NEAR(r.outputVpp, 28, 0.05);
    EXPECT_EQ(r.periods, measuredPeriods);
    ASSERT_TRUE(simulated.engine.has_value());
    EXPECT_EQ(simulated.engine->rfind("ngspice-", 0), 0u) << *simulated.engine;

    // The waveform over the measured periods swings between the rails and crosses the
    // thresholds +-beta*Vsat = +-0.491 V.
    const auto waveform = parseWaveform(simulated.waveformText);
    ASSERT_TRUE(std::holds_alternative<Waveform>(waveform)) << std::get<Failure>(waveform).message;
    const Waveform window =
        waveformWindow(std::get<Waveform>(waveform), r.startSeconds, 3 / r.frequencyHz);
    ASSERT_GT(window.size(), 1000u);
    double lowest = 1e9, highest = -1e9, lowestC = 1e9, highestC = -1e9;
    for (const WaveformPoint& p : window) {
        lowest = std::min(lowest, p.outputVolts);
        highest = std::max(highest, p.outputVolts);
        lowestC = std::min(lowestC, p.capacitorVolts);
        highestC = std::max(highestC, p.capacitorVolts);
    }
    EXPECT_NEAR(lowest, -14, 0.05);
    EXPECT_NEAR(highest, 14, 0.05);
    EXPECT_GT(highestC, 0.491);
    EXPECT_LT(lowestC, -0.491);
}

TEST(NetlistInNgspice, DesignsOverThePartsAndDecadesRunAtTheAsBuiltFrequency) {
    const struct {
        const char* part;
        DesignValues values;
    } cases[] = {
        {"NE531N", {{4700, 330000, 12000, 1e-6}, 5}},     // the bipolar example, 1.4 kHz
        {"NE531N", {{47000, 330000, 12000, 1e-6}, 5}},    // a decade slower
        {"NE531N", {{10000, 22000, 10000, 10e-9}, 7}},    // beta 0.31, 6.7 kHz
        {"LF351N", {{249000, 1e6, 10200, 100e-9}, 5}},    // the bifet example, 994 Hz
        {"LF351N", {{100000, 47000, 22000, 1e-9}, 4.5}},  // beta 0.32, 7.8 kHz
        {"OP-42FZ", {{10000, 10000, 10000, 10e-9}, 5}},   // beta 0.5, 4.5 kHz
        {"OP-42FZ", {{1e6, 220000, 10000, 1e-6}, 12.5}},  // beta 0.04, 5.7 Hz
    };
    for (const auto& c : cases) {
        NetlistInputs in = roadOfOneDesignNetlist();
        in.part = part(c.part);
        in.r1Ohms = c.values.circuit.r1Ohms;
        in.r2Ohms = c.values.circuit.r2Ohms;
        in.r3Ohms = c.values.circuit.r3Ohms;
        in.c1Farads = c.values.circuit.c1Farads;
        in.vsatHighVolts = c.values.vsatVolts;
        in.vsatLowVolts = -c.values.vsatVolts;
        in.predictedPeriodSeconds = predictedPeriod(c.values, in.part);
        const double predicted = 1 / in.predictedPeriodSeconds;
        const auto result = measured(simulate(in));
        ASSERT_TRUE(result.has_value()) << c.part << " R1 " << c.values.circuit.r1Ohms;
        const SimulationResult& r = *result;
        EXPECT_NEAR(r.frequencyHz, predicted, predicted * 0.02)
            << c.part << " R1 " << c.values.circuit.r1Ohms << " C1 " << c.values.circuit.c1Farads;
        EXPECT_NEAR(r.outputVpp, 2 * c.values.vsatVolts, 0.02 * c.values.vsatVolts) << c.part;
    }
}

// The run has converged: halving its largest step moves the measured frequency by at most
// 0.05%, from edges that take a tenth of the period to those that take most of it.
TEST(NetlistInNgspice, HalvingTheStepMovesTheFrequencyByAtMostAFiftiethOfAPercent) {
    for (const testing::PartDesign& c : testing::designsAcrossThePartsAndDecades()) {
        NetlistInputs in = roadOfOneDesignNetlist();
        in.part = c.part;
        setTimingParts(in, c.values);
        in.vsatHighVolts = 15 - c.part.headroomHighVolts;
        in.vsatLowVolts = c.part.headroomLowVolts - 15;
        in.predictedPeriodSeconds = 1 / asBuiltFrequencyHz(c.values, {c.part, 15});
        const auto full = measured(simulate(in));
        in.stepShare = 0.5;
        const auto half = measured(simulate(in));
        ASSERT_TRUE(full && half) << c.what;
        EXPECT_NEAR(half->frequencyHz / full->frequencyHz, 1, 5e-4)
            << c.what << ": " << full->frequencyHz << " Hz, at half the step " << half->frequencyHz;
    }
}

TEST(NetlistInNgspice, ExchangedInputsLatchAndDoNotOscillate) {
    NetlistInputs in = roadOfOneDesignNetlist();
    in.inputsExchanged = true;
    const Simulated simulated = simulate(in);
    ASSERT_TRUE(std::holds_alternative<Failure>(simulated.result));
    EXPECT_EQ(std::get<Failure>(simulated.result).message,
              "the circuit does not oscillate in simulation");
}

// The netlist of `values` under `conditions`, run for the model's period.
NetlistInputs netlistUnder(const CircuitValues& values, const OperatingConditions& conditions) {
    NetlistInputs in{};
    in.facts = {"0.1.0", "bipolar", 1000, 0, conditions.supplyVolts, 1};
    setTimingParts(in, values);
    in.part = conditions.part;
    in.singleSupply = conditions.singleSupply;
    in.diode = conditions.diode;
    const Rails rails = outputRails(conditions);
    in.vsatHighVolts = rails.highVolts;
    in.vsatLowVolts = rails.lowVolts;
    in.predictedPeriodSeconds = 1 / asBuiltFrequencyHz(values, conditions);
    return in;
}

PartFigures libraryPart(std::string_view name) {
    static const PartsLibrary library = testing::shippedParts();
    const LibraryPart* part = findPart(library, name);
    EXPECT_NE(part, nullptr) << name;
    return part ? figuresOf(*part) : PartFigures{};
}

// The rail-to-rail parts at 1 kHz on 5 V and 3.3 V: R3a = R3b puts the reference at the middle.
TEST(NetlistInNgspice, OnOneSupplyRunsAtTheModelsFrequencyAndDuty) {
    const CircuitValues values{72000, 100000, 100000, 10e-9, nan, 100000};
    for (const auto& [name, supply] : {std::pair{"MCP6001", 5.0}, std::pair{"TLV2371", 3.3}}) {
        const OperatingConditions conditions{libraryPart(name), supply, true};
        const CircuitAsBuilt model = circuitAsBuilt(values, values, conditions, 1000);
        EXPECT_NEAR(model.frequencyHz, 1000, 20) << name;
        const NetlistInputs in = netlistUnder(values, conditions);
        const std::string text = netlistText(in);
        EXPECT_TRUE(hasLineStarting(text, "R3A inp vcc ")) << text;
        EXPECT_TRUE(hasLineStarting(text, "R3B inp 0 ")) << text;
        EXPECT_TRUE(hasLine(text, "XIC1 inn inp 0 out vcc opamp")) << text;
        const auto result = measured(simulate(in));
        ASSERT_TRUE(result.has_value()) << name;
        EXPECT_NEAR(result->frequencyHz / model.frequencyHz, 1, 0.01) << name;
        EXPECT_NEAR(result->dutyPercent, model.dutyPercent, 1) << name;
    }
}

// R1b from the closed form for a quarter and for three quarters of the period high, on one
// supply of 3.3 V and of 5 V and on +-15 V, with each diode: the model's frequency within 1% of
// ngspice's and its duty within a point. The diodes carry tens of microamperes on one supply,
// where they drop far less than at the milliampere of their usual figures.
TEST(NetlistInNgspice, SteeringDiodesGiveTheFrequencyAndDutyTheModelPredicts) {
    const struct {
        const char* what;
        OperatingConditions conditions;
        CircuitValues values;  // R1b to be worked out
    } supplies[] = {
        {"LF351N on +-15 V", {libraryPart("LF351N"), 15}, {20000, 100000, 47000, 22e-9}},
        {"MCP6001 on 5 V",
         {libraryPart("MCP6001"), 5, true},
         {20000, 100000, 100000, 22e-9, nan, 100000}},
        {"TLV2371 on 3.3 V",
         {libraryPart("TLV2371"), 3.3, true},
         {33000, 100000, 100000, 10e-9, nan, 100000}},
    };
    for (const auto& supply : supplies) {
        for (const Diode diode : {Diode::smallSignal1N4148, Diode::schottkyBAT54}) {
            for (const double duty : {25.0, 75.0}) {
                const std::string what = std::string(supply.what) + ", " +
                                         std::string(diodeName(diode)) + ", " +
                                         std::to_string(duty) + "%";
                OperatingConditions conditions = supply.conditions;
                conditions.diode = diode;
                CircuitValues values = supply.values;
                values.r1LowOhms = values.r1Ohms;
                // R1b again with the drops of the R1b before: they move only a little with it.
                for (int round = 0; round < 3; ++round) {
                    const Halves halves = idealHalves(feedbackFraction(values),
                                                      railsAboutReference(values, conditions),
                                                      {1, 1, diodeDropsOf(values, conditions)});
                    values.r1LowOhms = values.r1Ohms * (100 - duty) / duty * halves.highSeconds /
                                       halves.lowSeconds;
                }
                const CircuitAsBuilt model = circuitAsBuilt(values, values, conditions, 1000);
                EXPECT_NEAR(model.dutyPercent, duty, 1) << what;
                const NetlistInputs in = netlistUnder(values, conditions);
                const std::string text = netlistText(in);
                EXPECT_TRUE(hasLine(text, "D1 d1 inn dsteer")) << text;
                EXPECT_TRUE(hasLine(text, "D2 inn d2 dsteer")) << text;
                const auto result = measured(simulate(in));
                ASSERT_TRUE(result.has_value()) << what;
                EXPECT_NEAR(result->frequencyHz / model.frequencyHz, 1, 0.01)
                    << what << ": ngspice " << result->frequencyHz << " Hz, model "
                    << model.frequencyHz;
                EXPECT_NEAR(result->dutyPercent, model.dutyPercent, 1) << what;
            }
        }
    }
}

// A part whose falling edge slews at a third of its rising rate, on +-15 V and on one supply:
// the netlist gives the op-amp both, and ngspice runs at the model's frequency and duty, the
// duty off the 50% of alike edges.
TEST(NetlistInNgspice, EachEdgeSlewsAtItsOwnRateAsTheModelSays) {
    const struct {
        const char* what;
        OperatingConditions conditions;
        CircuitValues values;
    } cases[] = {
        {"LF351N on +-15 V", {libraryPart("LF351N"), 15}, {10000, 100000, 47000, 2.2e-9}},
        {"MCP6001 on 5 V",
         {libraryPart("MCP6001"), 5, true},
         {72000, 100000, 100000, 2.2e-9, nan, 100000}},
    };
    for (auto c : cases) {
        c.conditions.part.fallingSlewShare = 1.0 / 3;
        const CircuitAsBuilt model = circuitAsBuilt(c.values, c.values, c.conditions, 1000);
        EXPECT_GT(model.dutyPercent, 50.5) << c.what;
        const NetlistInputs in = netlistUnder(c.values, c.conditions);
        const std::string text = netlistText(in);
        EXPECT_TRUE(hasLineStarting(text, "Bgm 0 int I = (V(inp)>V(inn)) ? ")) << text;
        const auto result = measured(simulate(in));
        ASSERT_TRUE(result.has_value()) << c.what;
        EXPECT_NEAR(result->frequencyHz / model.frequencyHz, 1, 0.01)
            << c.what << ": ngspice " << result->frequencyHz << " Hz, model " << model.frequencyHz;
        EXPECT_NEAR(result->dutyPercent, model.dutyPercent, 1) << c.what;
    }
}

// Beta 0.83 on 5 V leaves C1 0.34 V short of each rail at its threshold, less than a 1N4148's
// usual 0.6 V: its drop falls with its current, and C1 gets there slowly, at the model's pace.
TEST(NetlistInNgspice, ADiodeNearlyAtItsThresholdRunsSlowlyAtTheModelsFrequency) {
    OperatingConditions conditions{libraryPart("MCP6001"), 5, true};
    conditions.diode = Diode::smallSignal1N4148;
    const CircuitValues values{20000, 10000, 100000, 10e-9, 20000, 100000};
    const CircuitAsBuilt model = circuitAsBuilt(values, values, conditions, 1000);
    const double reach = (1 - model.beta) * (model.saturationVolts - 2.5);
    EXPECT_LT(diodeDropsOf(values, conditions).highVolts, reach);
    EXPECT_LT(model.frequencyHz, model.idealFrequencyHz);
    const auto result = measured(simulate(netlistUnder(values, conditions)));
    ASSERT_TRUE(result.has_value());
    EXPECT_NEAR(result->frequencyHz / model.frequencyHz, 1, 0.01)
        << "ngspice " << result->frequencyHz << " Hz, model " << model.frequencyHz;
    EXPECT_NEAR(result->dutyPercent, model.dutyPercent, 1);
}

}  // namespace
}  // namespace astable
