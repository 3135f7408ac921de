#include "design/solve/solve_output.h"

#include <cmath>

#include "circuit/circuit_lines.h"
#include "circuit/text_values.h"
#include "common/decimal.h"
#include "common/engineering.h"
#include "common/exit_status.h"
#include "common/json_writer.h"
#include "design/design_output.h"
#include "design/engines.h"
#include "os/utf8.h"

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
        .member("singleSupply", plan.problem.conditions.singleSupply);
    optionalMember(json, "dutyPercent", plan.problem.dutyPercent);
    if (plan.problem.dutyPercent)
        json.member("diode", std::string(diodeName(plan.problem.conditions.diode)));
    json.member("resistorTolerancePercent", plan.problem.tolerances.resistorPercent)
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

std::string voltsText(double volts) { return roundedDecimal(volts, 3) + " V"; }

// The best candidate of a single-supply or steered circuit in words: its divider, its diodes,
// The line of the trim of `values` where it comes nearer the frequency (and the duty) asked for,
// in UTF-8.
std::optional<std::string> trimLineOf(const SolvePlan& plan, const CircuitValues& values) {
    const SolveProblem& p = plan.problem;
    const CircuitAsBuilt built = circuitAsBuilt(values, values, p.conditions, p.requestedHz);
    const CandidateTrim trim = trimOf(plan, values);
    const std::optional<std::string> line =
        std::holds_alternative<SteeredTrim>(trim)
            ? steeredTrimLine(values, built, requestedDutyPercent(p), std::get<SteeredTrim>(trim))
            : trimLine(built, std::get<R1Trim>(trim));
    if (!line) return std::nullopt;
    return toUtf8(*line);
}

// what it runs at and the swing its output has, its trim where one comes nearer, as simulated
// where it was.
std::vector<std::string> circuitText(const SolvePlan& plan, const SolveRow& row) {
    const SolveProblem& problem = plan.problem;
    const OperatingConditions& c = problem.conditions;
    const CircuitValues& v = row.candidate.values;
    std::vector<std::string> lines;
    if (c.singleSupply) {
        lines.push_back("One supply of " + voltsText(c.supplyVolts) + ": R3a " +
                        engineeringText(v.r3HighOhms) + " from +IN to it, R3b " +
                        engineeringText(v.r3Ohms) + " to ground; the thresholds sit around " +
                        voltsText(referenceVolts(v, c)) + ".");
    } else {
        lines.push_back("A dual supply of +-" + voltsText(c.supplyVolts) + ".");
    }
    if (problem.dutyPercent) {
        lines.push_back("Duty " + roundedDecimal(*problem.dutyPercent, 3) + "%: R1a " +
                        engineeringText(v.r1Ohms) + " with D1 (" + std::string(diodeName(c.diode)) +
                        ") while the output is high, R1b " + engineeringText(v.r1LowOhms) +
                        " with D2 while it is low.");
    }
    const Rails rails = outputRails(c);
    lines.push_back("IC1 " + plan.base.state.amplifierPart + " runs at " +
                    frequencyText(row.candidate.nominalHz) + " (" +
                    signedPercent(row.candidate.errorPercent) + "%), duty " +
                    roundedDecimal(row.candidate.dutyPercent, 3) + "%; the output swings from " +
                    voltsText(rails.lowVolts) + " to " + voltsText(rails.highVolts) + " (" +
                    voltsText(rails.highVolts - rails.lowVolts) + " pk-pk).");
    if (const std::optional<std::string> trim = trimLineOf(plan, v)) lines.push_back(*trim);
    if (row.simulatedHz && row.simulatedDutyPercent) {
        lines.push_back("Simulated: " + frequencyText(*row.simulatedHz) + ", duty " +
                        roundedDecimal(*row.simulatedDutyPercent, 3) + "% (the model's " +
                        roundedDecimal(row.candidate.dutyPercent, 3) + "%).");
    }
    return lines;
}

}  // namespace

bool simulationDiffers(const SolveRow& row) {
    return row.simulatedHz &&
           std::abs(percentOf(*row.simulatedHz, row.candidate.nominalHz)) > differingPercent;
}

std::vector<std::string> solveText(const SolveResult& result) {
    const bool simulated = result.rows.front().simulatedHz.has_value();
    const SolveProblem& problem = result.plan->problem;
    const bool steered = problem.dutyPercent.has_value();
    const bool split = problem.conditions.singleSupply;
    std::string header =
        std::string(steered ? "R1a     R1b     " : "R1      ") + "R2      " +
        (split ? "R3b     R3a     " : "R3      ") + "C1      beta    as built  error %  " +
        (steered || split ? "duty %  " : "") + "99.7% of boards Hz  band %           merit %";
    if (simulated) header += "  simulated  sim err %";
    std::vector<std::string> lines = {header};
    const double f = problem.requestedHz;
    for (const SolveRow& row : result.rows) {
        const SolvedCandidate& c = row.candidate;
        const Figures band = bandOf(result, c);
        auto column = [](double value) { return padded(engineeringText(value), 8); };
        std::string line =
            column(c.values.r1Ohms) + (steered ? column(c.values.r1LowOhms) : "") +
            column(c.values.r2Ohms) + column(c.values.r3Ohms) +
            (split ? column(c.values.r3HighOhms) : "") + column(c.values.c1Farads) +
            padded(roundedDecimal(c.beta, 3), 8) + padded(roundedDecimal(c.nominalHz, 4), 10) +
            padded(roundedDecimal(c.errorPercent, 2), 9) +
            (steered || split ? padded(roundedDecimal(c.dutyPercent, 3), 8) : "") +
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
    const SolvedCandidate& best = result.rows.front().candidate;
    const std::vector<std::string> about = steered || split
                                               ? circuitText(*result.plan, result.rows.front())
                                               : designText(reportOf(*result.plan, best.values));
    lines.insert(lines.end(), about.begin(), about.end());
    if (result.cost) lines.push_back(costLine(*result.cost));
    return lines;
}

namespace {

// The member "trim" of a steered circuit: R1a and R1b, and what they give.
void writeSteeredTrimMember(JsonWriter& json, const SteeredTrim& trim) {
    json.name("trim")
        .openObject()
        .member("r1Ohms", trim.r1Ohms)
        .member("r1LowOhms", trim.r1LowOhms)
        .member("frequencyHz", trim.frequencyHz)
        .member("errorPercent", trim.errorPercent)
        .member("dutyPercent", trim.dutyPercent)
        .member("beyondTable", trim.beyondTable)
        .closeObject();
}

// One candidate of `result` as an object of solveJson's "candidates".
void writeCandidate(JsonWriter& json, const SolveResult& result, const SolveRow& row) {
    const SolvedCandidate& c = row.candidate;
    const Figures band = bandOf(result, c);
    json.openObject()
        .member("r1Ohms", c.values.r1Ohms)
        .member("r2Ohms", c.values.r2Ohms)
        .member("r3Ohms", c.values.r3Ohms)
        .member("capacitorFarads", c.values.c1Farads);
    if (steered(c.values)) json.member("r1LowOhms", c.values.r1LowOhms);
    if (!std::isnan(c.values.r3HighOhms)) {
        json.member("r3HighOhms", c.values.r3HighOhms)
            .member("referenceVolts", referenceVolts(c.values, result.plan->problem.conditions));
    }
    json.member("beta", c.beta)
        .member("dutyPercent", c.dutyPercent)
        .member("frequencyHz", c.nominalHz)
        .member("errorPercent", c.errorPercent)
        .member("bandLowHz", band.lowHz)
        .member("bandHighHz", band.highHz)
        .member("bandLowPercent", band.lowPercent)
        .member("bandHighPercent", band.highPercent)
        .member("meritPercent", 100 * c.merit);
    const CandidateTrim trim = trimOf(*result.plan, c.values);
    if (const auto* steeredTrim = std::get_if<SteeredTrim>(&trim)) {
        writeSteeredTrimMember(json, *steeredTrim);
    } else {
        writeTrimMember(json, std::get<R1Trim>(trim));
    }
    if (row.simulatedHz) {
        json.name("simulation")
            .openObject()
            .member("frequencyHz", *row.simulatedHz)
            .member("errorPercent", percentOf(*row.simulatedHz, result.plan->problem.requestedHz))
            .member("modelDifferencePercent", percentOf(*row.simulatedHz, c.nominalHz))
            .member("dutyPercent", row.simulatedDutyPercent.value_or(NAN))
            .member("differs", simulationDiffers(row))
            .closeObject();
    }
    writeSpread(json, c.spread);
    json.closeObject();
}

}  // namespace

Result<SolveResult> solvedResultOf(const SolvePlan& plan, DesignType type,
                                   const SolveSettings& settings, bool fromStock) {
    const std::vector<SolvedCandidate> best = solve(plan.problem, settings);
    if (best.empty()) {
        return Failure{nearestMissText(plan, nearestMiss(plan.problem), fromStock),
                       exitStatus::refused};
    }
    SolveResult result{
        &plan, type == DesignType::bipolar ? "bipolar" : "bifet", settings, {}, std::nullopt, {}};
    for (const SolvedCandidate& candidate : best) result.rows.push_back({candidate, std::nullopt});
    return result;
}

NetlistInputs rowNetlist(const SolveResult& result, std::size_t row) {
    const DesignType type =
        result.designType == "bipolar" ? DesignType::bipolar : DesignType::bifet;
    return netlistOfCandidate(type, *result.plan, result.rows[row].candidate.values);
}

Result<> simulateRows(SolveResult& result, double timeLimitSeconds, bool bestWaveform,
                      SessionSignals& signals) {
    std::vector<NetlistInputs> netlists;
    for (std::size_t row = 0; row < result.rows.size(); ++row) {
        netlists.push_back(rowNetlist(result, row));
    }
    if (bestWaveform) netlists.front().waveformFile = waveformFileName;
    auto simulated = simulateEach(netlists, timeLimitSeconds, signals);
    if (const Failure* failure = failureOf(simulated)) return *failure;
    const auto& simulations = std::get<std::vector<Simulation>>(simulated);
    result.simulatedWaveform = simulations.front().waveform;
    for (std::size_t row = 0; row < simulations.size(); ++row) {
        result.rows[row].simulatedHz = simulations[row].result.frequencyHz;
        result.rows[row].simulatedDutyPercent = simulations[row].result.dutyPercent;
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
    for (const SolveRow& row : result.rows) writeCandidate(json, result, row);
    json.closeArray();
    if (result.cost) writeCost(json, *result.cost);
}

std::string solveCsv(const SolveResult& result) {
    std::string text =
        "r1Ohms,r2Ohms,r3Ohms,capacitorFarads,beta,frequencyHz,errorPercent,bandLowHz,bandHighHz,"
        "meritPercent,simulatedHz,simulationDiffers,r1LowOhms,r3HighOhms,dutyPercent,"
        "simulatedDutyPercent\r\n";
    for (const SolveRow& row : result.rows) {
        const SolvedCandidate& c = row.candidate;
        const Figures band = bandOf(result, c);
        for (double x :
             {c.values.r1Ohms, c.values.r2Ohms, c.values.r3Ohms, c.values.c1Farads, c.beta,
              c.nominalHz, c.errorPercent, band.lowHz, band.highHz, 100 * c.merit}) {
            text += shortestDecimal(x) + ",";
        }
        auto given = [](double x) { return std::isnan(x) ? std::string() : shortestDecimal(x); };
        text += (row.simulatedHz ? shortestDecimal(*row.simulatedHz) : "") + "," +
                (simulationDiffers(row) ? "yes" : "no") + "," + given(c.values.r1LowOhms) + "," +
                given(c.values.r3HighOhms) + "," + shortestDecimal(c.dutyPercent) + "," +
                given(row.simulatedDutyPercent.value_or(NAN)) + "\r\n";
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
                           plan.problem.tolerances.capacitorPercent, plan.base.state.amplifierPart,
                           plan.problem.conditions.diode);
}

std::string billOfMaterials(const CircuitValues& v, double resistorPercent,
                            const std::string& resistorSeries, double capacitorPercent,
                            const std::string& part, Diode diode) {
    std::string text = "designator,value,tolerance,series,dielectric\r\n";
    const bool split = !std::isnan(v.r3HighOhms);
    std::vector<std::pair<const char*, double>> resistors;
    if (steered(v)) {
        resistors = {{"R1a", v.r1Ohms}, {"R1b", v.r1LowOhms}};
    } else {
        resistors = {{"R1", v.r1Ohms}};
    }
    resistors.push_back({"R2", v.r2Ohms});
    if (split) {
        resistors.push_back({"R3a", v.r3HighOhms});
        resistors.push_back({"R3b", v.r3Ohms});
    } else {
        resistors.push_back({"R3", v.r3Ohms});
    }
    for (const auto& [name, ohms] : resistors) {
        text += std::string(name) + "," + engineeringText(ohms) + "," +
                roundedDecimal(resistorPercent, 3) + "%," + resistorSeries + ",\r\n";
    }
    text += "C1," + engineeringText(v.c1Farads) + "," + roundedDecimal(capacitorPercent, 3) +
            "%,," + (v.c1Farads <= 10e-9 ? "C0G/NP0" : "film") + "\r\n";
    if (steered(v)) {
        for (const char* name : {"D1", "D2"}) {
            text += std::string(name) + "," + std::string(diodeName(diode)) + ",,,\r\n";
        }
    }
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
