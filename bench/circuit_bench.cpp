// The circuit as built of one design: the model with its edge integration, and the R1 trim.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calc/standard_values.h"
#include "circuit/circuit_model.h"
#include "entry/swing_limits.h"
#include "scenes.h"

namespace astable::bench {
namespace {

// The road of one design as rounded (4.7 K, 330 K, 12 K, 1 uF on an NE531N), its unrounded
// values, and the R1 that brings it to 1000 Hz.
void circuitAsBuiltWithTrim(benchmark::State& state) {
    const std::vector<double>& table = testing::generatedTable("5RESARY.DAT");
    const OperatingConditions conditions{*figuresOfPart(ne531n), supplyVolts};
    CircuitValues standard{4700, 330000, 12000, 1e-6};
    CircuitValues unrounded{4650.1, 342000, 12345, 1e-6};
    for (auto _ : state) {
        benchmark::DoNotOptimize(standard);
        benchmark::DoNotOptimize(unrounded);
        benchmark::DoNotOptimize(circuitAsBuilt(standard, unrounded, conditions, frequencyHz));
        benchmark::DoNotOptimize(trimR1(standard, conditions, frequencyHz, table));
    }
}
BENCHMARK(circuitAsBuiltWithTrim);

}  // namespace
}  // namespace astable::bench
