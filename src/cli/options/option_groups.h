#pragma once
// The groups of options that several commands share, each declared once into a command's table
// with the checks of its values: the design's values, the runs of many designs, the part, the
// spread and the forms of output.

#include <optional>
#include <string>

#include "cli/output/sweep_output.h"
#include "common/engineering.h"
#include "design/design_pipeline.h"
#include "design/design_spread.h"
#include "design/part_choice.h"
#include "options/option_table.h"

namespace astable {

// The options of a run of many designs.
struct RunOptions {
    bool simulate = false;
    double simTimeoutSeconds = 30;
    std::optional<std::string> tablesDir;
    unsigned jobs = 1;  // ngspice processes at once
};

// The design word, bipolar or bifet, into `type`; `command` names the command in the messages.
void declareDesignWord(OptionTable& table, const std::string& command,
                       std::optional<std::string>& type);

// An option of a number as an engineer writes it ("15V", "4k7", "5%") in `unit`, made into
// `into` as the plain decimal the dialogue reads. A value `into` holds already is given unless
// told, and the help says so.
void declareValue(OptionTable& table, const std::string& name, const std::string& valueName,
                  const std::string& help, Unit unit, std::optional<std::string>& into);

// --tolerance: 1, 5 or 10 percent only, the tables there are; `unlessGiven` for the help.
void declareTolerance(OptionTable& table, const std::string& unlessGiven,
                      std::optional<std::string>& into);

// The design word, --output, --supply and --tolerance into `texts`.
void declareCircuitValues(OptionTable& table, const std::string& command, DesignInputTexts& texts);

// --frequency and the circuit's values, all of them needed, into `inputs`.
void declareDesignValues(OptionTable& table, const std::string& command, DesignInputs& inputs);

// What a number option holds: the name of its value, what it is in a message, and its unit.
struct Quantity {
    const char* valueName;
    const char* what;
    Unit unit;
};
inline constexpr Quantity hertz{"HZ", "a frequency in hertz", Unit::hertz};

// An option of a quantity above 0 ("1k", "50Hz", "10nF") into `into`; none when not given.
void declareAboveZero(OptionTable& table, const std::string& name, const Quantity& quantity,
                      const std::string& help, std::optional<double>& into);

// --simulate, --sim-timeout, --jobs (the number of cores unless given) and --tables.
void declareRunOptions(OptionTable& table, RunOptions& options);

// --sim-timeout alone, for a run of one design.
void declareTimeLimit(OptionTable& table, double& seconds);

// --tables alone.
void declareTablesDir(OptionTable& table, std::optional<std::string>& tablesDir);

// --part and --parts (a file, or - for standard input).
void declarePartOptions(OptionTable& table, PartOptions& options);

// --parts alone.
void declarePartsFile(OptionTable& table, std::optional<std::string>& partsFile);

// --cap-tolerance, --samples and --seed into the texts of `options`, which spreadSettingsOf
// reads; `samplesUnlessGiven` for the help.
void declareMonteCarlo(OptionTable& table, const std::string& samplesUnlessGiven,
                       SpreadOptions& options);

// --spread, the Monte Carlo's options and --distribution: `spread` is set with --spread.
void declareSpreadOptions(OptionTable& table, std::optional<SpreadSettings>& spread);

// --json.
void declareJson(OptionTable& table, bool& json);

// --json or --csv, one of them at most, in place of the text table.
void declareRowFormat(OptionTable& table, RowFormat& format);

}  // namespace astable
