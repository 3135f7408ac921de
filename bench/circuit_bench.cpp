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

// The steered circuit of a quarter of the period high on one supply of 5 V, BAT54 diodes, on
// the MCP6001's figures: the drops of its two diodes alone, the circuit as built with them, and
// the trim of R1a and R1b in the E24 table.
const OperatingConditions steeredConditions{
    {"MCP6001", 1e6, 0.6e6, 0.025, 0.025}, 5, true, Diode::schottkyBAT54};
const CircuitValues steeredValues{27000, 100000, 100000, 22e-9, 91000, 100000};

void steeredDiodeDrops(benchmark::State& state) {
    CircuitValues values = steeredValues;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(diodeDropsOf(values, steeredConditions));
    }
}
BENCHMARK(steeredDiodeDrops);

void steeredCircuitAsBuilt(benchmark::State& state) {
    CircuitValues values = steeredValues;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(circuitAsBuilt(values, values, steeredConditions, frequencyHz));
    }
}
BENCHMARK(steeredCircuitAsBuilt);

void steeredTrim(benchmark::State& state) {
    const std::vector<double>& table = testing::generatedTable("5RESARY.DAT");
    CircuitValues values = steeredValues;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(trimSteered(values, steeredConditions, frequencyHz, 25, table));
    }
}
BENCHMARK(steeredTrim);

}  // namespace
}  // namespace astable::bench
