#include "cli/engines.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <variant>

#include "edge/child_process.h"
#include "edge/files.h"

namespace astable {
namespace {

constexpr const char* netlistFile = "astable.cir";

std::optional<std::string> fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The last line an engine wrote on stderr, or on stdout when stderr is empty: its own word for
// what went wrong.
std::string lastWords(const std::filesystem::path& folder) {
    for (const char* name : {childStderr, childStdout}) {
        std::istringstream text(fileText(folder / name).value_or(""));
        std::string line, last;
        while (std::getline(text, line)) {
            if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
        }
        if (!last.empty()) return last;
    }
    return "nothing said";
}

Failure engineFailure(std::string message) {
    return Failure{std::move(message), exitStatus::simulationFailed};
}

// Runs `program` with `arguments` in `folder`; an engine that ends by a signal or with another
// status than 0 has failed, with what it said.
Result<> runEngine(const std::string& program, const std::string& package,
                   std::vector<std::string> arguments, const std::filesystem::path& folder,
                   double timeLimitSeconds, const SessionSignals* signals) {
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
                            bool withWaveform, const SessionSignals* signals) {
    auto made = TemporaryFolder::make();
    if (auto* failure = std::get_if<Failure>(&made)) return engineFailure(failure->message);
    const TemporaryFolder& folder = std::get<TemporaryFolder>(made);
    auto written = writeFileAtomically(folder.path() / netlistFile, spiceNetlist(netlist));
    if (auto* failure = std::get_if<Failure>(&written)) return engineFailure(failure->message);
    if (auto ran = runEngine("ngspice", "ngspice", {"-n", "-b", netlistFile}, folder.path(),
                             timeLimitSeconds, signals);
        std::holds_alternative<Failure>(ran)) {
        return std::get<Failure>(ran);
    }
    const std::optional<std::string> results = fileText(folder.path() / netlist.resultsFile);
    if (!results) return engineFailure("ngspice wrote no results: " + lastWords(folder.path()));
    auto measured = parseSimulationResults(*results, netlist);
    if (auto* failure = std::get_if<Failure>(&measured)) return *failure;
    Simulation simulation{std::get<SimulationResult>(measured), "", {}};
    simulation.engine =
        ngspiceVersion(fileText(folder.path() / childStdout).value_or("")).value_or("ngspice");
    if (withWaveform) {
        const std::optional<std::string> data = fileText(folder.path() / netlist.waveformFile);
        if (!data) return engineFailure("ngspice wrote no waveform");
        auto waveform = parseWaveform(*data);
        if (auto* failure = std::get_if<Failure>(&waveform)) return *failure;
        simulation.waveform =
            waveformWindow(std::get<Waveform>(waveform), simulation.result.startSeconds,
                           plottedPeriods / simulation.result.frequencyHz);
    }
    return simulation;
}

Result<std::vector<Simulation>> simulateEach(const std::vector<NetlistInputs>& netlists,
                                             double timeLimitSeconds, bool withWaveform,
                                             const SessionSignals* signals) {
    std::vector<std::optional<Result<Simulation>>> runs(netlists.size());
    {
        auto run = [&](std::size_t i) {
            runs[i] = simulate(netlists[i], timeLimitSeconds, withWaveform, signals);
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
                             double timeLimitSeconds, const SessionSignals* signals) {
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
    std::optional<std::string> picture = fileText(folder.path() / plotOutputFile);
    if (!picture || picture->empty()) {
        return engineFailure("gnuplot drew no plot: " + lastWords(folder.path()));
    }
    return *picture;
}

}  // namespace astable
