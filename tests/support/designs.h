#pragma once
// Designs that several tests start from.

#include <filesystem>
#include <string>
#include <vector>

#include "circuit/netlist.h"
#include "common/design_state.h"

namespace astable::testing {

// The tables that the build generates.
inline const std::filesystem::path tablesDir = ASTABLE_TABLES_DIR;

// The road of one design: the bipolar design at 1000 Hz, 10 V pk-pk, 15 V and 5%, as the dialogue
// leaves it, computed and rounded by the program's own computeAndRound to the E24 table: 4.7 K,
// 330 K and 12 K with C1 = 1 uF.
inline constexpr float frequencyHz = 1000;
inline constexpr float outputVpp = 10;
inline constexpr float supplyVolts = 15;
inline constexpr float tolerancePercent = 5;
DesignState roadOfOneDesign();

// The road of one design as the arguments of `astable design`.
inline const std::vector<std::string> roadOfOneDesignArguments = {
    "design", "bipolar",  "--frequency", "1000",        "--output",
    "10",     "--supply", "15",          "--tolerance", "5"};

// The eight rows of its value panel, as the screen and `astable design` show them.
inline const std::vector<std::string> roadOfOneDesignPanel = {
    "R1       4.7 KΩ", "R2       330 KΩ", "R3       12 KΩ",    "C1       1 uf",
    "IC1      NE531N", "Freq     1 kHz",  "Vcc/ee  +- 15 Vdc", "Vout     10 Vpk-pk",
};

// Its netlist as built on the NE531N, its rails at +-14 V, at the period the model predicts.
NetlistInputs roadOfOneDesignNetlist();

// A design of the circuit on an op-amp of its own figures, on a 15 V supply.
struct PartDesign {
    const char* what;
    PartFigures part;
    CircuitValues values;
};

// Designs the program makes across the parts and decades, whose outputs reach the rails: from
// edges that take 1% of the period to those that take 92% of it, where a model that drives the
// op-amp with a fixed capacitor ramp, or saturates at half the design's largest output, is 5 to
// 30% off.
std::vector<PartDesign> designsAcrossThePartsAndDecades();

// The values of a table file the build generates ("5RESARY.DAT"), read once by the program's
// own reader.
const std::vector<double>& generatedTable(const std::string& fileName);

// A bifet design at the ends of the panel's ranges: 36 MHz, C1 of 5 pF, R1 of 22100000 ohms
// (shown in ohms again), R2 of 999 ohms (already kilohms) and R3 of 998 (still ohms).
DesignState rangeEndsDesign();

// Its value panel.
inline const std::vector<std::string> rangeEndsPanel = {
    "R1       2.21E+07 Ω", "R2       .9990001 KΩ", "R3       998 Ω",   "C1       5 pf",
    "IC1      OP-42FZ",    "Freq     36 MHz",      "Vdd/ss  +- 5 Vdc", "Vout     .5 Vpk-pk",
};

}  // namespace astable::testing
