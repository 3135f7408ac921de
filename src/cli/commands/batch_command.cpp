#include "cli/commands/batch_command.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <variant>

#include "cli/options/command_line.h"
#include "cli/options/design_options.h"
#include "cli/options/run_options.h"
#include "cli/output/line_output.h"
#include "cli/output/progress_line.h"
#include "design/batch_line.h"
#include "design/design_output.h"
#include "design/design_pipeline.h"
#include "design/design_spread.h"
#include "design/ordered_work.h"
#include "design/part_choice.h"
#include "design/solve/solve_plan.h"
#include "design/tables_dir.h"
#include "os/line_input.h"
#include "os/report.h"
#include "os/session_signals.h"

namespace astable {
namespace {

struct BatchRequest {
    std::string file = "-";
    RunOptions options;
    std::optional<SpreadSettings> spread;  // with --spread, for every line
    PartOptions part;                      // with --part, for every line
};

Result<BatchRequest> parseBatchArguments(const std::vector<std::string>& arguments) {
    BatchRequest request;
    RunOptionTexts texts;
    SpreadOptions spread;
    bool fileGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        Result<> taken;
        if (auto runOption = takeRunOption(arguments, i, texts)) {
            taken = *runOption;
        } else if (auto spreadOption = takeSpreadOption(arguments, i, spread)) {
            taken = *spreadOption;
        } else if (auto partOption = takePartOption(arguments, i, request.part)) {
            taken = *partOption;
        } else if (argument.starts_with("-") && argument != "-") {
            taken = Failure{"unknown batch option " + argument};
        } else if (fileGiven) {
            taken = Failure{"batch reads one file, not also " + argument};
        } else if (argument.empty()) {
            taken = Failure{"batch needs a file, not an empty name"};
        } else {
            request.file = argument;
            fileGiven = true;
        }
        if (const Failure* failure = failureOf(taken)) return *failure;
    }
    auto options = runOptionsOf(texts);
    if (const Failure* failure = failureOf(options)) return *failure;
    request.options = std::get<RunOptions>(options);
    auto settings = spreadSettingsOf(spread);
    if (const Failure* failure = failureOf(settings)) return *failure;
    if (spread.spread) request.spread = std::get<SpreadSettings>(settings);
    return request;
}

// The output line of a design with its simulation, or with what kept it from being simulated.
std::string simulatedLine(long line, DesignReport report, DesignType type,
                          const RunOptions& options, SessionSignals& signals,
                          std::atomic<bool>& failed) {
    auto simulated = simulateDesign(type, report, options.simTimeoutSeconds, signals);
    const auto* failure = std::get_if<Failure>(&simulated);
    if (failure) failed = true;
    return batchDesignLine(line, report, failure ? std::optional(failure->message) : std::nullopt);
}

// The lines of one batch, written in order; the status of what went wrong, 0 when nothing did.
class Batch {
public:
    Batch(const RunOptions& options, const std::optional<SpreadSettings>& spread,
          const std::optional<ChosenPart>& part, const PartsLibrary* library, TableCache& tables,
          SessionSignals& signals, std::ostream& err)
        : options_(options),
          spread_(spread),
          part_(part),
          library_(library),
          tables_(tables),
          signals_(signals),
          err_(err),
          work_(options.jobs),
          window_(std::max<std::size_t>(64, 4 * options.jobs)) {}

    int run(LineInput& input) {
        for (long number = 1; signals_.endingStatus() == 0; ++number) {
            if (!input.ready() && !(writeReady() && output_.flush())) return writeFailed();
            auto next = input.next(signals_);
            if (auto* failure = std::get_if<Failure>(&next)) return reportFailure(*failure, err_);
            const std::optional<InputLine>& line = std::get<std::optional<InputLine>>(next);
            if (!line) break;
            if (int status = take(number, *line)) return status;
            if (!writeReady()) return writeFailed();
            while (work_.waiting() >= window_) {
                if (!output_.flush() || !writeNext()) return writeFailed();
            }
        }
        while (work_.waiting() > 0 && signals_.endingStatus() == 0) {
            if (!output_.flush() || !writeNext()) return writeFailed();
        }
        if (signals_.endingStatus() == 0 && !output_.flush()) return writeFailed();
        if (simulationFailed_) return exitStatus::simulationFailed;
        return refusedOrMalformed_ ? exitStatus::refused : 0;
    }

private:
    // Queues the output of input line `number`; a status when the batch must stop.
    int take(long number, const InputLine& line) {
        if (line.tooLong) {
            return done(
                batchErrorLine(number, "longer than " + std::to_string(longestLine) + " bytes"));
        }
        auto parsed = parseBatchLine(line.text);
        if (const Failure* failure = failureOf(parsed)) {
            return done(batchErrorLine(number, failure->message));
        }
        const BatchDesign& design = std::get<BatchDesign>(parsed);
        if (design.solve) return solveLine(number, design);
        const DesignInputs& inputs = design.inputs;
        std::optional<SpreadSettings> spread = spread_;
        // As --cap-tolerance without --spread: it would change nothing.
        if (!spread && design.capacitorTolerance) {
            return done(batchErrorLine(number, "\"capacitorTolerance\" needs --spread"));
        }
        if (spread && design.capacitorTolerance) {
            const std::optional<double> percent = capacitorToleranceOf(*design.capacitorTolerance);
            if (!percent) return done(capacitorToleranceError(number));
            spread->capacitorTolerancePercent = *percent;
        }
        auto designed = designOf(inputs, part_, tables_);
        if (auto* refused = std::get_if<Refused>(&designed)) {
            return done(batchRefusedLine(number, *refused));
        }
        if (auto* fault = std::get_if<TableFault>(&designed)) {
            return reportFailure({tableFaultMessage(*fault)}, err_);
        }
        DesignReport& report = std::get<DesignReport>(designed);
        if (spread) {
            auto spreadReport = spreadOf(report.state, figuresOfDesign(report), *spread);
            if (auto* failure = std::get_if<Failure>(&spreadReport)) {
                return done(batchErrorLine(number, failure->message));
            }
            report.spread = std::move(std::get<SpreadReport>(spreadReport));
        }
        if (!options_.simulate) {
            work_.addDone(batchDesignLine(number, report, std::nullopt));
            return 0;
        }
        work_.add([this, number, report, type = inputs.type] {
            return simulatedLine(number, report, type, options_, signals_, simulationFailed_);
        });
        return 0;
    }

    static std::string capacitorToleranceError(long number) {
        return batchErrorLine(number,
                              "\"capacitorTolerance\" must be a number of percent from 0 to 50");
    }

    // Queues the solve of line `number`, worked out here: its C1 at the line's tolerance or
    // solve's own. A solve line is not simulated.
    int solveLine(long number, const BatchDesign& design) {
        double capacitorPercent = SolveInputs{}.capacitorTolerancePercent;
        if (design.capacitorTolerance) {
            const std::optional<double> percent = capacitorToleranceOf(*design.capacitorTolerance);
            if (!percent) return done(capacitorToleranceError(number));
            capacitorPercent = *percent;
        }
        auto solved = batchSolveLine(number, design, capacitorPercent, part_, library_, tables_);
        if (auto* fault = std::get_if<TableFault>(&solved)) {
            return reportFailure({tableFaultMessage(*fault)}, err_);
        }
        BatchSolved& line = std::get<BatchSolved>(solved);
        if (!line.solved) return done(std::move(line.text));
        work_.addDone(std::move(line.text));
        return 0;
    }

    int done(std::string line) {
        refusedOrMalformed_ = true;
        work_.addDone(std::move(line));
        return 0;
    }

    bool write(const std::string& line) {
        progress_.show(++written_);
        return output_.add(line);
    }
    // Writes the lines done, in order, up to the first still running.
    bool writeReady() {
        while (auto line = work_.takeReady()) {
            if (!write(*line)) return false;
        }
        return true;
    }
    // Waits for the next line and writes it, unless an ending signal came meanwhile.
    bool writeNext() {
        std::optional<std::string> line = work_.takeNext();
        return signals_.endingStatus() != 0 || !line || write(*line);
    }
    int writeFailed() {
        if (signals_.endingStatus() != 0) return signals_.endingStatus();
        return reportFailure(
            {std::string("cannot write the output: ") + std::strerror(output_.error())}, err_);
    }

    const RunOptions& options_;
    const std::optional<SpreadSettings>& spread_;
    const std::optional<ChosenPart>& part_;
    const PartsLibrary* library_;  // for a solve line's part, when there is one
    TableCache& tables_;
    SessionSignals& signals_;
    std::ostream& err_;
    LineOutput output_{STDOUT_FILENO};
    ProgressLine progress_{0};
    std::size_t written_ = 0;
    bool refusedOrMalformed_ = false;
    std::atomic<bool> simulationFailed_ = false;
    OrderedWork<std::string> work_;  // last: its threads end before what they use
    const std::size_t window_;       // lines given and not yet written, at most
};

}  // namespace

int runBatchCommand(const std::vector<std::string>& arguments, std::ostream& err) {
    auto parsed = parseBatchArguments(arguments);
    if (const Failure* failure = failureOf(parsed)) return reportFailure(*failure, err);
    const BatchRequest& request = std::get<BatchRequest>(parsed);
    auto part = chosenPartOf(request.part);
    if (auto* failure = std::get_if<Failure>(&part)) return reportFailure(*failure, err);
    auto library = libraryFor(request.part);
    if (auto* failure = std::get_if<Failure>(&library)) return reportFailure(*failure, err);
    const std::optional<PartsLibrary>& parts = std::get<std::optional<PartsLibrary>>(library);
    auto found = findTablesDir(request.options.tablesDir);
    if (auto* failure = std::get_if<Failure>(&found)) return reportFailure(*failure, err);
    TableCache tables(std::get<std::filesystem::path>(found));
    auto opened = LineInput::open(request.file);
    if (auto* failure = std::get_if<Failure>(&opened)) return reportFailure(*failure, err);
    // Ctrl-C, SIGTERM or a reader that went away end every simulation and its folder first.
    SessionSignals signals;
    int status = 0;
    {
        Batch batch(request.options, request.spread, std::get<std::optional<ChosenPart>>(part),
                    parts ? &*parts : nullptr, tables, signals, err);
        status = batch.run(*std::get<std::unique_ptr<LineInput>>(opened));
    }
    if (signals.endingStatus() != 0) {
        signals.raiseFatal();
        return signals.endingStatus();
    }
    return status;
}

}  // namespace astable
