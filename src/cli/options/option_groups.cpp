#include "cli/options/option_groups.h"

#include <cmath>
#include <memory>

#include "circuit/text_values.h"
#include "common/decimal.h"
#include "common/utf8_text.h"

namespace astable {
namespace {

// A day: a longer limit is no limit a user means, and the wait's clock counts in nanoseconds.
constexpr double longestTimeLimitSeconds = 86400;

// The value of `option` read as an engineering number in `unit`, or why it cannot be.
Result<double> engineeringOf(const std::string& option, const std::string& text, Unit unit) {
    Result<double> read = readEngineering(text, unit);
    if (const Failure* failure = failureOf(read)) return Failure{option + " " + failure->message};
    return read;
}

// Takes the engineering number of `option` into `into` as the plain decimal the dialogue reads.
Take<std::string> plainDecimal(const std::string& option, Unit unit,
                               std::optional<std::string>& into) {
    return [option, unit, &into](const std::string& text) -> Result<> {
        Result<double> read = engineeringOf(option, text, unit);
        if (const Failure* failure = failureOf(read)) return *failure;
        into = shortestDecimal(std::get<double>(read));
        return {};
    };
}

// Takes a table's tolerance: 1, 5 or 10 percent, the tables there are.
Take<std::string> tableTolerance(std::optional<std::string>& into) {
    return [&into](const std::string& text) -> Result<> {
        const Result<double> percent = readEngineering(text, Unit::percent);
        const double* value = std::get_if<double>(&percent);
        if (!value || (*value != 1 && *value != 5 && *value != 10)) {
            return Failure{"--tolerance must be 1, 5 or 10 (percent), not \"" +
                           escapeControls(text) + "\""};
        }
        into = shortestDecimal(*value);
        return {};
    };
}

// Takes the one design of `command`'s words.
Take<std::vector<std::string>> designWord(const std::string& command,
                                          std::optional<std::string>& into) {
    return [command, &into](const std::vector<std::string>& words) -> Result<> {
        for (const std::string& word : words) {
            if (into) {
                return Failure{command + " takes one design, bipolar or bifet, not also " +
                               escapeControls(word)};
            }
            if (word != "bipolar" && word != "bifet") {
                return Failure{"unknown design " + escapeControls(word) + ": use bipolar or bifet"};
            }
            into = word;
        }
        return {};
    };
}

}  // namespace

void declareDesignWord(OptionTable& table, const std::string& command,
                       std::optional<std::string>& type) {
    table.words("design", "bipolar or bifet: the bipolar-input or the bifet-input design",
                designWord(command, type));
}

void declareValue(OptionTable& table, const std::string& name, const std::string& valueName,
                  const std::string& help, Unit unit, std::optional<std::string>& into) {
    // A value the command gives unless told otherwise is named in its help.
    const std::string unlessGiven = into ? " (" + *into + " unless given)" : std::string();
    table.value(name, valueName, help + unlessGiven, plainDecimal(name, unit, into));
}

void declareTolerance(OptionTable& table, const std::string& unlessGiven,
                      std::optional<std::string>& into) {
    table.value("--tolerance", "PCT",
                "1, 5 or 10 for E96, E24 or E12 values (" + unlessGiven + " unless given)",
                tableTolerance(into));
}

void declareCircuitValues(OptionTable& table, const std::string& command, DesignInputTexts& texts) {
    declareDesignWord(table, command, texts.type);
    declareValue(table, "--output", "VPP", "the output swing in volts peak-to-peak", Unit::volt,
                 texts.output);
    declareValue(table, "--supply", "VOLTS", "the supply voltage of each rail", Unit::volt,
                 texts.supply);
    declareTolerance(table, "1", texts.tolerance);
}

void declareDesignValues(OptionTable& table, const std::string& command, DesignInputs& inputs) {
    auto texts = std::make_shared<DesignInputTexts>();
    declareValue(table, "--frequency", "HZ", "the frequency of operation in hertz", Unit::hertz,
                 texts->frequency);
    declareCircuitValues(table, command, *texts);
    table.then([command, texts, &inputs]() -> Result<> {
        Result<DesignInputs> entered = designInputsOf(command, *texts);
        if (const Failure* failure = failureOf(entered)) return *failure;
        inputs = std::get<DesignInputs>(entered);
        return {};
    });
}

void declareAboveZero(OptionTable& table, const std::string& name, const Quantity& quantity,
                      const std::string& help, std::optional<double>& into) {
    table.value(name, quantity.valueName, help, [name, quantity, &into](const std::string& text) {
        Result<double> read = engineeringOf(name, text, quantity.unit);
        if (const Failure* failure = failureOf(read)) return Result<>(*failure);
        // A subnormal frequency has no period that a double holds.
        if (!std::isnormal(std::get<double>(read)) || std::get<double>(read) < 0) {
            return Result<>(Failure{name + " needs " + quantity.what + " above 0, not \"" +
                                    escapeControls(text) + "\""});
        }
        into = std::get<double>(read);
        return Result<>();
    });
}

void declareRunOptions(OptionTable& table, RunOptions& options) {
    table.flag("--simulate", "also simulate each design with ngspice", options.simulate);
    declareTimeLimit(table, options.simTimeoutSeconds);
    declareJobs(table, "at most N simulations at once (the number of cores)", options.jobs);
    declareTablesDir(table, options.tablesDir);
}

void declareTimeLimit(OptionTable& table, double& seconds) {
    table.value("--sim-timeout", "S", "end ngspice or gnuplot after S seconds (30 unless given)",
                [&seconds](const std::string& text) -> Result<> {
                    const std::optional<double> limit = parseGivenDecimal(text);
                    if (!limit || !(*limit > 0)) {
                        return Failure{"--sim-timeout needs a number of seconds above 0, not \"" +
                                       text + "\""};
                    }
                    if (*limit > longestTimeLimitSeconds) {
                        return Failure{"--sim-timeout is at most 86400 seconds (a day), not \"" +
                                       text + "\""};
                    }
                    seconds = *limit;
                    return {};
                });
}

void declareTablesDir(OptionTable& table, std::optional<std::string>& tablesDir) {
    table.value("--tables", "DIR", "read 1RESARY.DAT, 5RESARY.DAT and 10RESARY.DAT from DIR",
                tablesDir, ValueKind::path);
}

void declarePartOptions(OptionTable& table, PartOptions& options) {
    table.value("--part", "NAME", "build it with this op-amp of the parts library", options.part);
    declarePartsFile(table, options.partsFile);
}

void declarePartsFile(OptionTable& table, std::optional<std::string>& partsFile) {
    table.value("--parts", "FILE|-", "read the parts library from FILE, not the installed one",
                partsFile, ValueKind::path);
}

void declareMonteCarlo(OptionTable& table, const std::string& samplesUnlessGiven,
                       SpreadOptions& options) {
    declareValue(table, "--cap-tolerance", "PCT", "C1's tolerance, 0 to 50 (10 unless given)",
                 Unit::percent, options.capTolerance);
    table.value(
        "--samples", "N",
        "the boards of the Monte Carlo, 1 to 10000000 (" + samplesUnlessGiven + " unless given)",
        options.samples);
    table.value("--seed", "S", "the seed of the Monte Carlo (1 unless given)", options.seed);
}

void declareSpreadOptions(OptionTable& table, std::optional<SpreadSettings>& spread) {
    auto options = std::make_shared<SpreadOptions>();
    table.flag("--spread", "the frequency's spread over the parts' tolerances", options->spread);
    declareMonteCarlo(table, "10000", *options);
    table.value("--distribution", "normal|uniform",
                "how the Monte Carlo draws each part: normal with a standard deviation of a third "
                "of its tolerance, or uniform over it (normal unless given)",
                options->distribution);
    table.then([options, &spread]() -> Result<> {
        Result<SpreadSettings> settings = spreadSettingsOf(*options);
        if (const Failure* failure = failureOf(settings)) return *failure;
        if (options->spread) spread = std::get<SpreadSettings>(settings);
        return {};
    });
}

void declareJson(OptionTable& table, bool& json) {
    table.flag("--json", "print the output as JSON", json);
}

void declareRowFormat(OptionTable& table, RowFormat& format) {
    auto chosen = std::make_shared<std::pair<bool, bool>>();  // --json, --csv
    declareJson(table, chosen->first);
    table.flag("--csv", "CSV rows in place of the table", chosen->second);
    table.then([chosen, &format]() -> Result<> {
        const auto [json, csv] = *chosen;
        if (json && csv) return Failure{"--json and --csv cannot both be the output"};
        format = json ? RowFormat::json : csv ? RowFormat::csv : RowFormat::text;
        return {};
    });
}

}  // namespace astable
