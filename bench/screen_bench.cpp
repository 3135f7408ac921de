// The result screen: drawn into the console model, and as a PNG picture.

#include <benchmark/benchmark.h>

#include "display/schematic.h"
#include "display/summary.h"
#include "os/png_writer.h"
#include "scenes.h"
#include "screen/console.h"

namespace astable::bench {
namespace {

// The schematic and the summary of one design, from the text screen the calculation leaves to
// the wait for the final Enter.
void resultScreenIntoModel(benchmark::State& state) {
    const DesignState road = testing::roadOfOneDesign();
    const DesignAsBuilt asBuilt = designAsBuilt(road, testing::generatedTable("5RESARY.DAT"));
    EnterDevice device;
    for (auto _ : state) {
        Console console(device);
        drawSchematic(road, console);
        showDesignSummary(road, console, asBuilt);
        benchmark::DoNotOptimize(console.screen());
    }
}
BENCHMARK(resultScreenIntoModel)->Unit(benchmark::kMicrosecond);

void resultScreenAsPng(benchmark::State& state) {
    const Screen& result = resultScreen();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = encodePng(result).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(resultScreenAsPng)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace astable::bench
