#pragma once
// The design of the run: one record owned by the main program, read and written by every part of
// a design pass in its order. Reals are single precision; the main loop resets it before each pass.

#include <string>

#include "screen/numbers.h"

namespace astable {

struct DesignState {
    std::string menuSelection;  // the reply at the menu; its numeric value is the design type
    bool returnToMenu = false;  // set once the user left the dialogue with M
    float frequencyHz = 0;
    std::string amplifierPart;  // "NE531N", "LF351N" or "OP-42FZ"
    float maxOutputVpp = 0;
    float outputVpp = 0;
    float supplyVolts = 0;
    float tolerancePercent = 0;
    float capacitorFarads = 0;
    float r1Ohms = 0;
    float r2Ohms = 0;
    float r3Ohms = 0;
    float r1Standard = 0;
    float r2Standard = 0;
    float r3Standard = 0;
    // Set when a resistance lay beyond its table's first or last value: the end value is shown.
    bool r1BeyondTable = false;
    bool r2BeyondTable = false;
    bool r3BeyondTable = false;
};

// One of the design's three resistors: its name and its fields in the record.
struct ResistorFields {
    const char* name;  // "R1", "R2" or "R3"
    float DesignState::*ohms;
    float DesignState::*standard;
    bool DesignState::*beyondTable;
};

// R1, R2 and R3, in that order: what is done to each resistor is written once, over these.
inline constexpr ResistorFields designResistors[] = {
    {"R1", &DesignState::r1Ohms, &DesignState::r1Standard, &DesignState::r1BeyondTable},
    {"R2", &DesignState::r2Ohms, &DesignState::r2Standard, &DesignState::r2BeyondTable},
    {"R3", &DesignState::r3Ohms, &DesignState::r3Standard, &DesignState::r3BeyondTable},
};

enum class DesignType { bipolar, bifet };

// The design of a pass: menu choice 1 is the bipolar design, any other the bifet design (the
// dialogue is entered for 1 and 2 only).
inline DesignType designTypeOf(const DesignState& state) {
    return toNumber(state.menuSelection) == 1 ? DesignType::bipolar : DesignType::bifet;
}

}  // namespace astable
