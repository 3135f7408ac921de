#include "design/solve/solve_output.h"

#include <cmath>

#include "circuit/circuit_lines.h"
#include "circuit/text_values.h"
#include "common/decimal.h"
#include "common/engineering.h"
#include "common/json_writer.h"
#include "design/design_output.h"
#include "design/engines.h"

namespace astable {
namespace {

constexpr double differingPercent = 2;

double percentOf(double hz, double requestedHz) { return 100 * (hz - requestedHz) / requestedHz; }

struct Figures {
    double lowHz, highHz, lowPercent, highPercent;
};

Figures bandOf(const SolveResult& result, const SolvedCandidate& c) {
    const double f = result.plan->problem.requestedHz;
    const SpreadStatistics& s = c.spread.statistics;
    return {s.p00135Hz, s.p99865Hz, percentOf(s.p00135Hz, f), percentOf(s.p99865Hz, f)};
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A percentage with its sign, to 3 significant digits and to the unit from 1000 up: "-10.6",
// "+12.2", "+3880".
std::string signedPercent(double percent) {
    const double size = std::abs(percent);
    const int digits =
        std::isfinite(size) && size >= 1000 ? static_cast<int>(std::log10(size)) + 1 : 3;
    return (percent >= 0 ? "+" : "") + roundedDecimal(percent, digits);
}

std::string costLine(const AccuracyCost& cost) {
    const std::string within = "within +-" + roundedDecimal(cost.withinPercent, 3) + "%";
    if (!cost.classes) {
        return "No tolerance class keeps 99.7% of boards " + within + ": " + cost.limitedBy +
               " (at 1% and 1%: " + signedPercent(cost.bandLowPercent) + "% to " +
               signedPercent(cost.bandHighPercent) + "%).";
    }
    return "Resistors " + roundedDecimal(cost.classes->resistorPercent, 3) + "% and C1 " +
           roundedDecimal(cost.classes->capacitorPercent, 3) + "% keep 99.7% of boards " + within +
           " (" + signedPercent(cost.bandLowPercent) + "% to " +
           signedPercent(cost.bandHighPercent) + "%).";
}

void writeCost(JsonWriter& json, const AccuracyCost& cost) {
    json.name("within").openObject().member("percent", cost.withinPercent);
    if (cost.classes) {
        json.member("resistorTolerancePercent", cost.classes->resistorPercent)
            .member("capacitorTolerancePercent", cost.classes->capacitorPercent);
    } else {
        json.name("resistorTolerancePercent").null();
        json.name("capacitorTolerancePercent").null();
        json.member("limitedBy", cost.limitedBy);
    }
    json.member("bandLowPercent", cost.bandLowPercent)
        .member("bandHighPercent", cost.bandHighPercent)
        .closeObject();
}

void optionalMember(JsonWriter& json, std::string_view name, const std::optional<double>& value) {
    json.name(name);
    if (value) {
        json.value(*value);
    } else {
        json.null();
    }
}

void writeRequest(JsonWriter& json, const SolveResult& result) {
    const SolvePlan& plan = *result.plan;
    const DesignState& state = plan.base.state;
    json.name("request")
        .openObject()
        .member("design", result.designType)
        .member("frequencyHz", plan.problem.requestedHz)
        .member("supplyVolts", static_cast<double>(state.supplyVolts))
        .member("amplifierPart", state.amplifierPart)
        .member("resistorTolerancePercent", plan.problem.tolerances.resistorPercent)
        .member("capacitorTolerancePercent", plan.problem.tolerances.capacitorPercent)
        .member("resistorChoices", static_cast<std::uint64_t>(plan.problem.space.resistors.size()))
        .member("capacitorChoices",
                static_cast<std::uint64_t>(plan.problem.space.capacitors.size()))
        .member("stock", !plan.problem.space.resistorCounts.empty())
        .member("top", static_cast<std::uint64_t>(result.settings.top))
        .member("samples", result.settings.samples)
        .member("seed", result.settings.seed)
        .closeObject();
    const SolveLimits& l = plan.problem.limits;
    json.name("constraints")
        .openObject()
        .member("r1MinOhms", l.r1MinOhms)
        .member("r1MaxOhms", l.r1MaxOhms)
        .member("resistorMinOhms", l.resistorMinOhms)
        .member("resistorMaxOhms", l.resistorMaxOhms)
        .member("dividerMinOhms", l.dividerMinOhms)
        .member("betaMin", l.betaMin)
        .member("betaMax", l.betaMax)
        .member("biasDropFraction", l.biasDropFraction);
    optionalMember(json, "inputBiasAmps", plan.problem.inputBiasAmps);
    optionalMember(json, "commonModeMaxVolts", plan.problem.commonModeMaxVolts);
    json.closeObject();
    const OpampSpread& o = plan.problem.opamp;
    json.name("assumptions")
        .openObject()
        .member("saturationVolts", outputRails(plan.problem.conditions).highVolts)
        .member("gainBandwidthHz", plan.problem.conditions.part.gainBandwidthHz)
        .member("slewRateVoltsPerSecond", plan.problem.conditions.part.slewRateVoltsPerSecond)
        .member("gainBandwidthLowFactor", o.gainBandwidthLow)
        .member("gainBandwidthHighFactor", o.gainBandwidthHigh)
        .member("slewRateLowFactor", o.slewRateLow)
        .member("slewRateHighFactor", o.slewRateHigh)
        .member("opampDrawn", "evenly between its factors")
        .member("partsDrawn", "normal, a third of the tolerance, cut at the tolerance")
        .closeObject();
}

// The constraint of the bit `constraint` as --help states it, with the plan's figures.
std::string constraintText(unsigned constraint, const SolveProblem& problem) {
    const SolveLimits& l = problem.limits;
    switch (constraint) {
        case r1Range:
            return "R1 from " + engineeringText(l.r1MinOhms) + " to " +
                   engineeringText(l.r1MaxOhms);
        case resistorRange:
            return "every resistor within " + engineeringText(l.resistorMinOhms) + ".." +
                   engineeringText(l.resistorMaxOhms);
        case dividerSum:
            return "R2 + R3 at least " + engineeringText(l.dividerMinOhms);
        case betaRange:
            return "beta from " + roundedDecimal(l.betaMin, 3) + " to " +
                   roundedDecimal(l.betaMax, 3);
        case commonMode:
            return "the thresholds inside the inputs' range (+-" +
                   roundedDecimal(problem.commonModeMaxVolts.value_or(0), 3) + " V)";
        default:
            return "bias current x R1 at most " + roundedDecimal(100 * l.biasDropFraction, 3) +
                   "% of the threshold";
    }
}

std::string countOf(std::size_t count, const std::string& what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

}  // namespace

bool simulationDiffers(const SolveRow& row) {
    return row.simulatedHz &&
           std::abs(percentOf(*row.simulatedHz, row.candidate.nominalHz)) > differingPercent;
}

std::vector<std::string> solveText(const SolveResult& result) {
    const bool simulated = result.rows.front().simulatedHz.has_value();
    std::string header =
        "R1      R2      R3      C1      beta    as built  error %  "
        "99.7% of boards Hz  band %           merit %";
    if (simulated) header += "  simulated  sim err %";
    std::vector<std::string> lines = {header};
    const double f = result.plan->problem.requestedHz;
    for (const SolveRow& row : result.rows) {
        const SolvedCandidate& c = row.candidate;
        const Figures band = bandOf(result, c);
        std::string line =
            padded(engineeringText(c.values.r1Ohms), 8) +
            padded(engineeringText(c.values.r2Ohms), 8) +
            padded(engineeringText(c.values.r3Ohms), 8) +
            padded(engineeringText(c.values.c1Farads), 8) + padded(roundedDecimal(c.beta, 3), 8) +
            padded(roundedDecimal(c.nominalHz, 4), 10) +
            padded(roundedDecimal(c.errorPercent, 2), 9) +
            padded(roundedDecimal(band.lowHz, 4) + " to " + roundedDecimal(band.highHz, 4), 20) +
            padded(signedPercent(band.lowPercent) + " to " + signedPercent(band.highPercent), 17) +
            roundedDecimal(100 * c.merit, 3);
        if (row.simulatedHz) {
            line = padded(line, header.size() - 21) + "  " +
                   padded(roundedDecimal(*row.simulatedHz, 4), 11) +
                   roundedDecimal(percentOf(*row.simulatedHz, f), 3);
            if (simulationDiffers(row)) line += "  differs from the model by more than 2%";
        }
        lines.push_back(line);
    }
    lines.push_back("");
    for (const std::string& line :
         designText(reportOf(*result.plan, result.rows.front().candidate.values))) {
        lines.push_back(line);
    }
    if (result.cost) lines.push_back(costLine(*result.cost));
    return lines;
}

SolveResult solveResultOf(const SolvePlan& plan, DesignType type, const SolveSettings& settings,
                          const std::vector<SolvedCandidate>& best) {
    SolveResult result{
        &plan, type == DesignType::bipolar ? "bipolar" : "bifet", settings, {}, std::nullopt};
    for (const SolvedCandidate& candidate : best) result.rows.push_back({candidate, std::nullopt});
    return result;
}

NetlistInputs rowNetlist(const SolveResult& result, std::size_t row) {
    const DesignType type =
        result.designType == "bipolar" ? DesignType::bipolar : DesignType::bifet;
    return netlistOf(type, reportOf(*result.plan, result.rows[row].candidate.values), false);
}

Result<> simulateRows(SolveResult& result, double timeLimitSeconds, SessionSignals& signals) {
    std::vector<NetlistInputs> netlists;
    for (std::size_t row = 0; row < result.rows.size(); ++row) {
        netlists.push_back(rowNetlist(result, row));
    }
    auto simulated = simulateEach(netlists, timeLimitSeconds, false, signals);
    if (const Failure* failure = failureOf(simulated)) return *failure;
    const auto& simulations = std::get<std::vector<Simulation>>(simulated);
    for (std::size_t row = 0; row < simulations.size(); ++row) {
        result.rows[row].simulatedHz = simulations[row].result.frequencyHz;
    }
    return {};
}

std::string solveJson(const SolveResult& result) {
    std::string text;
    JsonWriter json(text, indentedJson);
    json.openObject();
    writeSolveMembers(json, result);
    json.closeDocument();
    return text + "\n";
}

void writeSolveMembers(JsonWriter& json, const SolveResult& result) {
    writeRequest(json, result);
    json.name("candidates").openArray();
    for (const SolveRow& row : result.rows) {
        const SolvedCandidate& c = row.candidate;
        const Figures band = bandOf(result, c);
        json.openObject()
            .member("r1Ohms", c.values.r1Ohms)
            .member("r2Ohms", c.values.r2Ohms)
            .member("r3Ohms", c.values.r3Ohms)
            .member("capacitorFarads", c.values.c1Farads)
            .member("beta", c.beta)
            .member("frequencyHz", c.nominalHz)
            .member("errorPercent", c.errorPercent)
            .member("bandLowHz", band.lowHz)
            .member("bandHighHz", band.highHz)
            .member("bandLowPercent", band.lowPercent)
            .member("bandHighPercent", band.highPercent)
            .member("meritPercent", 100 * c.merit);
        if (row.simulatedHz) {
            json.name("simulation")
                .openObject()
                .member("frequencyHz", *row.simulatedHz)
                .member("errorPercent",
                        percentOf(*row.simulatedHz, result.plan->problem.requestedHz))
                .member("modelDifferencePercent", percentOf(*row.simulatedHz, c.nominalHz))
                .member("differs", simulationDiffers(row))
                .closeObject();
        }
        writeSpread(json, c.spread);
        json.closeObject();
    }
    json.closeArray();
    if (result.cost) writeCost(json, *result.cost);
}

std::string solveCsv(const SolveResult& result) {
    std::string text =
        "r1Ohms,r2Ohms,r3Ohms,capacitorFarads,beta,frequencyHz,errorPercent,bandLowHz,bandHighHz,"
        "meritPercent,simulatedHz,simulationDiffers\r\n";
    for (const SolveRow& row : result.rows) {
        const SolvedCandidate& c = row.candidate;
        const Figures band = bandOf(result, c);
        for (double x :
             {c.values.r1Ohms, c.values.r2Ohms, c.values.r3Ohms, c.values.c1Farads, c.beta,
              c.nominalHz, c.errorPercent, band.lowHz, band.highHz, 100 * c.merit}) {
            text += shortestDecimal(x) + ",";
        }
        text += (row.simulatedHz ? shortestDecimal(*row.simulatedHz) : "") + "," +
                (simulationDiffers(row) ? "yes" : "no") + "\r\n";
    }
    return text;
}

std::string resistorSeriesOf(double resistorPercent) {
    return resistorPercent == 1 ? "E96" : resistorPercent == 5 ? "E24" : "E12";
}

std::string billOfMaterials(const SolveResult& result) {
    const SolvePlan& plan = *result.plan;
    const double r = plan.problem.tolerances.resistorPercent;
    const std::string series =
        plan.problem.space.resistorCounts.empty() ? resistorSeriesOf(r) : "stock";
    return billOfMaterials(result.rows.front().candidate.values, r, series,
                           plan.problem.tolerances.capacitorPercent, plan.base.state.amplifierPart);
}

std::string billOfMaterials(const CircuitValues& v, double resistorPercent,
                            const std::string& resistorSeries, double capacitorPercent,
                            const std::string& part) {
    std::string text = "designator,value,tolerance,series,dielectric\r\n";
    const std::pair<const char*, double> resistors[] = {
        {"R1", v.r1Ohms}, {"R2", v.r2Ohms}, {"R3", v.r3Ohms}};
    for (const auto& [name, ohms] : resistors) {
        text += std::string(name) + "," + engineeringText(ohms) + "," +
                roundedDecimal(resistorPercent, 3) + "%," + resistorSeries + ",\r\n";
    }
    text += "C1," + engineeringText(v.c1Farads) + "," + roundedDecimal(capacitorPercent, 3) +
            "%,," + (v.c1Farads <= 10e-9 ? "C0G/NP0" : "film") + "\r\n";
    text += "IC1," + part + ",,,\r\n";
    return text;
}

}  // namespace astable

namespace astable {

std::string nearestMissText(const SolvePlan& plan, const NearestMiss& miss, bool fromStock) {
    const SolveProblem& problem = plan.problem;
    const std::string start = fromStock ? "the stock gives no oscillator inside the constraints"
                                        : "no values give an oscillator inside the constraints";
    if (!miss.values) {
        const SolveSpace& space = problem.space;
        std::size_t resistors = 0;
        for (int count : space.resistorCounts) resistors += static_cast<std::size_t>(count);
        if (!space.resistorCounts.empty() && (resistors < 3 || space.capacitors.empty())) {
            return start + ", nor outside them: it has " + countOf(resistors, "resistor") +
                   " and " + countOf(space.capacitors.size(), "capacitor") +
                   ", and the circuit takes 3 resistors (a value used twice listed twice) and 1 "
                   "capacitor";
        }
        return start + ", nor outside them, at " + frequencyText(problem.requestedHz) +
               " with this op-amp";
    }
    std::string broken;
    for (unsigned constraint = 1; constraint < everyConstraint; constraint <<= 1) {
        if (!(miss.breaks & constraint)) continue;
        broken += (broken.empty() ? "" : " and ") + constraintText(constraint, problem);
    }
    const CircuitValues& v = *miss.values;
    const double hz = asBuiltFrequencyHz(v, problem.conditions);
    const double error = percentOf(hz, problem.requestedHz);
    const bool one = (miss.breaks & (miss.breaks - 1)) == 0;
    return start + ": " + broken + (one ? " stops it" : " stop it") +
           "; the nearest it could do is R1 " + engineeringText(v.r1Ohms) + ", R2 " +
           engineeringText(v.r2Ohms) + ", R3 " + engineeringText(v.r3Ohms) + ", C1 " +
           engineeringText(v.c1Farads) + ": beta " +
           roundedDecimal(v.r3Ohms / (v.r2Ohms + v.r3Ohms), 3) + ", " + frequencyText(hz) +
           " as built (" + signedPercent(error) + "%)";
}

}  // namespace astable
