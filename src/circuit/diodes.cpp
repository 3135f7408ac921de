#include "circuit/diodes.h"

#include <cmath>
#include <limits>

#include "common/decimal.h"
#include "common/engineering.h"

namespace astable {
namespace {

// The parameters of a diode's SPICE model that set its forward drop, and the others as text.
struct DiodeFigures {
    Diode diode;
    std::string_view name;
    double saturationAmps;  // IS
    double emission;        // N
    double seriesOhms;      // RS
    std::string_view otherParameters;
};

// The 1N4148's parameters are the model its makers publish. The BAT54's are fitted to its
// datasheet's typical drops, 240 mV at 0.1 mA and 320 mV at 1 mA, and its 30 V rating.
constexpr DiodeFigures diodes[] = {
    {Diode::smallSignal1N4148, "1N4148", 4.352e-9, 1.906, 0.6458,
     "BV=110 IBV=0.0001 CJO=7.048p VJ=0.869 M=0.03 FC=0.5 TT=3.48n"},
    {Diode::schottkyBAT54, "BAT54", 9e-9, 1, 2, "BV=30 IBV=1e-5 CJO=10p VJ=0.4 M=0.3 TT=5n"},
};

// kT / q at SPICE's nominal temperature, 27 C.
constexpr double thermalVolts = 1.380649e-23 * 300.15 / 1.602176634e-19;

// Newton's steps for the current end when a step moves it by under this share of it: from the
// start below, that takes three steps where the resistor takes most of the voltage, and up to
// ten where the diode takes most of it.
constexpr double settledShare = 1e-12;
constexpr int mostCurrentSteps = 100;

const DiodeFigures& figuresOf(Diode diode) {
    return diode == Diode::schottkyBAT54 ? diodes[1] : diodes[0];
}

// The current through `ohms` and the diode `d` with `volts` across the two. Newton's steps on
// n Vt ln(1 + I / Is) + (R + Rs) I = V, which is concave in I, rise to the root from any start
// below it: the larger of the current through the diode's own small-signal resistance n Vt / Is
// and that with the drop of the current (V / (R + Rs)) above the root.
double currentThrough(const DiodeFigures& d, double ohms, double volts) {
    const double nvt = d.emission * thermalVolts;
    const double path = ohms + d.seriesOhms;
    const double highDrop = nvt * std::log1p(volts / (path * d.saturationAmps));
    double amps = std::max(volts / (path + nvt / d.saturationAmps), (volts - highDrop) / path);
    for (int step = 0; step < mostCurrentSteps; ++step) {
        const double error = nvt * std::log1p(amps / d.saturationAmps) + path * amps - volts;
        const double change = error / (nvt / (d.saturationAmps + amps) + path);
        amps -= change;
        if (!(std::abs(change) > settledShare * amps)) break;
    }
    return amps;
}

}  // namespace

std::string_view diodeName(Diode diode) { return figuresOf(diode).name; }

std::optional<Diode> diodeNamed(std::string_view name) {
    for (const DiodeFigures& d : diodes) {
        if (d.name == name) return d.diode;
    }
    return std::nullopt;
}

// The drop as Vf = end - (start - end) / (e^(t / R C) - 1), which keeps its digits when the two
// ends lie close.
double steadyDropVolts(Diode diode, double ohms, double startVolts, double endVolts) {
    if (!(ohms > 0 && endVolts > 0 && startVolts > endVolts)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const DiodeFigures& d = figuresOf(diode);
    const double start = currentThrough(d, ohms, startVolts);
    const double end = currentThrough(d, ohms, endVolts);
    const double timeConstants =
        (1 + d.seriesOhms / ohms) * std::log(start / end) +
        d.emission * thermalVolts / (ohms * d.saturationAmps) *
            (std::log1p(d.saturationAmps / end) - std::log1p(d.saturationAmps / start));
    return endVolts - (startVolts - endVolts) / std::expm1(timeConstants);
}

std::string spiceModelParameters(Diode diode) {
    const DiodeFigures& d = figuresOf(diode);
    return "IS=" + exactEngineeringText(d.saturationAmps) + " N=" + shortestDecimal(d.emission) +
           " RS=" + shortestDecimal(d.seriesOhms) + " " + std::string(d.otherParameters);
}

}  // namespace astable
