#pragma once
// The figures of the op-amps the designer chooses that the circuit as built depends on.

#include <limits>
#include <optional>
#include <string_view>

namespace astable {

struct PartFigures {
    std::string_view name;   // "NE531N", "LF351N", "OP-42FZ"
    double gainBandwidthHz;  // unity-gain bandwidth
    double slewRateVoltsPerSecond;
    double headroomHighVolts;  // the swing lost from V+
    double headroomLowVolts;   // the swing lost from V-
    // The datasheet's guaranteed minimum, NaN where it gives none.
    double gainBandwidthMinHz = std::numeric_limits<double>::quiet_NaN();
    double slewRateMinVoltsPerSecond = std::numeric_limits<double>::quiet_NaN();
    // The falling edge's slew rate over slewRateVoltsPerSecond, then the rising edge's: 1 where
    // the datasheet gives one figure for both. A share, so that whatever scales the slew rate
    // (a spread, a minimum) scales both edges alike.
    double fallingSlewShare = 1;
};

// The figures of the part named `name`, or none for a name the designer does not use.
inline std::optional<PartFigures> figuresOfPart(std::string_view name) {
    constexpr PartFigures parts[] = {
        {"NE531N", 1e6, 35e6, 1.0, 1.0},
        {"LF351N", 3e6, 13e6, 1.5, 1.5},
        {"OP-42FZ", 10e6, 58e6, 2.5, 2.5},
    };
    for (const PartFigures& part : parts) {
        if (part.name == name) return part;
    }
    return std::nullopt;
}

}  // namespace astable
