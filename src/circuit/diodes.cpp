#include "circuit/diodes.h"

namespace astable {
namespace {

struct DiodeFigures {
    Diode diode;
    std::string_view name;
    double forwardVolts;
    std::string_view spiceParameters;
};

// The 1N4148's parameters are the model its makers publish. The BAT54's are fitted to its
// datasheet's typical drops, 240 mV at 0.1 mA and 320 mV at 1 mA, and its 30 V rating.
constexpr DiodeFigures diodes[] = {
    {Diode::smallSignal1N4148, "1N4148", 0.6,
     "IS=4.352n N=1.906 RS=0.6458 BV=110 IBV=0.0001 CJO=7.048p VJ=0.869 M=0.03 FC=0.5 TT=3.48n"},
    {Diode::schottkyBAT54, "BAT54", 0.3,
     "IS=9n N=1 RS=2 BV=30 IBV=1e-5 CJO=10p VJ=0.4 M=0.3 TT=5n"},
};

const DiodeFigures& figuresOf(Diode diode) {
    return diode == Diode::schottkyBAT54 ? diodes[1] : diodes[0];
}

}  // namespace

std::string_view diodeName(Diode diode) { return figuresOf(diode).name; }

std::optional<Diode> diodeNamed(std::string_view name) {
    for (const DiodeFigures& d : diodes) {
        if (d.name == name) return d.diode;
    }
    return std::nullopt;
}

double forwardVolts(Diode diode) { return figuresOf(diode).forwardVolts; }

std::string_view spiceModelParameters(Diode diode) { return figuresOf(diode).spiceParameters; }

}  // namespace astable
