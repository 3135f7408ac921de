// The tolerance spread of one design: the Monte Carlo of its boards with the statistics, as
// `design --spread` runs it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "circuit/spread.h"
#include "entry/swing_limits.h"
#include "scenes.h"

namespace astable::bench {
namespace {

// The road of one design as rounded (4.7 K, 330 K, 12 K, 1 uF on an NE531N), 5% resistors and
// a 10% capacitor: `samples` boards on `threads` threads (0 for every core), sorted, and their
// statistics.
void monteCarlo(benchmark::State& state, std::uint64_t samples, unsigned threads) {
    const OperatingConditions conditions{*figuresOfPart(ne531n), supplyVolts};
    const CircuitValues nominal{4700, 330000, 12000, 1e-6};
    const unsigned used = threads > 0 ? threads : std::thread::hardware_concurrency();
    for (auto _ : state) {
        std::vector<double> boards = monteCarloFrequencies(nominal, conditions, {5, 10},
                                                           Distribution::normal, samples, 1, used);
        std::sort(boards.begin(), boards.end());
        benchmark::DoNotOptimize(spreadStatistics(boards, frequencyHz));
    }
    state.counters["workers"] = used;
}
BENCHMARK_CAPTURE(monteCarlo, tenThousandOnOneThread, 10000, 1)->Unit(benchmark::kMillisecond);

// The same of the steered circuit on one supply of 5 V with BAT54 diodes (circuit_bench.cpp's):
// its boards draw R1b, R3a and the diodes' drop as well.
void steeredMonteCarlo(benchmark::State& state) {
    const OperatingConditions conditions{
        {"MCP6001", 1e6, 0.6e6, 0.025, 0.025}, 5, true, Diode::schottkyBAT54};
    const CircuitValues nominal{27000, 100000, 100000, 22e-9, 91000, 100000};
    for (auto _ : state) {
        std::vector<double> boards =
            monteCarloFrequencies(nominal, conditions, {5, 10}, Distribution::normal, 10000, 1, 1);
        std::sort(boards.begin(), boards.end());
        benchmark::DoNotOptimize(spreadStatistics(boards, frequencyHz));
    }
}
BENCHMARK(steeredMonteCarlo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(monteCarlo, millionOnEveryCore, 1000000, 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace astable::bench
