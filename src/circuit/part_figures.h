#pragma once
// The figures of the op-amps the designer chooses that the circuit as built depends on.

#include <optional>
#include <string_view>

namespace astable {

struct PartFigures {
    std::string_view name;   // "NE531N", "LF351N", "OP-42FZ"
    double gainBandwidthHz;  // unity-gain bandwidth
    double slewRateVoltsPerSecond;
    double headroomVolts;  // the swing lost from each rail
};

// The figures of the part named `name`, or none for a name the designer does not use.
inline std::optional<PartFigures> figuresOfPart(std::string_view name) {
    constexpr PartFigures parts[] = {
        {"NE531N", 1e6, 35e6, 1.0},
        {"LF351N", 4e6, 13e6, 1.5},
        {"OP-42FZ", 10e6, 58e6, 2.5},
    };
    for (const PartFigures& part : parts) {
        if (part.name == name) return part;
    }
    return std::nullopt;
}

}  // namespace astable
