#include "entry/dialogue.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/screen_parts.h"
#include "entry/checks.h"
#include "screen/numbers.h"

// Fixed screen texts: kept letter for letter (see common/screen_parts.h).
namespace astable {
namespace {

// Every label, hint and message of the dialogue starts in this column, in 0 on 7.
constexpr int panelColumn = 16;
constexpr int panelWidth = 50;

// A blue entry field; typing starts in its second column.
struct Field {
    int row;
    int firstColumn;
    int width;
    bool panelColoursAfter;  // false for the last field: its colours stay for the next screen
};

constexpr Field frequencyField{8, 52, 11, true};
constexpr Field outputField{10, 57, 5, true};
constexpr Field supplyField{13, 33, 5, true};
constexpr Field toleranceField{17, 51, 4, false};

// Written on the row below a refusal's message; the output step has its own.
constexpr std::string_view tryAgainPrompt = " Press <ENTER> to try again.";
constexpr std::string_view outputTryAgainPrompt = " Press <ENTER> to try agian.           ";

std::string blanks(int width) { return std::string(static_cast<size_t>(width), ' '); }

void blankPanelRow(Console& console, int row) {
    printLineAt(console, row, panelColumn, blanks(panelWidth));
}

void drawScreen(Console& console, DesignType type) {
    drawHeaderAndFooter(
        console,
        "       Provide the required parameters then <ENTER>;     <M> for MAIN MENU      ");
    printLineAt(console, 6, panelColumn,
                type == DesignType::bipolar ? "                  BIPOLAR DESIGN                  "
                                            : "                   BIFET DESIGN                   ");
}

void drawFrequencyStep(Console& console) {
    console.setColor(0, 7);
    blankPanelRow(console, 7);
    printLineAt(console, 8, panelColumn, " Frequency of operation (in Hertz)=               ");
    blankPanelRow(console, 9);
}

void drawOutputStep(Console& console, float maxOutputVpp) {
    printLineAt(console, 10, panelColumn, " Desired output signal (in volts pk-pk)=          ");
    blankPanelRow(console, 11);
    console.locate(11, panelColumn);
    console.printText(" Maximum possible is");
    console.printNumber(maxOutputVpp);
    console.printLine("volts pk-pk.");
    blankPanelRow(console, 12);
}

void drawSupplyStep(Console& console, DesignType type, SupplyRange range) {
    printLineAt(console, 13, panelColumn,
                type == DesignType::bipolar ? " Vcc (in volts)=                                  "
                                            : " Vdd (in volts)=                                  ");
    blankPanelRow(console, 14);
    console.locate(14, panelColumn);
    console.printText(" Select from");
    console.printNumber(range.minVolts);
    console.printText("to");
    console.printNumber(range.maxVolts);
    console.printLine("volts.");
    printLineAt(console, 15, panelColumn, " -Vee is assumed to be the same magnitude as Vcc. ");
    blankPanelRow(console, 16);
}

void drawToleranceStep(Console& console) {
    printLineAt(console, 17, panelColumn, " Resistor tolerance (1, 5, or 10)=                ");
    printLineAt(console, 18, panelColumn, " On <ENTER> computer defualts to 1%.              ");
    blankPanelRow(console, 19);
}

// The way out of the dialogue: a line whose first character is M or m.
bool asksForMenu(std::string_view line) {
    return !line.empty() && (line.front() == 'M' || line.front() == 'm');
}

// Paints the field blue and reads the line typed into it. Returns false for an M-line, which
// leaves `value` as it was; otherwise stores the line's number in `value`.
bool readField(Console& console, Field field, float& value) {
    console.setColor(15, 1);
    printLineAt(console, field.row, field.firstColumn, blanks(field.width));
    console.locate(field.row, field.firstColumn + 1);
    const std::string line = console.readLine("");
    if (field.panelColoursAfter) console.setColor(0, 7);
    if (asksForMenu(line)) return false;
    value = toSingle(toNumber(line));
    return true;
}

void writeMessage(Console& console, int row, const Refusal& refusal) {
    if (refusal.blankRowFirst) blankPanelRow(console, row);
    console.locate(row, panelColumn);
    if (!refusal.number) {
        console.printLine(refusal.lead);
        return;
    }
    console.printText(refusal.lead);
    console.printNumber(*refusal.number);
    console.printLine(refusal.tail);
}

// The answer to a refused value: a beep, the message on the field's row and the prompt on the row
// below it, then a wait for a line, which is discarded (an M there does not leave the dialogue).
void tryAgain(Console& console, Field field, const Refusal& refusal, std::string_view prompt) {
    console.beep();
    writeMessage(console, field.row, refusal);
    console.locate(field.row + 1, panelColumn);
    console.readLine(prompt);
}

// Asks for one value until `check` accepts it: `draw` paints the step's rows, the field is read
// into `value` and checked, and a refusal is answered by the try-again wait. Returns false on an
// M-line.
template <typename Draw, typename Check>
bool askUntilAccepted(Console& console, Field field, std::string_view prompt, float& value,
                      Draw draw, Check check) {
    for (;;) {
        draw();
        if (!readField(console, field, value)) return false;
        const std::optional<Refusal> refusal = check();
        if (!refusal) return true;
        tryAgain(console, field, *refusal, prompt);
    }
}

bool askFrequency(DesignState& state, Console& console, DesignType type) {
    return askUntilAccepted(
        console, frequencyField, tryAgainPrompt, state.frequencyHz,
        [&] { drawFrequencyStep(console); }, [&] { return acceptFrequency(state, type); });
}

bool askOutput(DesignState& state, Console& console, DesignType type) {
    return askUntilAccepted(
        console, outputField, outputTryAgainPrompt, state.outputVpp,
        [&] { drawOutputStep(console, state.maxOutputVpp); },
        [&] { return checkOutput(type, state.outputVpp, state.maxOutputVpp); });
}

bool askSupply(DesignState& state, Console& console, DesignType type) {
    const SupplyRange range = supplyRangeFor(state.amplifierPart, state.outputVpp);
    return askUntilAccepted(
        console, supplyField, tryAgainPrompt, state.supplyVolts,
        [&] { drawSupplyStep(console, type, range); },
        [&] { return checkSupply(state.supplyVolts, range); });
}

// Any number is a tolerance; the calculation decides which table it selects.
bool askTolerance(DesignState& state, Console& console) {
    drawToleranceStep(console);
    return readField(console, toleranceField, state.tolerancePercent);
}

}  // namespace

void parameterDialogue(DesignState& state, Console& console) {
    const DesignType type = designTypeOf(state);
    drawScreen(console, type);
    const bool completed = askFrequency(state, console, type) && askOutput(state, console, type) &&
                           askSupply(state, console, type) && askTolerance(state, console);
    if (!completed) state.returnToMenu = true;
}

}  // namespace astable
