#include "circuit/netlist.h"

#include "circuit/text_values.h"
#include "common/decimal.h"
#include "common/utf8_text.h"

namespace astable {
namespace {

// Runs this many predicted periods: the settling one, the measured ones and room for a model
// a few percent short.
constexpr double periodsRun = firstMeasuredRise + measuredPeriods + 2;
constexpr double stepsPerPeriod = 1000;  // fewer reads the period short (T/200: 1.5%)

std::string number(double value) { return shortestDecimal(value); }

// Text from outside (the part's name) enters the netlist only here, in a comment: with its line
// ends and other control characters escaped it cannot end the comment and start a line ngspice
// would read as a device or a command.
std::string commentText(std::string_view text) { return escapeControls(text); }

// The part's subcircuit goes by the netlist's own name, whatever the part is called.
constexpr const char* partSubcircuitName = "opamp";

std::string header(const NetlistInputs& in) {
    const DesignFacts& f = in.facts;
    return "* astable " + f.programVersion + ": op-amp astable multivibrator, " + f.designType +
           " design\n* asked for: " + number(f.requestedFrequencyHz) + " Hz, " +
           number(f.outputVpp) + " V pk-pk output, " + number(f.supplyVolts) + " V supply, " +
           number(f.tolerancePercent) + "% tolerance\n* part " + commentText(in.part.name) +
           ": GBW " + number(in.part.gainBandwidthHz) + " Hz, slew rate " +
           number(in.part.slewRateVoltsPerSecond) + " V/s, output " + number(in.vsatLowVolts) +
           " V to " + number(in.vsatHighVolts) + " V\n* predicted period " +
           number(in.predictedPeriodSeconds) + " s\n";
}

// The behavioural op-amp: a transconductance into CI makes the single pole (GBW) and its tanh
// limit the slew rate; the clamp holds the output between VL and VH without winding up.
constexpr const char* behaviouralOpAmp =
    ".subckt oa inp inn out params: GBW=1e6 SR=35e6 A0=1e5 VH=14 VL=-14\n"
    ".param CI=1n GM={6.283185307179586*GBW*CI} IMAX={SR*CI} RI={A0/GM} GC={100*IMAX}\n"
    "Bgm 0 int I = {IMAX}*tanh({GM/IMAX}*(V(inp)-V(inn)))\n"
    "Ci int 0 {CI}\n"
    "Ri int 0 {RI}\n"
    "Bcl int 0 I = {GC}*(uramp(V(int)-{VH}) - uramp({VL}-V(int)))\n"
    "Eo out 0 int 0 1\n"
    ".ends oa\n";

// The input diodes of a clamped part, back to back between -IN and +IN.
constexpr const char* inputClamp =
    "* its input diodes, back to back across the inputs\n"
    "D1 2 3 dclamp\nD2 3 2 dclamp\n.model dclamp D(IS=1e-14 RS=10)\n";

std::string partSubcircuit(const NetlistInputs& in) {
    return "* " + commentText(in.part.name) +
           " on the pins of its 8-pin package: 2 -IN, 3 +IN, 4 V-, 6 OUT, 7 V+\n"
           "* (1, 5 and 8 unused); the model draws no supply current\n"
           ".subckt " +
           std::string(partSubcircuitName) +
           " 2 3 4 6 7\n"
           "X1 3 2 6 oa params: GBW=" +
           number(in.part.gainBandwidthHz) + " SR=" + number(in.part.slewRateVoltsPerSecond) +
           " VH=" + number(in.vsatHighVolts) + " VL=" + number(in.vsatLowVolts) + "\n" +
           (in.clampedInputs ? inputClamp : "") + ".ends " + partSubcircuitName + "\n";
}

std::string circuit(const NetlistInputs& in) {
    const std::string inverting = in.inputsExchanged ? "inp" : "inn";
    const std::string nonInverting = in.inputsExchanged ? "inn" : "inp";
    return "R1 out inn " + number(in.r1Ohms) + "\nC1 inn 0 " + number(in.c1Farads) +
           "\nR2 out inp " + number(in.r2Ohms) + "\nR3 inp 0 " + number(in.r3Ohms) +
           "\nVCC vcc 0 " + number(in.facts.supplyVolts) + "\nVEE vee 0 " +
           number(-in.facts.supplyVolts) + "\nXIC1 " + inverting + " " + nonInverting +
           " vee out vcc " + partSubcircuitName + "\n";
}

// All-zero is an equilibrium: the output starts at its upper limit.
std::string analysis(const NetlistInputs& in) {
    const double period = in.predictedPeriodSeconds;
    const std::string step = number(period / stepsPerPeriod);
    return ".ic v(xic1.x1.int)=" + number(in.vsatHighVolts) +
           "\n.options method=gear\n"  // the trapezoidal method rings on the clamp
           ".tran " +
           step + " " + number(periodsRun * period) + " 0 " + step + " uic\n";
}

// A failed `meas` only prints an error and leaves the vector as it was, so each starts at -1
// and the results are written only when the last crossing was found.
std::string control(const NetlistInputs& in) {
    const std::string firstRise = std::to_string(firstMeasuredRise);
    const std::string lastRise = std::to_string(firstMeasuredRise + measuredPeriods);
    const std::string fall = std::to_string(firstMeasuredRise + 1);  // falls come first
    const std::string periods = std::to_string(measuredPeriods);
    std::string text =
        ".control\nset numdgt=12\nrun\n"
        "let t1 = -1\nlet t2 = -1\nlet tf = -1\n"
        "meas tran t1 WHEN v(out)=0 RISE=" +
        firstRise +
        "\n"
        "meas tran t2 WHEN v(out)=0 RISE=" +
        lastRise +
        "\n"
        "meas tran tf WHEN v(out)=0 FALL=" +
        fall + "\n";
    if (!in.waveformFile.empty()) {
        text +=
            "set wr_singlescale\nset wr_vecnames\nwrdata " + in.waveformFile + " v(out) v(inn)\n";
    }
    text +=
        "if t2 > 0\n"
        "meas tran vpp PP v(out) from=$&t1 to=$&t2\n"
        "let periods = " +
        periods +
        "\n"
        "let freq = periods/(t2-t1)\n"
        "let duty = 100*(tf-t1)*periods/(t2-t1)\n"
        "let start = t1\n"
        "print freq duty vpp periods start > " +
        in.resultsFile +
        "\n"
        "else\n"
        "echo oscillation = none > " +
        in.resultsFile +
        "\n"
        "end\n"
        "quit 0\n.endc\n";
    return text;
}

}  // namespace

void setTimingParts(NetlistInputs& inputs, const CircuitValues& values) {
    inputs.r1Ohms = values.r1Ohms;
    inputs.r2Ohms = values.r2Ohms;
    inputs.r3Ohms = values.r3Ohms;
    inputs.c1Farads = values.c1Farads;
}

Result<std::string> spiceNetlist(const NetlistInputs& inputs) {
    const Result<> results = checkPlainFileName(inputs.resultsFile);
    if (const Failure* failure = failureOf(results)) return *failure;
    if (!inputs.waveformFile.empty()) {
        const Result<> waveform = checkPlainFileName(inputs.waveformFile);
        if (const Failure* failure = failureOf(waveform)) return *failure;
    }
    return header(inputs) + behaviouralOpAmp + partSubcircuit(inputs) + circuit(inputs) +
           analysis(inputs) + control(inputs) + ".end\n";
}

}  // namespace astable
