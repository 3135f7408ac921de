#pragma once
// The checks of a design's values, as pure functions: a value in, its acceptance or its refusal
// with the words shown to the user out. The parameter dialogue and the `design` command decide with
// these same functions, in the order frequency, output, supply. Values are compared exactly as
// stored, in single precision.

#include <optional>
#include <string>
#include <string_view>

#include "common/design_state.h"

namespace astable {

// A refused value and the message that explains it. The dialogue writes the message from column 16
// of the step's message row: `lead` with printLine when there is no `number`; otherwise `lead` with
// printText, the number with printNumber and `tail` with printLine. When `blankRowFirst` is set the
// row is painted with 50 blanks first, so no part of the label shows beside the shorter message.
struct Refusal {
    std::string_view lead;
    std::optional<float> number;
    std::string_view tail;
    bool blankRowFirst = false;

    // The message on one line, as the screen shows it with surrounding blanks removed: the number
    // in its print form, as in "Supply voltage can not be less then 5 volts.".
    std::string oneLine() const;
};

// The verdict on a frequency: a refusal, or the amplifier part chosen for it.
struct FrequencyCheck {
    std::optional<Refusal> refusal;
    std::string_view
        amplifierPart;  // when accepted: ne531n, lf351n or op42fz (entry/swing_limits.h)
};

// Checks a frequency in hertz. Refused when below 0, when 0, and when above the design's range:
// 36000000 Hz for the bipolar design, 112000000 Hz for the bifet design (+infinity included).
// Accepted with the NE531N for the bipolar design; for the bifet design with the LF351N up to
// 14000000 Hz and the OP-42FZ above.
FrequencyCheck checkFrequency(DesignType type, float frequencyHz);

// checkFrequency on state.frequencyHz; when accepted, also stores the chosen part in
// amplifierPart and its swing limit at that frequency (lookUpSwingLimit) in maxOutputVpp, as the
// dialogue does before it asks for the output. Returns the refusal, leaving the state unchanged.
std::optional<Refusal> acceptFrequency(DesignState& state, DesignType type);

// Checks a desired output swing in volts pk-pk, in this order: refused at or below .19; in the
// bipolar design, at or below .5 (the timing resistor would come out zero or negative); above
// `maxOutputVpp`, the swing limit of the chosen part (an output equal to it is accepted).
std::optional<Refusal> checkOutput(DesignType type, float outputVpp, float maxOutputVpp);

// The supply voltages accepted for a design, each end included.
struct SupplyRange {
    float minVolts;
    float maxVolts;
};

// The supply range of `part` (one of the three part numbers) with an output of `outputVpp`: at
// most 22, 18 or 20 V for the NE531N, LF351N and OP-42FZ; at least 5 V below an output of 8 V,
// otherwise half the output plus the part's headroom of 1, 1.5 or 2.5 V, in single precision.
SupplyRange supplyRangeFor(std::string_view part, float outputVpp);

// Checks a supply voltage in volts, in this order: refused below 0, below the range's minimum and
// above its maximum.
std::optional<Refusal> checkSupply(float supplyVolts, SupplyRange range);

}  // namespace astable
