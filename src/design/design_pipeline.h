#pragma once
// One design from its values as texts to its report: the dialogue's checks in its order, the
// calculation, the rounding and the circuit as built. `design`, `batch` and `sweep` all go
// through it, so that a line of a batch or a point of a sweep is the design `design` gives.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calc/calculation.h"
#include "circuit/netlist.h"
#include "circuit/part_use.h"
#include "common/design_state.h"
#include "common/failure.h"
#include "design/design_report.h"
#include "design/part_speed.h"
#include "entry/checks.h"
#include "os/session_signals.h"

namespace astable {

// The values of one design as typed texts; a missing tolerance is the dialogue's bare Enter.
struct DesignInputs {
    DesignType type = DesignType::bipolar;
    std::string frequency;
    std::string output;
    std::string supply;
    std::optional<std::string> tolerance;
};

// A design's values as a command line gives them, before they are checked for being there.
struct DesignInputTexts {
    std::optional<std::string> type;  // "bipolar" or "bifet"
    std::optional<std::string> frequency;
    std::optional<std::string> output;
    std::optional<std::string> supply;
    std::optional<std::string> tolerance;
};

// The inputs of `texts`, or the failure naming what `command` lacks: "design needs bipolar or
// bifet", "design needs --frequency HZ", ...
Result<DesignInputs> designInputsOf(const std::string& command, const DesignInputTexts& texts);

// A value the dialogue refused.
struct Refused {
    const char* step;  // "frequency", "output" or "supply"
    Refusal refusal;
};

// The standard-value tables of one folder, and the parts library, each read and checked (tableFor)
// the first time a design needs it and kept, fault and all, for the designs after it.
class TableCache {
public:
    explicit TableCache(std::filesystem::path tablesDir);
    // The same with the installed parts library as it has been read already.
    TableCache(std::filesystem::path tablesDir, const PartsLibrary& installedLibrary);
    // The table that `tolerancePercent` selects, or why it cannot be used.
    const std::variant<std::vector<double>, TableFault>& tableFor(float tolerancePercent);
    // The search for a part fast enough in the installed parts library, read the first time a
    // design needs it and kept; none when the library cannot be used.
    FasterPartSearch* fasterPartSearch();

private:
    std::filesystem::path tablesDir_;
    std::map<int, std::variant<std::vector<double>, TableFault>> tables_;  // by percent
    std::filesystem::path partsFile_;
    std::optional<Result<FasterPartSearch>> fasterPartSearch_;
};

// A text's value as the dialogue stores a typed one: toNumber in single precision.
float valueOf(const std::string& text);

// The figures of the design's op-amp: the chosen part's, or the automatic part's.
PartFigures figuresOfDesign(const DesignReport& report);

// The circuit the design's op-amp works in, as built.
PartInCircuit partInCircuit(const DesignReport& report);

// Stores and checks the inputs in report.state as the dialogue does, in its order, and sets
// report.range once the output is accepted; with report.chosenPart, that part's limits stand in
// for the automatic part's. The first value refused, if any.
std::optional<Refused> enterValues(const DesignInputs& inputs, DesignReport& report);

// Computes and rounds the entered design with its table and works out its circuit as built
// (with the chosen part's figures and warnings, when there is one); the table's fault when it
// cannot be used.
std::optional<TableFault> completeDesign(DesignType type, DesignReport& report, TableCache& tables);

// enterValues, then completeDesign, with `part` in place of the automatic choice when given.
std::variant<DesignReport, Refused, TableFault> designOf(const DesignInputs& inputs,
                                                         const std::optional<ChosenPart>& part,
                                                         TableCache& tables);

// The netlist of a computed design, sized from the model's as-built period; with
// `withWaveform` it also writes the waveform.
NetlistInputs netlistOf(DesignType type, const DesignReport& report, bool withWaveform);

// Simulates the computed design of `report` with ngspice, without its waveform, into
// report.simulation; or why it could not.
Result<> simulateDesign(DesignType type, DesignReport& report, double timeLimitSeconds,
                        SessionSignals& signals);

// Simulates `netlist`, the design of `report`, with ngspice, and with report.spread its slowest
// and fastest corners beside it, into report.simulation and report.spread->simulated; or why it
// could not; the nominal's waveform where `netlist` writes one, for a plot.
Result<> simulateWithCorners(const NetlistInputs& netlist, DesignReport& report,
                             double timeLimitSeconds, SessionSignals& signals);

// "cannot use the 5% resistor table DIR/5RESARY.DAT: file not found"
std::string tableFaultMessage(const TableFault& fault);

}  // namespace astable
