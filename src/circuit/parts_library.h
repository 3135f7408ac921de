#pragma once
// The parts library: op-amps a design can be built with, each figure with its source and how
// sure it is. A pure parser from the text of a parts.json file; the file's format is in the
// README ("Your own op-amp").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "circuit/part_figures.h"
#include "common/failure.h"

namespace astable {

// How sure a figure is: read in the datasheet's own text, quoted by a third party from a named
// datasheet page, or not confirmed from a source.
enum class Confidence { read, quoted, unconfirmed };

template <class T>
struct Sourced {
    T value;
    std::string source;
    Confidence confidence;

    bool unconfirmed() const { return confidence == Confidence::unconfirmed; }
};

// How near each rail the inputs may come and still work: they must stay at least
// `aboveNegativeVolts` above V- and `belowPositiveVolts` below V+ (0 for a rail-to-rail input).
struct CommonModeRange {
    Sourced<double> aboveNegativeVolts;
    Sourced<double> belowPositiveVolts;
};

struct LibraryPart {
    std::string name;
    std::string input;  // "JFET", "bipolar", "CMOS", ...
    Sourced<double> gainBandwidthHz;
    Sourced<double> slewRateVoltsPerSecond;
    // The datasheet's guaranteed minimums; none where it gives none.
    std::optional<Sourced<double>> gainBandwidthMinHz;
    std::optional<Sourced<double>> slewRateMinVoltsPerSecond;
    // The falling edge's typical slew rate, where the datasheet gives each edge its own; then
    // slewRateVoltsPerSecond is the rising edge's. None: both edges slew alike.
    std::optional<Sourced<double>> slewRateFallingVoltsPerSecond;
    Sourced<double> headroomHighVolts;  // the swing lost from V+
    Sourced<double> headroomLowVolts;   // the swing lost from V-
    Sourced<double> supplyMinVolts;     // each rail of a symmetric supply
    Sourced<double> supplyMaxVolts;
    Sourced<bool> railToRailOutput;
    Sourced<bool> standardPinout;               // one op-amp on 2 -IN, 3 +IN, 4 V-, 6 OUT, 7 V+
    Sourced<int> sections;                      // op-amps in the package: 1 single, 2 dual
    Sourced<std::string> pins;                  // the pins of the op-amp the design uses
    std::optional<CommonModeRange> commonMode;  // none when not known
    Sourced<bool> clampedInputs;                // diodes across the inputs
    Sourced<bool> unityGainStable;
};

struct PartsLibrary {
    std::vector<LibraryPart> parts;
};

// The library of the text of a parts.json file, or the first fault: "not JSON: ...", or one
// naming the entry and the member ("part 3 (LF411), gainBandwidthMHz.value: must be from 0.001
// to 10000"). The file holds "parts" and may hold "format", which must then be jsonFormat (the
// format partsLibraryJson writes). Every name is 1 to 32 letters, digits, "_", "-", "+" or ".", the
// first a letter or a digit, and every figure within what an op-amp can have. Never throws.
Result<PartsLibrary> parsePartsLibrary(std::string_view text);

// The library as the text of a parts.json file, in its units, that parsePartsLibrary reads
// back: one JSON document, "parts" then "format", two blanks of indent, ending with a line end.
std::string partsLibraryJson(const PartsLibrary& library);

// The part named `name` (exactly), or none.
const LibraryPart* findPart(const PartsLibrary& library, std::string_view name);

// The names of the library nearest `name` in edit distance (letters compared in any case),
// every name at the smallest distance, in the library's order.
std::vector<std::string> nearestNames(const PartsLibrary& library, std::string_view name);

// The figures of `part` the model and the netlist use, a minimum it lacks NaN. The name refers
// to `part`, which must outlive them.
PartFigures figuresOf(const LibraryPart& part);

// "R", "Q" or "?".
std::string_view confidenceMark(Confidence confidence);

}  // namespace astable
