// What the terminal front end writes to the terminal for a change of screen, in bytes.

#include <benchmark/benchmark.h>

#include <optional>

#include "counting_terminal.h"
#include "frontends/terminal_cells.h"
#include "frontends/terminal_picture.h"
#include "frontends/utf8.h"
#include "scenes.h"

namespace astable::bench {
namespace {

constexpr int terminalRows = 30;

// What the terminal shows in a cell of `screen`, as the device draws it; none below the rows of
// a text screen, where the device leaves the terminal blank.
std::optional<CellPicture> pictureOf(const Screen& screen, int row, int column) {
    if (row > screen.rows) return std::nullopt;
    const Cell& cell = screen.cell(row, column);
    if (screen.mode == 12 && !cell.written) return reduceCell(cellPixels(screen, row, column), true);
    return CellPicture{shownCharacter(cell.character, true), cell.foreground, cell.background};
}

// Whether two cells look the same: a blank shows no foreground.
bool same(const std::optional<CellPicture>& a, const std::optional<CellPicture>& b) {
    return a && b && a->character == b->character && a->background == b->background &&
           (a->foreground == b->foreground || a->character == U' ');
}

// The UTF-8 bytes of the characters of the cells that differ between the two screens: what a
// terminal must be sent at the least, before any colour or cursor movement.
std::size_t changedCellBytes(const Screen& before, const Screen& after) {
    std::size_t bytes = 0;
    for (int row = 1; row <= terminalRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            std::optional<CellPicture> now = pictureOf(after, row, column);
            if (!now || same(now, pictureOf(before, row, column))) continue;
            std::string text;
            appendUtf8(text, now->character);
            bytes += text.size();
        }
    }
    return bytes;
}

// Shows `after` on a terminal that shows `before`; the counters give the bytes written, the
// bytes of the changed cells and their ratio.
void screenChange(benchmark::State& state, const Screen& before, const Screen& after) {
    CountingTerminal terminal;
    terminal.show(before);
    std::size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        terminal.show(before);
        state.ResumeTiming();
        written = terminal.show(after);
    }
    double changed = static_cast<double>(changedCellBytes(before, after));
    state.counters["bytes"] = static_cast<double>(written);
    state.counters["changed_cell_bytes"] = changed;
    state.counters["bytes_per_changed_byte"] = changed > 0 ? written / changed : 0;
}

const Screen& shownAt(std::size_t index) { return dialogueSession().at(index).screen; }

// The frequency field before and after its first character is typed.
void typedCharacter(benchmark::State& state) {
    screenChange(state, shownAt(waitFor(2)), shownAt(waitFor(2) + 1));
}
BENCHMARK(typedCharacter)->Unit(benchmark::kMicrosecond);

void dialogueAfterMenu(benchmark::State& state) {
    screenChange(state, shownAt(waitFor(1) + 1), shownAt(waitFor(2)));
}
BENCHMARK(dialogueAfterMenu)->Unit(benchmark::kMicrosecond);

// From the tolerance typed, waiting for Enter, to the result screen.
void resultScreenAfterDialogue(benchmark::State& state) {
    screenChange(state, shownAt(waitFor(5) + 1), resultScreen());
}
BENCHMARK(resultScreenAfterDialogue)->Unit(benchmark::kMicrosecond);

void menuAfterResultScreen(benchmark::State& state) {
    screenChange(state, resultScreen(), shownAt(waitFor(1)));
}
BENCHMARK(menuAfterResultScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace astable::bench
