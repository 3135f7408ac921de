// The numbers of a design: the pure path on an in-memory table, and the rounding with its file.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calc/formulas.h"
#include "calc/standard_values.h"
#include "entry/checks.h"
#include "entry/swing_limits.h"
#include "scenes.h"

namespace astable::bench {
namespace {

// One design as the dialogue and the calculation make it: the three checks in their order with
// the swing lookup and the supply range, the formulas, and the nearest value of each resistor.
void pureDesignPath(benchmark::State& state, DesignType type) {
    const std::vector<double>& table = testing::generatedTable("1RESARY.DAT");
    float frequency = frequencyHz;
    float output = outputVpp;
    float supply = supplyVolts;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frequency);
        benchmark::DoNotOptimize(output);
        benchmark::DoNotOptimize(supply);
        FrequencyCheck checked = checkFrequency(type, frequency);
        float maxOutput = lookUpSwingLimit(checked.amplifierPart, frequency);
        benchmark::DoNotOptimize(checkOutput(type, output, maxOutput));
        benchmark::DoNotOptimize(
            checkSupply(supply, supplyRangeFor(checked.amplifierPart, output)));
        Components c = type == DesignType::bipolar ? bipolarComponents(frequency, output, supply)
                                                   : bifetComponents(frequency, output);
        for (float ohms : {c.r1Ohms, c.r2Ohms, c.r3Ohms}) {
            benchmark::DoNotOptimize(nearestStandardValue(table, ohms));
        }
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK_CAPTURE(pureDesignPath, bipolar, DesignType::bipolar);
BENCHMARK_CAPTURE(pureDesignPath, bifet, DesignType::bifet);

// roundToStandardValues as a design calls it: the table file opened, read whole, closed and
// decoded, then the three resistors rounded.
void roundingWithFile(benchmark::State& state, const char* fileName) {
    const DesignState road = testing::roadOfOneDesign();
    const std::filesystem::path path = tablesDir / fileName;
    for (auto _ : state) {
        DesignState design = road;
        if (failureOf(roundToStandardValues(design, path))) {
            state.SkipWithError("the table cannot be used");
        }
        benchmark::DoNotOptimize(design);
    }
}
BENCHMARK_CAPTURE(roundingWithFile, e24, "5RESARY.DAT");
BENCHMARK_CAPTURE(roundingWithFile, e96, "1RESARY.DAT");

}  // namespace
}  // namespace astable::bench
