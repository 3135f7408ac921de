// What the terminal front end writes to the terminal for a change of screen, in bytes.

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <stdexcept>

#include "scenes.h"
#include "support/terminal_meter.h"

namespace astable::bench {
namespace {

// Shows `before`, then `after`, on a TerminalDevice for an xterm-256color terminal of 80x30 under
// a UTF-8 locale; the counters give the bytes written for `after`, the bytes of the changed
// cells and their ratio. Each iteration starts a device on a pseudo-terminal of its own.
void screenChange(benchmark::State& state, const Screen& before, const Screen& after) {
    setenv("TERM", "xterm-256color", 1);
    if (!std::setlocale(LC_ALL, "C.UTF-8")) throw std::runtime_error("no C.UTF-8 locale");
    std::size_t written = 0;
    for (auto _ : state) {
        written = terminalOutput({before, after}, FakeTerminal::plain).shown.at(1).size();
    }
    double changed = static_cast<double>(changedCellBytes(before, after, true));
    state.counters["bytes"] = static_cast<double>(written);
    state.counters["changed_cell_bytes"] = changed;
    state.counters["bytes_per_changed_byte"] = changed > 0 ? written / changed : 0;
}

const Screen& shownAt(std::size_t index) { return dialogueSession().at(index).screen; }

// The frequency field before and after its first character is typed.
void typedCharacter(benchmark::State& state) {
    screenChange(state, shownAt(waitFor(2)), shownAt(waitFor(2) + 1));
}
BENCHMARK(typedCharacter)->Unit(benchmark::kMillisecond)->Iterations(5);

void dialogueAfterMenu(benchmark::State& state) {
    screenChange(state, shownAt(waitFor(1) + 1), shownAt(waitFor(2)));
}
BENCHMARK(dialogueAfterMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the tolerance typed, waiting for Enter, to the result screen.
void resultScreenAfterDialogue(benchmark::State& state) {
    screenChange(state, shownAt(waitFor(5) + 1), resultScreen());
}
BENCHMARK(resultScreenAfterDialogue)->Unit(benchmark::kMillisecond)->Iterations(5);

void menuAfterResultScreen(benchmark::State& state) {
    screenChange(state, resultScreen(), shownAt(waitFor(1)));
}
BENCHMARK(menuAfterResultScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace astable::bench
