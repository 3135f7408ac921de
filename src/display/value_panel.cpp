#include "display/value_panel.h"

#include <algorithm>

#include "screen/cp437.h"
#include "screen/numbers.h"

// Fixed screen texts: kept letter for letter (see common/screen_parts.h).
namespace astable {
namespace {

// The resistor and frequency factors are single-precision constants, those of C1 doubles.
constexpr float milli = 0.001f;
constexpr float micro = 0.000001f;

ShownValue scaled(float value, double factor, const char* unit) {
    return {toSingle(value * factor), unit};
}

ShownValue shownResistance(float ohms) {
    if (ohms < 999) return {ohms, ""};
    if (ohms <= 999999) return scaled(ohms, milli, "K");
    if (ohms < 22100000) return scaled(ohms, micro, "M");
    return {ohms, ""};
}

ShownValue shownCapacitance(float farads) {
    constexpr float picofaradLimit = 9E-9f;
    if (farads <= picofaradLimit) return scaled(farads, 1E12, "pf");
    return scaled(farads, 1E6, "uf");
}

ShownValue shownFrequency(float hertz) {
    if (hertz < 1000) return {hertz, "Hz"};
    if (hertz < 1000000) return scaled(hertz, milli, "kHz");
    return scaled(hertz, micro, "MHz");
}

std::string text(const ShownValue& shown) { return numericPrintForm(shown.value) + shown.unit; }

std::string resistorText(const ShownValue& shown) { return text(shown) + cp437::omega; }

}  // namespace

PanelValues rescaleForPanel(const DesignState& state) {
    return {shownResistance(state.r1Standard), shownResistance(state.r2Standard),
            shownResistance(state.r3Standard), shownCapacitance(state.capacitorFarads),
            shownFrequency(state.frequencyHz)};
}

std::array<PanelRow, 8> panelRows(const DesignState& state) {
    const PanelValues shown = rescaleForPanel(state);
    const char* supplyLabel = designTypeOf(state) == DesignType::bipolar ? "Vcc/ee" : "Vdd/ss";
    return {{
        {19, "R1", 11, resistorText(shown.r1)},
        {20, "R2", 11, resistorText(shown.r2)},
        {21, "R3", 11, resistorText(shown.r3)},
        {22, "C1", 11, text(shown.capacitor)},
        {23, "IC1", 12, state.amplifierPart},
        {24, "Freq", 11, text(shown.frequency)},
        {25, supplyLabel, 11, "+-" + numericPrintForm(state.supplyVolts) + "Vdc"},
        {26, "Vout", 11, numericPrintForm(state.outputVpp) + "Vpk-pk"},
    }};
}

std::string panelText(const PanelRow& row) {
    std::string line = row.label;
    line.resize(static_cast<std::size_t>(std::max(row.valueColumn - panelLabelColumn, 0)), ' ');
    line += row.value;
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

}  // namespace astable
