#include "design/engines.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <variant>

#include "common/utf8_text.h"
#include "os/bounded_read.h"
#include "os/child_process.h"
#include "os/files.h"
#include "os/free_space.h"

namespace astable {
namespace {

constexpr const char* netlistFile = "astable.cir";

// The most of an engine's files that is read: a few lines of results; a waveform of some 7000
// lines of 60 bytes, with room to spare; a picture; the end of what it said.
constexpr std::size_t resultsLimit = std::size_t{1} << 20;
constexpr std::size_t waveformLimit = std::size_t{16} << 20;
constexpr std::size_t pictureLimit = std::size_t{64} << 20;
constexpr std::size_t saidLimit = std::size_t{64} << 10;

// The last line an engine wrote on stderr, or on stdout when stderr is empty: its own word for
// what went wrong.
std::string lastWords(const std::filesystem::path& folder) {
    for (const char* name : {childStderr, childStdout}) {
        std::istringstream text(readFileTail(folder / name, saidLimit));
        std::string line, last;
        while (std::getline(text, line)) {
            if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
        }
        if (!last.empty()) return escapeControls(last);
    }
    return "nothing said";
}

Failure engineFailure(std::string message) {
    return Failure{std::move(message), exitStatus::simulationFailed};
}

// The file `name` an engine wrote in `folder`, at most `limit` bytes; a failure when it is
// missing ("`missing`: " and what the engine said) or cannot be read bounded.
Result<std::string> engineFile(const std::filesystem::path& folder, const std::string& name,
                               std::size_t limit, const std::string& missing) {
    auto read = readBoundedFile(folder / name, limit);
    if (auto* failure = std::get_if<Failure>(&read)) return engineFailure(failure->message);
    std::optional<std::string>& bytes = std::get<std::optional<std::string>>(read);
    if (!bytes) return engineFailure(missing + ": " + lastWords(folder));
    return std::move(*bytes);
}

// An engine writing into a full file system fails without a word and leaves its files empty or
// cut short: when `folder`'s file system is full, that is the failure of `program`, rather than
// `failure`, which came of it.
Failure unlessFull(const std::filesystem::path& folder, const std::string& program,
                   Failure failure) {
    if (!fileSystemFull(folder)) return failure;
    return engineFailure(program + " could not write its output in " + folder.string() + ": " +
                         std::strerror(ENOSPC));
}

// What ngspice left in `folder`: the results of `netlist`'s control block, its version and the
// waveform where the netlist writes one.
Result<Simulation> simulationIn(const std::filesystem::path& folder, const NetlistInputs& netlist) {
    const auto results =
        engineFile(folder, netlist.resultsFile, resultsLimit, "ngspice wrote no results");
    if (auto* failure = std::get_if<Failure>(&results)) return *failure;
    auto measured = parseSimulationResults(std::get<std::string>(results), netlist);
    if (auto* failure = std::get_if<Failure>(&measured)) return *failure;
    Simulation simulation{std::get<SimulationResult>(measured), "", {}};
    // Its version is on the last line of a batch run.
    simulation.engine =
        ngspiceVersion(readFileTail(folder / childStdout, saidLimit)).value_or("ngspice");
    if (!netlist.waveformFile.empty()) {
        const auto data =
            engineFile(folder, netlist.waveformFile, waveformLimit, "ngspice wrote no waveform");
        if (auto* failure = std::get_if<Failure>(&data)) return *failure;
        auto waveform = parseWaveform(std::get<std::string>(data));
        if (auto* failure = std::get_if<Failure>(&waveform)) return *failure;
        simulation.waveform =
            waveformWindow(std::get<Waveform>(waveform), simulation.result.startSeconds,
                           plottedPeriods / simulation.result.frequencyHz);
    }
    return simulation;
}

// The picture gnuplot drew on `terminal` in `folder`.
Result<std::string> pictureIn(const std::filesystem::path& folder, PlotTerminal terminal) {
    auto picture = engineFile(folder, plotOutputFile, pictureLimit, "gnuplot drew no plot");
    if (auto* failure = std::get_if<Failure>(&picture)) return *failure;
    std::string& bytes = std::get<std::string>(picture);
    if (bytes.empty()) return engineFailure("gnuplot drew no plot: " + lastWords(folder));
    if (!isPictureOf(terminal, bytes)) {
        return engineFailure("gnuplot drew something other than " + pictureKind(terminal));
    }
    return std::move(bytes);
}

// Runs `program` with `arguments` in `folder`; an engine that ends by a signal or with another
// status than 0 has failed, with what it said.
Result<> runEngine(const std::string& program, const std::string& package,
                   std::vector<std::string> arguments, const std::filesystem::path& folder,
                   double timeLimitSeconds, SessionSignals& signals) {
    auto ran =
        runChild({program, std::move(arguments), folder, timeLimitSeconds, package}, signals);
    if (auto* failed = std::get_if<ChildFailure>(&ran)) return failed->failure;
    const ChildEnd end = std::get<ChildEnd>(ran);
    if (end.signal != 0) {
        return engineFailure(program + " ended by signal " + std::to_string(end.signal) + ": " +
                             lastWords(folder));
    }
    if (end.exitStatus != 0) {
        return engineFailure(program + " failed with status " + std::to_string(end.exitStatus) +
                             ": " + lastWords(folder));
    }
    return {};
}

}  // namespace

Result<Simulation> simulate(const NetlistInputs& netlist, double timeLimitSeconds,
                            SessionSignals& signals) {
    auto made = TemporaryFolder::make();
    if (auto* failure = std::get_if<Failure>(&made)) return engineFailure(failure->message);
    const TemporaryFolder& folder = std::get<TemporaryFolder>(made);
    const Result<std::string> text = spiceNetlist(netlist);
    if (const Failure* failure = failureOf(text)) return engineFailure(failure->message);
    auto written = writeFileAtomically(folder.path() / netlistFile, std::get<std::string>(text));
    if (auto* failure = std::get_if<Failure>(&written)) return engineFailure(failure->message);
    if (auto ran = runEngine("ngspice", "ngspice", {"-n", "-b", netlistFile}, folder.path(),
                             timeLimitSeconds, signals);
        std::holds_alternative<Failure>(ran)) {
        return std::get<Failure>(ran);
    }
    auto simulation = simulationIn(folder.path(), netlist);
    if (auto* failure = std::get_if<Failure>(&simulation)) {
        return unlessFull(folder.path(), "ngspice", *failure);
    }
    return simulation;
}

Result<std::vector<Simulation>> simulateEach(const std::vector<NetlistInputs>& netlists,
                                             double timeLimitSeconds, SessionSignals& signals) {
    std::vector<std::optional<Result<Simulation>>> runs(netlists.size());
    {
        auto run = [&](std::size_t i) {
            runs[i] = simulate(netlists[i], timeLimitSeconds, signals);
        };
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < netlists.size(); ++i) {
            // A thread that cannot start leaves its run to this one.
            try {
                threads.emplace_back(run, i);
            } catch (const std::system_error&) {
                run(i);
            }
        }
    }
    std::vector<Simulation> simulations;
    for (const std::optional<Result<Simulation>>& run : runs) {
        if (const auto* failure = std::get_if<Failure>(&*run)) return *failure;
        simulations.push_back(std::get<Simulation>(*run));
    }
    return simulations;
}

Result<std::string> drawPlot(const std::string& script, const std::string& data,
                             PlotTerminal terminal, double timeLimitSeconds,
                             SessionSignals& signals) {
    auto made = TemporaryFolder::make();
    if (auto* failure = std::get_if<Failure>(&made)) return engineFailure(failure->message);
    const TemporaryFolder& folder = std::get<TemporaryFolder>(made);
    const std::pair<const char*, const std::string*> files[] = {
        {plotDataFile, &data},
        {"plot.gp", &script},
    };
    for (const auto& [name, text] : files) {
        auto written = writeFileAtomically(folder.path() / name, *text);
        if (auto* failure = std::get_if<Failure>(&written)) return engineFailure(failure->message);
    }
    if (auto ran = runEngine("gnuplot", "gnuplot-nox", {"plot.gp"}, folder.path(), timeLimitSeconds,
                             signals);
        std::holds_alternative<Failure>(ran)) {
        return std::get<Failure>(ran);
    }
    auto picture = pictureIn(folder.path(), terminal);
    if (auto* failure = std::get_if<Failure>(&picture)) {
        return unlessFull(folder.path(), "gnuplot", *failure);
    }
    return picture;
}

}  // namespace astable
