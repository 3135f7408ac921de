#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "circuit/design_as_built.h"
#include "design/engines.h"
#include "design/solve/solve_output.h"
#include "design/solve/solve_plan.h"
#include "design/solve/stock.h"
#include "support/designs.h"
#include "support/parts.h"

namespace astable {
namespace {

SolveInputs readmeRequest() {
    SolveInputs inputs;
    inputs.type = DesignType::bipolar;
    inputs.frequency = "1000";
    inputs.supply = "15";
    inputs.tolerance = "5";
    return inputs;
}

SolvePlan planOf(const SolveInputs& inputs, const std::optional<ChosenPart>& part = {}) {
    TableCache tables(testing::tablesDir);
    auto plan = solvePlanOf(inputs, part, nullptr, tables);
    EXPECT_TRUE(std::holds_alternative<SolvePlan>(plan));
    return std::get<SolvePlan>(plan);
}

TEST(Solve, TheReadmeRequestHitsTheFrequencyWithANarrowerBandThanTheTrimmedDesign) {
    const SolvePlan plan = planOf(readmeRequest());
    const std::vector<SolvedCandidate> best = solve(plan.problem, {});
    ASSERT_EQ(best.size(), 5u);
    EXPECT_LE(std::abs(best.front().errorPercent), 0.5);

    // The designer's values with R1 trimmed, spread the same way.
    TableCache tables(testing::tablesDir);
    auto designed = designOf({DesignType::bipolar, "1000", "10", "15", "5"}, std::nullopt, tables);
    const DesignReport& design = std::get<DesignReport>(designed);
    CircuitValues trimmed = standardValuesOf(design.state);
    trimmed.r1Ohms = design.asBuilt.trim.r1Ohms;
    const SolvedCandidate designer = solvedCandidate(trimmed, plan.problem, {}, false);
    EXPECT_LT(best.front().merit, designer.merit);
    for (std::size_t i = 1; i < best.size(); ++i) {
        EXPECT_LE(best[i - 1].merit, best[i].merit + 0.001) << i;
    }
}

// The model's frequency of the best values is what a real ngspice measures of their netlist.
TEST(Solve, TheReadmeRequestsBestValuesSimulateWithinOnePercentOfTheModel) {
    const SolvePlan plan = planOf(readmeRequest());
    const std::vector<SolvedCandidate> best = solve(plan.problem, {});
    ASSERT_FALSE(best.empty());
    SessionSignals signals;
    const auto simulated = simulate(
        netlistOf(DesignType::bipolar, reportOf(plan, best.front().values), false), 30, signals);
    ASSERT_FALSE(failureOf(simulated)) << failureOf(simulated)->message;
    const double hz = std::get<Simulation>(simulated).result.frequencyHz;
    EXPECT_NEAR(hz, best.front().nominalHz, best.front().nominalHz / 100);
}

TEST(Solve, OneCapacitorGivesEveryCandidateThatCapacitor) {
    SolveInputs inputs = readmeRequest();
    inputs.capacitorFarads = 10e-9;
    for (const SolvedCandidate& c : solve(planOf(inputs).problem, {})) {
        EXPECT_EQ(c.values.c1Farads, 10e-9);
    }
}

TEST(Solve, AStockGivesOnlyItsValuesAndNoneMoreOftenThanItHasThem) {
    SolveInputs inputs = readmeRequest();
    inputs.stock = Stock{{{4.7e3, 1},
                          {10e3, 2},
                          {22e3, 1},
                          {33e3, 1},
                          {47e3, 1},
                          {68e3, 1},
                          {100e3, 1},
                          {150e3, 1},
                          {220e3, 1}},
                         {{47e-9, 1}, {100e-9, 1}, {220e-9, 1}}};
    const std::vector<SolvedCandidate> best = solve(planOf(inputs).problem, {});
    ASSERT_FALSE(best.empty());
    for (const SolvedCandidate& c : best) {
        std::map<double, int> used;
        for (double r : {c.values.r1Ohms, c.values.r2Ohms, c.values.r3Ohms}) ++used[r];
        for (const auto& [value, times] : used) {
            const auto has =
                std::find_if(inputs.stock->resistors.begin(), inputs.stock->resistors.end(),
                             [&](const StockValue& v) { return v.value == value; });
            ASSERT_NE(has, inputs.stock->resistors.end()) << value;
            EXPECT_LE(times, has->count) << value;
        }
        EXPECT_TRUE(c.values.c1Farads == 47e-9 || c.values.c1Farads == 100e-9 ||
                    c.values.c1Farads == 220e-9);
    }
}

// How many times the value `circuit` uses most often is used, over all its resistors.
int mostUsesOfOneValue(const CircuitValues& circuit) {
    std::map<double, int> uses;
    for (double r :
         {circuit.r1Ohms, circuit.r2Ohms, circuit.r3Ohms, circuit.r1LowOhms, circuit.r3HighOhms}) {
        if (!std::isnan(r)) ++uses[r];
    }
    int most = 0;
    for (const auto& [value, times] : uses) most = std::max(most, times);
    return most;
}

// `count` of each E24 value from 1k to 910k.
Stock everyE24Value(int count) {
    constexpr double e24[] = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                              3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1};
    Stock stock;
    for (double decade : {1e3, 1e4, 1e5}) {
        for (double value : e24) stock.resistors.push_back({value * decade, count});
    }
    return stock;
}

// On one supply with the output's swing symmetric the reference at its middle wants R3a = R3b,
// and a duty of 50% wants R1a = R1b: given two of every value the best circuit uses one value
// twice, given one of each no circuit does.
TEST(Solve, AStockWithOneOfAValueRefusesTheShapedCircuitsThatWouldUseItTwice) {
    const struct {
        const char* what;
        bool singleSupply;
        std::optional<double> dutyPercent;
    } cases[] = {
        {"one supply", true, std::nullopt},
        {"a duty of 50%", false, 50},
    };
    for (const auto& c : cases) {
        for (int count : {2, 1}) {
            SolveInputs inputs = readmeRequest();
            inputs.singleSupply = c.singleSupply;
            inputs.dutyPercent = c.dutyPercent;
            inputs.stock = everyE24Value(count);
            const std::vector<SolvedCandidate> best = solve(planOf(inputs).problem, {});
            ASSERT_FALSE(best.empty()) << c.what << ", " << count << " of each";
            if (count == 2) {
                EXPECT_EQ(mostUsesOfOneValue(best.front().values), 2) << c.what;
                continue;
            }
            for (const SolvedCandidate& candidate : best) {
                EXPECT_EQ(mostUsesOfOneValue(candidate.values), 1) << c.what;
            }
        }
    }
}

TEST(Solve, AStockThatGivesNoOscillatorNamesWhatStopsItAndTheNearestItCouldDo) {
    const struct {
        Stock stock;
        unsigned breaks;
        std::optional<CircuitValues> nearest;
        const char* says;
    } cases[] = {
        {{{{4.7e3, 1}}, {{10e-9, 1}}},
         0,
         std::nullopt,
         "nor outside them: it has 1 resistor and 1 capacitor, and the circuit takes 3"},
        {{{{1e3, 3}}, {{10e-9, 1}}},
         dividerSum,
         CircuitValues{1e3, 1e3, 1e3, 10e-9},
         ": R2 + R3 at least 10k stops it; the nearest it could do is R1 1k, R2 1k, R3 1k, C1 "
         "10n: beta 0.5, 39.8 kHz as built (+3878%)"},
        {{{{100, 3}}, {{1e-6, 1}}},
         r1Range | dividerSum,
         CircuitValues{100, 100, 100, 1e-6},
         ": R1 from 1k to 1M and R2 + R3 at least 10k stop it"},
    };
    for (const auto& c : cases) {
        SolveInputs inputs = readmeRequest();
        inputs.stock = c.stock;
        const SolvePlan plan = planOf(inputs);
        ASSERT_TRUE(solve(plan.problem, {}).empty()) << c.says;
        const NearestMiss miss = nearestMiss(plan.problem);
        EXPECT_EQ(miss.breaks, c.breaks) << c.says;
        ASSERT_EQ(miss.values.has_value(), c.nearest.has_value()) << c.says;
        if (c.nearest) {
            EXPECT_EQ(miss.values->r1Ohms, c.nearest->r1Ohms) << c.says;
            EXPECT_EQ(miss.values->r3Ohms, c.nearest->r3Ohms) << c.says;
            EXPECT_EQ(miss.values->c1Farads, c.nearest->c1Farads) << c.says;
            EXPECT_EQ(brokenConstraints(*miss.values, plan.problem), c.breaks) << c.says;
        }
        const std::string text = nearestMissText(plan, miss, true);
        EXPECT_EQ(text.rfind("the stock gives no oscillator inside the constraints", 0), 0u);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

TEST(Solve, ConstraintsHoldAcrossRequestsAndParts) {
    struct Case {
        DesignType type;
        const char* frequency;
        const char* supply;
        const char* tolerance;
        const char* part;  // of the library, or none
    };
    const Case cases[] = {
        {DesignType::bipolar, "1000", "15", "5", nullptr},
        {DesignType::bipolar, "50000", "12", "1", nullptr},
        {DesignType::bifet, "200", "15", "10", nullptr},
        {DesignType::bifet, "300000", "15", "5", nullptr},
        {DesignType::bifet, "5000", "15", "5", "TL071"},
        {DesignType::bipolar, "2000", "15", "1", "LM741"},
    };
    const PartsLibrary library = testing::shippedParts();
    for (const Case& c : cases) {
        SolveInputs inputs = readmeRequest();
        inputs.type = c.type;
        inputs.frequency = c.frequency;
        inputs.supply = c.supply;
        inputs.tolerance = c.tolerance;
        std::optional<ChosenPart> part;
        if (c.part) part = std::get<ChosenPart>(choosePart(library, "parts.json", c.part));
        TableCache tables(testing::tablesDir);
        auto planned = solvePlanOf(inputs, part, &library, tables);
        ASSERT_TRUE(std::holds_alternative<SolvePlan>(planned)) << c.frequency;
        SolvePlan plan = std::get<SolvePlan>(planned);
        plan.problem.inputBiasAmps = 80e-9;  // the rule holds where a part gives its current
        const std::vector<SolvedCandidate> best = solve(plan.problem, {});
        EXPECT_FALSE(best.empty()) << c.frequency;
        const double vsat = outputRails(plan.problem.conditions).highVolts;
        for (const SolvedCandidate& s : best) {
            const CircuitValues& v = s.values;
            EXPECT_TRUE(s.beta >= 0.05 && s.beta <= 0.5) << c.frequency;
            EXPECT_TRUE(v.r1Ohms >= 1e3 && v.r1Ohms <= 1e6) << c.frequency;
            EXPECT_GE(v.r2Ohms + v.r3Ohms, 10e3) << c.frequency;
            EXPECT_LE(80e-9 * v.r1Ohms, 0.01 * s.beta * vsat) << c.frequency;
            if (plan.problem.commonModeMaxVolts) {
                EXPECT_LE(s.beta * vsat, *plan.problem.commonModeMaxVolts) << c.frequency;
            }
        }
    }
}

TEST(Solve, TheSameSeedGivesTheSameRankingOnOneAndOnFifteenThreads) {
    const SolvePlan plan = planOf(readmeRequest());
    const auto one = solve(plan.problem, {5, 4000, 7, 1});
    const auto fifteen = solve(plan.problem, {5, 4000, 7, 15});
    ASSERT_EQ(one.size(), fifteen.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].values.r1Ohms, fifteen[i].values.r1Ohms);
        EXPECT_EQ(one[i].values.r2Ohms, fifteen[i].values.r2Ohms);
        EXPECT_EQ(one[i].values.r3Ohms, fifteen[i].values.r3Ohms);
        EXPECT_EQ(one[i].values.c1Farads, fifteen[i].values.c1Farads);
        EXPECT_EQ(one[i].merit, fifteen[i].merit);
    }
}

TEST(Solve, TiedMeritsPreferFewerValuesThenTheMiddleDecadeThenTheLargerCapacitor) {
    auto candidate = [](CircuitValues v, double merit) {
        SolvedCandidate c{};
        c.values = v;
        c.merit = merit;
        return c;
    };
    std::vector<SolvedCandidate> candidates = {
        candidate({5.1e3, 200e3, 91e3, 150e-9}, 0.1000),
        candidate({20e3, 200e3, 91e3, 47e-9}, 0.1004),
        candidate({20e3, 200e3, 91e3, 68e-9}, 0.1008),
        candidate({47e3, 47e3, 22e3, 10e-9}, 0.1009),
        candidate({4.7e3, 4.7e3, 1e3, 1e-6}, 0.0500),
    };
    rankCandidates(candidates);
    EXPECT_EQ(candidates[0].values.r1Ohms, 4.7e3);  // alone below the others
    EXPECT_EQ(candidates[1].values.r1Ohms, 47e3);   // two distinct values
    EXPECT_EQ(candidates[2].values.c1Farads, 68e-9);
    EXPECT_EQ(candidates[3].values.c1Farads, 47e-9);
    EXPECT_EQ(candidates[4].values.r1Ohms, 5.1e3);  // R1 outside 10 k to 100 k
}

TEST(Solve, AccuracyCostNamesATightCapacitorOrWhatLimitsTheBand) {
    // At 100 Hz the op-amp's own spread leaves room for 2%.
    SolveInputs inputs = readmeRequest();
    inputs.frequency = "100";
    inputs.tolerance = "1";
    const SolvePlan plan = planOf(inputs);
    const std::vector<SolvedCandidate> best = solve(plan.problem, {});
    ASSERT_FALSE(best.empty());
    const AccuracyCost two = accuracyCost(best.front().values, plan.problem, {}, 2);
    ASSERT_TRUE(two.classes) << two.limitedBy;
    EXPECT_EQ(two.classes->resistorPercent, 1);
    EXPECT_LE(two.classes->capacitorPercent, 2);
    EXPECT_TRUE(two.bandLowPercent >= -2 && two.bandHighPercent <= 2);

    const AccuracyCost tight = accuracyCost(best.front().values, plan.problem, {}, 0.2);
    EXPECT_FALSE(tight.classes);
    EXPECT_NE(tight.limitedBy.find("op-amp"), std::string::npos) << tight.limitedBy;
}

TEST(Solve, TheOpampsLowCornerIsItsDatasheetMinimumOrThirtyPercentBelowTypical) {
    EXPECT_DOUBLE_EQ(lowFactorOf(1e6, std::nullopt, 30), 0.7);
    EXPECT_DOUBLE_EQ(lowFactorOf(1e6, 0.5e6, 30), 0.5);
    const OpampSpread spread = opampSpreadOf(*figuresOfPart("NE531N"), std::nullopt, 20e6, 30);
    EXPECT_DOUBLE_EQ(spread.gainBandwidthLow, 0.7);
    EXPECT_DOUBLE_EQ(spread.slewRateLow, 20.0 / 35);
    EXPECT_DOUBLE_EQ(spread.slewRateHigh, 1.3);
}

TEST(Solve, StockLinesTellResistorsFromCapacitorsByWordUnitOrSize) {
    Stock stock;
    for (const char* line : {"4.7k 3", "R 10", "150n", "C 2.2 2", "10uF", "1kΩ", "", "# a note",
                             "  68k   # the last"}) {
        EXPECT_FALSE(failureOf(addStockLine(line, stock))) << line;
    }
    ASSERT_EQ(stock.resistors.size(), 4u);
    EXPECT_EQ(stock.resistors[0].value, 4.7e3);
    EXPECT_EQ(stock.resistors[0].count, 3);
    EXPECT_EQ(stock.resistors[1].value, 10);
    ASSERT_EQ(stock.capacitors.size(), 3u);
    EXPECT_EQ(stock.capacitors[1].value, 2.2);  // a capacitor by its word
    EXPECT_EQ(stock.capacitors[1].count, 2);
    for (const char* line : {"4.7k three", "4.7k 0", "R 10nF", "4.7q", "1k 2 3", "-1k", "C"}) {
        EXPECT_TRUE(failureOf(addStockLine(line, stock))) << line;
    }
}

// A request on one of the library's parts: on one supply, with a duty, or both.
struct ShapedRequest {
    const char* what;
    DesignType type;
    const char* part;
    const char* supply;
    bool singleSupply;
    std::optional<double> dutyPercent;
    Diode diode = Diode::smallSignal1N4148;
};

const PartsLibrary& library() {
    static const PartsLibrary parts = testing::shippedParts();
    return parts;
}

SolvePlan shapedPlan(const ShapedRequest& request) {
    SolveInputs inputs = readmeRequest();
    inputs.type = request.type;
    inputs.supply = request.supply;
    inputs.singleSupply = request.singleSupply;
    inputs.dutyPercent = request.dutyPercent;
    inputs.diode = request.diode;
    const std::optional<ChosenPart> part =
        std::get<ChosenPart>(choosePart(library(), "parts.json", request.part));
    TableCache tables(testing::tablesDir);
    auto planned = solvePlanOf(inputs, part, &library(), tables);
    EXPECT_TRUE(std::holds_alternative<SolvePlan>(planned)) << request.what;
    return std::get<SolvePlan>(planned);
}

// The real ngspice's measurement of `candidate` as the plan builds it.
std::optional<SimulationResult> simulated(const SolvePlan& plan, const CircuitValues& candidate,
                                          DesignType type) {
    SessionSignals signals;
    const auto run = simulate(netlistOfCandidate(type, plan, candidate), 30, signals);
    if (const Failure* failure = failureOf(run)) {
        ADD_FAILURE() << failure->message;
        return std::nullopt;
    }
    return std::get<Simulation>(run).result;
}

// The 5 V and 3.3 V oscillators of rail-to-rail parts at 50%, and a quarter of the period high
// on both supplies: ngspice measures the best values' frequency within 1% of the model's (where
// no diodes steer, whose drop the model takes as fixed) and their duty within a point.
TEST(Solve, OnOneSupplyAndWithADutyTheBestRunsAsTheModelSaysInNgspice) {
    const ShapedRequest requests[] = {
        {"MCP6001 on 5 V", DesignType::bipolar, "MCP6001", "5", true, std::nullopt},
        {"TLV2371 on 3.3 V", DesignType::bipolar, "TLV2371", "3.3", true, std::nullopt},
        {"LF351N on +-15 V at 25%", DesignType::bifet, "LF351N", "15", false, 25},
        {"TL071 on 24 V at 25%", DesignType::bifet, "TL071", "24", true, 25},
    };
    for (const ShapedRequest& request : requests) {
        const SolvePlan plan = shapedPlan(request);
        const std::vector<SolvedCandidate> best = solve(plan.problem, {});
        ASSERT_FALSE(best.empty()) << request.what;
        const SolvedCandidate& first = best.front();
        EXPECT_NEAR(first.dutyPercent, request.dutyPercent.value_or(50), 1) << request.what;
        const auto result = simulated(plan, first.values, request.type);
        ASSERT_TRUE(result.has_value()) << request.what;
        EXPECT_NEAR(result->dutyPercent, first.dutyPercent, 1) << request.what;
        EXPECT_NEAR(result->dutyPercent, request.dutyPercent.value_or(50), 1) << request.what;
        if (!request.dutyPercent) {
            EXPECT_NEAR(result->frequencyHz / first.nominalHz, 1, 0.01) << request.what;
        }
    }
}

// The LM358's output stops 2 V below its top rail and 1 V above ground: a reference at half
// the supply would give 6 V about a middle of 5.5 V, and the solver puts it back.
TEST(Solve, TheLm358OnTwelveVoltsHasItsReferenceMovedToHalfTheSwing) {
    const ShapedRequest request{"LM358 on 12 V", DesignType::bipolar, "LM358", "12", true,
                                std::nullopt};
    const SolvePlan plan = shapedPlan(request);
    const std::vector<SolvedCandidate> best = solve(plan.problem, {});
    ASSERT_FALSE(best.empty());
    const CircuitValues& v = best.front().values;
    EXPECT_NEAR(best.front().dutyPercent, 50, 1);
    EXPECT_LT(referenceVolts(v, plan.problem.conditions), 5.9);
    const auto result = simulated(plan, v, request.type);
    ASSERT_TRUE(result.has_value());
    EXPECT_NEAR(result->dutyPercent, 50, 1);
}

// Both thresholds, Vref + beta (VOH - Vref) and Vref + beta (VOL - Vref), inside what the
// part's inputs take on its single supply.
TEST(Solve, EverySolvedThresholdLiesInsideThePartsCommonModeRange) {
    const ShapedRequest requests[] = {
        {"LM358 on 5 V", DesignType::bipolar, "LM358", "5", true, std::nullopt},
        {"LM358 on 12 V at 30%", DesignType::bipolar, "LM358", "12", true, 30},
        {"TL071 on 12 V", DesignType::bifet, "TL071", "12", true, std::nullopt},
        {"MCP6001 on 5 V at 70%", DesignType::bipolar, "MCP6001", "5", true, 70},
    };
    for (const ShapedRequest& request : requests) {
        const SolvePlan plan = shapedPlan(request);
        const OperatingConditions& c = plan.problem.conditions;
        const CommonModeRange range = findPart(library(), request.part)->commonMode.value();
        const std::vector<SolvedCandidate> best = solve(plan.problem, {});
        EXPECT_FALSE(best.empty()) << request.what;
        const Rails rails = outputRails(c);
        for (const SolvedCandidate& s : best) {
            const double reference = referenceVolts(s.values, c);
            const double upper = reference + s.beta * (rails.highVolts - reference);
            const double lower = reference + s.beta * (rails.lowVolts - reference);
            EXPECT_LE(upper, c.supplyVolts - range.belowPositiveVolts.value) << request.what;
            EXPECT_GE(lower, range.aboveNegativeVolts.value) << request.what;
        }
    }
}

// Rough candidates a decade apart in R1 can build the same steered circuit; it is shown once.
TEST(Solve, NoTwoCandidatesAreTheSameCircuit) {
    const ShapedRequest request{
        "MCP6001 on 5 V at 25%", DesignType::bipolar, "MCP6001", "5", true, 25};
    const std::vector<SolvedCandidate> best = solve(shapedPlan(request).problem, {});
    ASSERT_GE(best.size(), 2u);
    auto valuesOf = [](const CircuitValues& v) {
        return std::vector<double>{v.r1Ohms, v.r1LowOhms,  v.r2Ohms,
                                   v.r3Ohms, v.r3HighOhms, v.c1Farads};
    };
    for (std::size_t i = 0; i < best.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(valuesOf(best[i].values), valuesOf(best[j].values)) << i << " and " << j;
        }
    }
}

}  // namespace
}  // namespace astable
