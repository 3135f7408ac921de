#pragma once
// The value panel of the result screen: the design's values rescaled to the units it shows, and
// the text of its eight rows. Pure functions, shared by the result screen and `design`.

#include <array>
#include <string>

#include "common/design_state.h"

namespace astable {

// A number in the unit the panel shows it in, and the unit text that follows its print form:
// "", "K" or "M" for a resistor (the panel adds the ohm sign), "pf" or "uf" for C1, "Hz", "kHz"
// or "MHz" for the frequency.
struct ShownValue {
    float value;
    std::string unit;
};

struct PanelValues {
    ShownValue r1;
    ShownValue r2;
    ShownValue r3;
    ShownValue capacitor;
    ShownValue frequency;
};

// r1Standard, r2Standard, r3Standard, capacitorFarads and frequencyHz rescaled for the panel:
// resistors from 999 ohms in kilohms, above 999999 in megohms and from 22100000 in ohms again;
// C1 up to 9E-9 F in picofarads, else microfarads; the frequency from 1000 Hz in kilohertz and
// from 1000000 in megahertz.
PanelValues rescaleForPanel(const DesignState& state);

// The column at which every label of the panel is written.
inline constexpr int panelLabelColumn = 3;

// One row of the panel: the label written at panelLabelColumn and the value text (code page 437)
// at `valueColumn`, 11, or 12 for the amplifier part.
struct PanelRow {
    int row;  // 19 to 26
    std::string label;
    int valueColumn;
    std::string value;
};

// The rows R1, R2, R3, C1, IC1, Freq, Vcc/ee (design type 1) or Vdd/ss, and Vout, each value
// its numeric print form followed by its unit, such as " 4.7 K" and the ohm sign. On the screen
// the label and the value are two writes at their own columns: one line from column 3 would
// paint the cell of column 9 and cut the panel's divider.
std::array<PanelRow, 8> panelRows(const DesignState& state);

// The row as it reads from column 3, trailing blanks removed: "R1       4.7 K" and the ohm sign.
std::string panelText(const PanelRow& row);

}  // namespace astable
