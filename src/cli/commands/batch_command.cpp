// `astable batch`: many designs, a JSON object a line in and a JSON object a line out.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <variant>

#include "cli/commands/command_list.h"
#include "cli/many/row_run.h"
#include "cli/options/option_groups.h"
#include "cli/output/line_output.h"
#include "cli/output/progress_line.h"
#include "common/utf8_text.h"
#include "design/batch_line.h"
#include "design/design_pipeline.h"
#include "design/ordered_work.h"
#include "design/part_choice.h"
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
    long firstLine = 1;                    // the number of the first line
};

// The largest --first-line: a line's number stays a whole number that a double holds.
constexpr long lastFirstLine = 1'000'000'000'000'000;

// The output line of a design with its simulation, or with what kept it from being simulated.
std::string simulatedLine(const BatchLineKey& key, DesignReport report, DesignType type,
                          const RunOptions& options, SessionSignals& signals,
                          std::atomic<bool>& failed) {
    auto simulated = simulateDesign(type, report, options.simTimeoutSeconds, signals);
    const auto* failure = std::get_if<Failure>(&simulated);
    if (failure) failed = true;
    return batchDesignLine(key, report, failure ? std::optional(failure->message) : std::nullopt);
}

// The lines of one batch, written in order; the status of what went wrong, 0 when nothing did.
class Batch {
public:
    Batch(const BatchRequest& request, const std::optional<ChosenPart>& part,
          const PartsLibrary* library, TableCache& tables, SessionSignals& signals,
          std::ostream& err)
        : options_(request.options),
          spread_(request.spread),
          firstLine_(request.firstLine),
          part_(part),
          library_(library),
          tables_(tables),
          signals_(signals),
          err_(err),
          work_(request.options.jobs),
          window_(std::max<std::size_t>(64, 4 * request.options.jobs)) {}

    int run(LineInput& input) {
        for (long number = firstLine_; signals_.endingStatus() == 0; ++number) {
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
            return done(batchErrorLine({number, std::nullopt},
                                       "longer than " + std::to_string(longestLine) + " bytes"));
        }
        auto designed = designOfBatchLine(number, line.text, spread_, part_, library_, tables_);
        if (auto* refusal = std::get_if<std::string>(&designed)) return done(*refusal);
        if (auto* fault = std::get_if<TableFault>(&designed)) {
            return reportFailure({tableFaultMessage(*fault)}, err_);
        }
        // A solve is not simulated.
        if (auto* solved = std::get_if<BatchSolvedLine>(&designed)) {
            work_.addDone(std::move(solved->text));
            return 0;
        }
        const auto& [type, report, key] = std::get<BatchLineDesign>(designed);
        if (!options_.simulate) {
            work_.addDone(batchDesignLine(key, report, std::nullopt));
            return 0;
        }
        work_.add([this, key = key, report = report, type = type] {
            return simulatedLine(key, report, type, options_, signals_, simulationFailed_);
        });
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
    const long firstLine_;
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

int runBatch(const BatchRequest& request, std::ostream& err) {
    auto choice = partChoiceOf(request.part);
    if (const Failure* failure = failureOf(choice)) return reportFailure(*failure, err);
    const auto& [chosen, parts] = std::get<PartChoice>(choice);
    auto found = findTablesDir(request.options.tablesDir);
    if (auto* failure = std::get_if<Failure>(&found)) return reportFailure(*failure, err);
    const std::filesystem::path& tablesDir = std::get<std::filesystem::path>(found);
    // Without --parts the library of the choice is the installed one: read once, for both.
    TableCache tables =
        parts && !request.part.partsFile ? TableCache(tablesDir, *parts) : TableCache(tablesDir);
    auto opened = LineInput::open(request.file);
    if (auto* failure = std::get_if<Failure>(&opened)) return reportFailure(*failure, err);
    // Ctrl-C, SIGTERM or a reader that went away end every simulation and its folder first.
    SessionSignals signals;
    int status = 0;
    {
        Batch batch(request, chosen, parts ? &*parts : nullptr, tables, signals, err);
        status = batch.run(*std::get<std::unique_ptr<LineInput>>(opened));
    }
    return statusOfRun(signals, status);
}

// Takes the one file of the batch's lines from its words.
Result<> takeFile(const std::vector<std::string>& words, std::string& file) {
    if (words.size() > 1)
        return Failure{"batch reads one file, not also " + escapeControls(words[1])};
    if (!words.empty() && words.front().empty()) {
        return Failure{"batch needs a file, not an empty name"};
    }
    if (!words.empty()) file = words.front();
    return {};
}

}  // namespace

Command batchCommand() {
    return {"batch", "a design for each JSON line of FILE (- or none: standard input)",
            [](OptionTable& table) -> CommandRun {
                auto request = std::make_shared<BatchRequest>();
                table.words("FILE", "the lines to design, one JSON object each",
                            [request](const std::vector<std::string>& words) {
                                return takeFile(words, request->file);
                            });
                table.count("--first-line", "number the lines from N (1), as the Nth of a whole", 1,
                            lastFirstLine, request->firstLine);
                declareRunOptions(table, request->options);
                declareSpreadOptions(table, request->spread);
                declarePartOptions(table, request->part);
                table.then([request]() -> Result<> {
                    if (request->file != "-" || request->part.partsFile != "-") return {};
                    return Failure{"--parts - and the batch's lines cannot both be standard input"};
                });
                return
                    [request](std::ostream&, std::ostream& err) { return runBatch(*request, err); };
            },
            true};
}

}  // namespace astable
