#include "circuit/netlist.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "circuit/text_values.h"
#include "common/decimal.h"
#include "common/engineering.h"
#include "common/utf8_text.h"

namespace astable {
namespace {

// Runs this many predicted periods: the settling one, the measured ones and room for a model
// a few percent short.
constexpr double periodsRun = firstMeasuredRise + measuredPeriods + 2;
constexpr double stepsPerPeriod = 2000;  // T/1000 reads a TL071 at 1 kHz 0.07% high
constexpr double stepsPerEdgeTime = 4;   // of 1 / (beta 2 pi GBW)
constexpr double dyingSwingShare = 0.9;  // of the swing over the second period
// An edge shorter than this share of the period moves it by under 0.02% however gear damps it,
// and the run stays within 140,000 steps.
constexpr double mostStepsPerPeriod = 20000;

std::string number(double value) { return shortestDecimal(value); }

// A part's value as engineers write it, 4.7k or 1u, in every digit it has. SPICE reads M as
// milli, so mega is written Meg.
std::string partValue(double value) {
    const std::string text = exactEngineeringText(value);
    return text.ends_with('M') ? text + "eg" : text;
}

// Text from outside (the part's name and pins) enters the netlist only here, in a comment: with
// its line ends and other control characters escaped it cannot end the comment and start a line
// ngspice would read as a device or a command.
std::string commentText(std::string_view text) { return escapeControls(text); }

// The part's subcircuit goes by the netlist's own name, whatever the part is called.
constexpr const char* partSubcircuitName = "opamp";

CircuitValues timingParts(const NetlistInputs& in) {
    return {in.r1Ohms, in.r2Ohms, in.r3Ohms, in.c1Farads, in.r1LowOhms, in.r3HighOhms};
}

double feedbackFraction(const NetlistInputs& in) { return feedbackFraction(timingParts(in)); }

// The level the thresholds sit around, which the measurements take the output's crossings of.
double reference(const NetlistInputs& in) {
    OperatingConditions conditions{in.part, in.facts.supplyVolts};
    conditions.singleSupply = in.singleSupply;
    return referenceVolts(timingParts(in), conditions);
}

bool twoSlewRates(const NetlistInputs& in) { return in.part.fallingSlewShare != 1; }

double fallingSlewRate(const NetlistInputs& in) {
    return in.part.fallingSlewShare * in.part.slewRateVoltsPerSecond;
}

std::string header(const NetlistInputs& in) {
    const DesignFacts& f = in.facts;
    return "* astable " + f.programVersion + ": op-amp astable multivibrator, " + f.designType +
           " design\n* asked for: " + number(f.requestedFrequencyHz) + " Hz, " +
           number(f.outputVpp) + " V pk-pk output, " + number(f.supplyVolts) + " V supply, " +
           number(f.tolerancePercent) + "% resistors\n* part " + commentText(in.part.name) +
           ": GBW " + number(in.part.gainBandwidthHz) + " Hz, slew rate " +
           number(in.part.slewRateVoltsPerSecond) + " V/s" +
           (twoSlewRates(in) ? " rising, " + number(fallingSlewRate(in)) + " V/s falling" : "") +
           ", output " + number(in.vsatLowVolts) + " V to " + number(in.vsatHighVolts) +
           " V\n* predicted period " + number(in.predictedPeriodSeconds) + " s\n";
}

// The behavioural op-amp: a transconductance into CI makes the single pole (GBW) and its tanh
// limit the slew rate, SR, or SR rising and SF falling where the part's edges slew apart; the
// clamp holds the output between VL and VH without winding up.
std::string behaviouralOpAmp(const NetlistInputs& in) {
    const bool two = twoSlewRates(in);
    const std::string drive = two ? "(V(inp)>V(inn)) ? {IMAX}*tanh({GM/IMAX}*(V(inp)-V(inn))) : "
                                    "{IMAXF}*tanh({GM/IMAXF}*(V(inp)-V(inn)))"
                                  : "{IMAX}*tanh({GM/IMAX}*(V(inp)-V(inn)))";
    return std::string(
               "* A0 is the op-amp's DC gain (100 dB): it only sets where the pole sits "
               "below GBW\n.subckt oa inp inn out params: GBW=1e6 SR=35e6 ") +
           (two ? "SF=35e6 " : "") +
           "A0=1e5 VH=14 VL=-14\n"
           ".param CI=1n GM={6.283185307179586*GBW*CI} IMAX={SR*CI} RI={A0/GM} GC={10000*IMAX}\n" +
           (two ? ".param IMAXF={SF*CI}\n" : "") + "Bgm 0 int I = " + drive +
           "\n"
           "Ci int 0 {CI}\n"
           "Ri int 0 {RI}\n"
           "Bcl int 0 I = {GC}*(uramp(V(int)-{VH}) - uramp({VL}-V(int)))\n"
           "Eo out 0 int 0 1\n"
           ".ends oa\n";
}

// The input diodes of a clamped part, back to back between -IN and +IN.
constexpr const char* inputClamp =
    "* its input diodes, back to back across the inputs\n"
    "D1 inn inp dclamp\nD2 inp inn dclamp\n.model dclamp D(IS=1e-14 RS=10)\n";

std::string partSubcircuit(const NetlistInputs& in) {
    return "* " + commentText(in.part.name) +
           " on the pins of its package: " + commentText(in.pins) +
           "\n* the model draws no supply current\n"
           ".subckt " +
           std::string(partSubcircuitName) +
           " inn inp vneg out vpos\n"
           "X1 inp inn out oa params: GBW=" +
           number(in.part.gainBandwidthHz) + " SR=" + number(in.part.slewRateVoltsPerSecond) +
           (twoSlewRates(in) ? " SF=" + number(fallingSlewRate(in)) : "") +
           " VH=" + number(in.vsatHighVolts) + " VL=" + number(in.vsatLowVolts) + "\n" +
           (in.clampedInputs ? inputClamp : "") + ".ends " + partSubcircuitName + "\n";
}

// The exact values of the parts, which the lines below give in engineering form.
std::string exactValues(const NetlistInputs& in) {
    const bool steered = !std::isnan(in.r1LowOhms);
    std::string text =
        "* exactly: R1" + std::string(steered ? "a " : " ") + number(in.r1Ohms) + " ohms, ";
    if (steered) text += "R1b " + number(in.r1LowOhms) + " ohms, ";
    text += "C1 " + number(in.c1Farads) + " F, R2 " + number(in.r2Ohms) + " ohms, R3" +
            (in.singleSupply ? "b " : " ") + number(in.r3Ohms) + " ohms, ";
    if (in.singleSupply) text += "R3a " + number(in.r3HighOhms) + " ohms, ";
    return text + "supply " + number(in.facts.supplyVolts) + " V\n";
}

// R1, or R1a with D1 conducting while the output is high and R1b with D2 while it is low.
std::string timingPath(const NetlistInputs& in) {
    if (std::isnan(in.r1LowOhms)) return "R1 out inn " + partValue(in.r1Ohms) + "\n";
    return "R1A out d1 " + partValue(in.r1Ohms) + "\nD1 d1 inn dsteer\nR1B out d2 " +
           partValue(in.r1LowOhms) + "\nD2 inn d2 dsteer\n* " + std::string(diodeName(in.diode)) +
           "\n.model dsteer D(" + std::string(spiceModelParameters(in.diode)) + ")\n";
}

// R3, or R3b to ground and R3a to the supply's top.
std::string divider(const NetlistInputs& in) {
    if (!in.singleSupply) return "R3 inp 0 " + partValue(in.r3Ohms) + "\n";
    return "R3A inp vcc " + partValue(in.r3HighOhms) + "\nR3B inp 0 " + partValue(in.r3Ohms) + "\n";
}

std::string supplies(const NetlistInputs& in) {
    const std::string top = "VCC vcc 0 " + partValue(in.facts.supplyVolts) + "\n";
    if (in.singleSupply) return top;
    return top + "VEE vee 0 " + partValue(-in.facts.supplyVolts) + "\n";
}

// All-zero is an equilibrium: C1 starts at the upper threshold, which drives the output down.
std::string circuit(const NetlistInputs& in) {
    const std::string inverting = in.inputsExchanged ? "inp" : "inn";
    const std::string nonInverting = in.inputsExchanged ? "inn" : "inp";
    const double centre = reference(in);
    const double kick = centre + feedbackFraction(in) * (in.vsatHighVolts - centre);
    return exactValues(in) + timingPath(in) + "C1 inn 0 " + partValue(in.c1Farads) +
           " IC=" + number(kick) + "\nR2 out inp " + partValue(in.r2Ohms) + "\n" + divider(in) +
           supplies(in) + "XIC1 " + inverting + " " + nonInverting +
           (in.singleSupply ? " 0" : " vee") + " out vcc " + partSubcircuitName + "\n";
}

std::string analysis(const NetlistInputs& in) {
    const std::string step = number(maximumStepSeconds(in));
    return ".options method=gear\n"  // the trapezoidal method rings on the clamp
           ".tran " +
           step + " " + number(periodsRun * in.predictedPeriodSeconds) + " 0 " + step + " uic\n";
}

struct Measurement {
    std::string name;
    std::string what;
};

// The output starts at 0 and falls; each rise from firstMeasuredRise on starts a measured
// period, its fall in the middle. The swing over the second predicted period and
// over the last tell a dying oscillation.
std::vector<Measurement> measurements(const NetlistInputs& in) {
    const double period = in.predictedPeriodSeconds;
    const std::string end = number(periodsRun * period);
    const std::string crossing = "WHEN v(out)=" + number(reference(in));
    auto rise = [&](int n) { return crossing + " RISE=" + std::to_string(n); };
    return {
        {"t1", rise(firstMeasuredRise)},
        {"t2", rise(firstMeasuredRise + measuredPeriods)},
        {"tf", crossing + " FALL=" + std::to_string(firstMeasuredRise)},
        {"vpp", "PP v(out) FROM=" + number(firstMeasuredRise * period) + " TO=" + end},
        {"early", "PP v(out) FROM=" + number(period) + " TO=" + number(2 * period)},
        {"late", "PP v(out) FROM=" + number((periodsRun - 1) * period) + " TO=" + end},
    };
}

std::string topLevelMeasurements(const NetlistInputs& in) {
    std::string text;
    for (const Measurement& m : measurements(in))
        text += ".meas tran " + m.name + " " + m.what + "\n";
    return text;
}

// ngspice keeps no vector of a top-level measurement, so the control block measures again. A
// failed `meas` only prints an error and leaves the vector as it was, so each starts at -1 and
// the results are written only when the last crossing was found.
std::string control(const NetlistInputs& in) {
    std::string text = ".control\nset numdgt=12\nrun\n";
    for (const Measurement& m : measurements(in)) text += "let " + m.name + " = -1\n";
    for (const Measurement& m : measurements(in))
        text += "meas tran " + m.name + " " + m.what + "\n";
    if (!in.waveformFile.empty()) {
        text +=
            "set wr_singlescale\nset wr_vecnames\nwrdata " + in.waveformFile + " v(out) v(inn)\n";
    }
    const std::string periods = std::to_string(measuredPeriods);
    text += "if t2 < 0\necho oscillation = none > " + in.resultsFile + "\nelse\nif late < " +
            number(dyingSwingShare) + " * early\necho oscillation = dies > " + in.resultsFile +
            "\nelse\n"
            "let periods = " +
            periods +
            "\n"
            "let freq = periods/(t2-t1)\n"
            "let duty = 100*(tf-t1)*periods/(t2-t1)\n"
            "let start = t1\n"
            "print freq duty vpp periods start > " +
            in.resultsFile + "\nend\nend\nquit 0\n.endc\n";
    return text;
}

}  // namespace

double maximumStepSeconds(const NetlistInputs& inputs) {
    const double edge =
        1 / (feedbackFraction(inputs) * 2 * std::numbers::pi * inputs.part.gainBandwidthHz);
    const double period = inputs.predictedPeriodSeconds;
    return inputs.stepShare * std::max(period / mostStepsPerPeriod,
                                       std::min(period / stepsPerPeriod, edge / stepsPerEdgeTime));
}

void setTimingParts(NetlistInputs& inputs, const CircuitValues& values) {
    inputs.r1Ohms = values.r1Ohms;
    inputs.r2Ohms = values.r2Ohms;
    inputs.r3Ohms = values.r3Ohms;
    inputs.c1Farads = values.c1Farads;
    inputs.r1LowOhms = values.r1LowOhms;
    inputs.r3HighOhms = values.r3HighOhms;
}

Result<std::string> spiceNetlist(const NetlistInputs& inputs) {
    const Result<> results = checkPlainFileName(inputs.resultsFile);
    if (const Failure* failure = failureOf(results)) return *failure;
    if (!inputs.waveformFile.empty()) {
        const Result<> waveform = checkPlainFileName(inputs.waveformFile);
        if (const Failure* failure = failureOf(waveform)) return *failure;
    }
    return header(inputs) + behaviouralOpAmp(inputs) + partSubcircuit(inputs) + circuit(inputs) +
           analysis(inputs) + topLevelMeasurements(inputs) + control(inputs) + ".end\n";
}

}  // namespace astable
