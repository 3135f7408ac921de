#pragma once
// The part a `design --part NAME` is built with: read from the parts library, and the limits it
// sets the design in place of the automatic choice.

#include <filesystem>
#include <optional>
#include <string>

#include "circuit/part_use.h"
#include "circuit/parts_library.h"
#include "common/design_state.h"
#include "common/failure.h"

namespace astable {

// The parts library of `file` (standard input for "-"), or a failure naming the file and the
// reason: the OS's, or the parser's ("cannot use the parts library FILE: part 2 (TL071), name:
// missing").
Result<PartsLibrary> readPartsLibrary(const std::filesystem::path& file);

// A part chosen by name, with where its limits come from.
struct ChosenPart {
    LibraryPart part;
    std::filesystem::path library;  // the file it was read from
    // One of the designer's own three parts: its swing table, supply limits and built-in
    // figures, exactly as the automatic choice uses them; otherwise the library's figures.
    bool designersOwn;
};

// The figures the model and the netlist use: the built-in ones of the designer's own parts,
// else the library's. The name refers to `chosen`, which must outlive them.
PartFigures figuresOfChosen(const ChosenPart& chosen);

// The part `name` of `library` (read from `file`), or a failure naming the nearest names.
Result<ChosenPart> choosePart(const PartsLibrary& library, const std::filesystem::path& file,
                              const std::string& name);

// --part NAME and --parts FILE as given.
struct PartOptions {
    std::optional<std::string> part;
    std::optional<std::string> partsFile;
};

// The part of --part NAME from the library of --parts FILE or the installed one; none without
// --part. A failure for --parts without --part, a library that cannot be used or a name not in
// it (with the nearest names).
Result<std::optional<ChosenPart>> chosenPartOf(const PartOptions& options);

// The part of --part NAME and the library it is chosen from, read once (standard input can be
// read only once): the library of --parts FILE or the installed one, for the figures' limits of
// the part a design uses.
struct PartChoice {
    std::optional<ChosenPart> chosen;     // none without --part
    std::optional<PartsLibrary> library;  // none when it cannot be read and neither is given
};

// The choice of `options`: a failure as chosenPartOf's, and when --part or --parts is given, a
// library that cannot be read.
Result<PartChoice> partChoiceOf(const PartOptions& options);

// Replaces the automatic choice in `state` after its frequency is accepted: the part's name
// in amplifierPart and its output limit at the frequency in maxOutputVpp.
void useChosenPart(const ChosenPart& chosen, DesignState& state);

// The supply range of the chosen part for an output of `outputVpp`.
SupplyRange supplyRangeOf(const ChosenPart& chosen, float outputVpp);

}  // namespace astable
