#include "cli/options/solve_options.h"

#include <thread>

#include "circuit/text_values.h"
#include "cli/options/command_line.h"
#include "cli/options/run_options.h"
#include "common/engineering.h"
#include "design/design_spread.h"

namespace astable {
namespace {

Result<double> percentOf(const std::string& option, const std::string& text, double largest) {
    const std::optional<double> percent = parseGivenDecimal(text);
    if (!percent || !(*percent >= 0 && *percent <= largest)) {
        return Failure{option + " needs a number of percent from 0 to " +
                       roundedDecimal(largest, 3) + ", not \"" + text + "\""};
    }
    return *percent;
}

Result<std::pair<double, double>> rangeOf(const std::string& text) {
    const std::size_t dots = text.find("..");
    const Failure wrong{"--r-range needs MIN..MAX in ohms, such as 10k..470k, not \"" + text +
                        "\""};
    if (dots == std::string::npos) return wrong;
    const Result<double> low = readEngineering(text.substr(0, dots), Unit::ohm);
    const Result<double> high = readEngineering(text.substr(dots + 2), Unit::ohm);
    if (failureOf(low) || failureOf(high)) return wrong;
    if (!(std::get<double>(low) > 0 && std::get<double>(low) <= std::get<double>(high))) {
        return wrong;
    }
    return std::pair{std::get<double>(low), std::get<double>(high)};
}

struct SolveTexts {
    DesignInputTexts design;
    std::optional<std::string> capTolerance, cap, capSeries, rRange, top, within, opampSpread,
        samples, seed, simTimeout, duty, diode;
};

Result<> checked(SolveRequest& request, const SolveTexts& t) {
    if (!t.design.type) return Failure{"solve needs bipolar or bifet"};
    if (!t.design.frequency) return Failure{"solve needs --frequency HZ"};
    if (!t.design.supply) return Failure{"solve needs --supply VOLTS"};
    SolveInputs& in = request.inputs;
    in.type = *t.design.type == "bipolar" ? DesignType::bipolar : DesignType::bifet;
    in.frequency = *t.design.frequency;
    in.supply = *t.design.supply;
    if (t.design.tolerance) in.tolerance = *t.design.tolerance;
    if (t.capTolerance) {
        auto p = percentOf("--cap-tolerance", *t.capTolerance, 50);
        if (const Failure* f = failureOf(p)) return *f;
        in.capacitorTolerancePercent = std::get<double>(p);
    }
    if (t.opampSpread) {
        auto p = percentOf("--opamp-spread", *t.opampSpread, 90);
        if (const Failure* f = failureOf(p)) return *f;
        in.opampSpreadPercent = std::get<double>(p);
    }
    if (t.within) {
        auto p = percentOf("--within", *t.within, 50);
        if (const Failure* f = failureOf(p)) return *f;
        request.withinPercent = std::get<double>(p);
    }
    if (t.cap && t.capSeries) return Failure{"--cap and --cap-series cannot be used together"};
    if (t.cap) {
        const Result<double> farads = readEngineering(*t.cap, Unit::farad);
        if (failureOf(farads) || !(std::get<double>(farads) > 0)) {
            return Failure{"--cap needs a capacitance such as 10n, not \"" + *t.cap + "\""};
        }
        in.capacitorFarads = std::get<double>(farads);
    }
    if (t.capSeries) {
        if (*t.capSeries != "E6" && *t.capSeries != "E12" && *t.capSeries != "E24") {
            return Failure{"--cap-series needs E6, E12 or E24, not \"" + *t.capSeries + "\""};
        }
        in.capacitorSeries = std::stoi(t.capSeries->substr(1));
    }
    if (t.rRange) {
        auto range = rangeOf(*t.rRange);
        if (const Failure* f = failureOf(range)) return *f;
        in.resistorRange = std::get<std::pair<double, double>>(range);
    }
    if (t.duty) {
        const std::optional<double> duty = dutyPercentOf(*t.duty);
        if (!duty) {
            return Failure{"--duty needs a number of percent from 5 to 95, not \"" + *t.duty +
                           "\""};
        }
        in.dutyPercent = *duty;
    }
    if (t.diode) {
        const std::optional<Diode> diode = diodeNamed(*t.diode);
        if (!diode) return Failure{"--diode needs 1N4148 or BAT54, not \"" + *t.diode + "\""};
        if (!t.duty) return Failure{"--diode steers the --duty circuit: give --duty PCT"};
        in.diode = *diode;
    }
    if (t.top) {
        auto top = countOf("--top", *t.top, 1, 100);
        if (const Failure* f = failureOf(top)) return *f;
        request.settings.top = std::get<std::size_t>(top);
    }
    SpreadOptions spread{true, std::nullopt, t.samples, t.seed, std::nullopt};
    auto settings = spreadSettingsOf(spread);
    if (const Failure* f = failureOf(settings)) return *f;
    if (t.samples) request.settings.samples = std::get<SpreadSettings>(settings).samples;
    request.settings.seed = std::get<SpreadSettings>(settings).seed;
    if (t.simTimeout) {
        auto seconds = timeLimitOf(*t.simTimeout);
        if (const Failure* f = failureOf(seconds)) return *f;
        request.simTimeoutSeconds = std::get<double>(seconds);
    }
    request.settings.threads = std::max(std::thread::hardware_concurrency(), 1u);
    if (request.json && request.csv) return Failure{"--json and --csv cannot both be the output"};
    const int toStandardOutput = (request.bom == "-") + (request.netlist == "-");
    if (toStandardOutput > 1 || (toStandardOutput == 1 && (request.json || request.csv))) {
        return Failure{
            "only one of --json, --csv, --bom - and --netlist - can write to standard "
            "output"};
    }
    return {};
}

}  // namespace

Result<SolveRequest> parseSolveArguments(const std::vector<std::string>& arguments) {
    SolveRequest request;
    SolveTexts t;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&](std::optional<std::string>& into) {
            return takeValue(arguments, i, into);
        };
        auto path = [&](std::optional<std::string>& into) { return takePath(arguments, i, into); };
        Result<> taken;
        if (a == "--frequency") {
            taken = value(t.design.frequency);
        } else if (a == "--supply") {
            taken = value(t.design.supply);
        } else if (a == "--tolerance") {
            taken = value(t.design.tolerance);
        } else if (a == "--cap-tolerance") {
            taken = value(t.capTolerance);
        } else if (a == "--cap") {
            taken = value(t.cap);
        } else if (a == "--cap-series") {
            taken = value(t.capSeries);
        } else if (a == "--r-range") {
            taken = value(t.rRange);
        } else if (a == "--stock") {
            taken = path(request.stockFile);
        } else if (a == "--part") {
            taken = value(request.part.part);
        } else if (a == "--parts") {
            taken = path(request.part.partsFile);
        } else if (a == "--top") {
            taken = value(t.top);
        } else if (a == "--within") {
            taken = value(t.within);
        } else if (a == "--opamp-spread") {
            taken = value(t.opampSpread);
        } else if (a == "--samples") {
            taken = value(t.samples);
        } else if (a == "--seed") {
            taken = value(t.seed);
        } else if (a == "--single-supply") {
            taken = takeFlag(a, request.inputs.singleSupply);
        } else if (a == "--duty") {
            taken = value(t.duty);
        } else if (a == "--diode") {
            taken = value(t.diode);
        } else if (a == "--json") {
            taken = takeFlag(a, request.json);
        } else if (a == "--csv") {
            taken = takeFlag(a, request.csv);
        } else if (a == "--simulate") {
            taken = takeFlag(a, request.simulate);
        } else if (a == "--sim-timeout") {
            taken = value(t.simTimeout);
        } else if (a == "--bom") {
            taken = path(request.bom);
        } else if (a == "--netlist") {
            taken = path(request.netlist);
        } else if (a == "--tables") {
            taken = path(request.tablesDir);
        } else if (!a.starts_with("--")) {
            taken = takeDesignType("solve", a, t.design.type);
        } else {
            taken = Failure{"unknown solve option " + a};
        }
        if (const Failure* failure = failureOf(taken)) return *failure;
    }
    const Result<> done = checked(request, t);
    if (const Failure* failure = failureOf(done)) return *failure;
    return request;
}

}  // namespace astable
