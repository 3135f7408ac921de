#include "design/parts_table.h"

#include <algorithm>

#include "circuit/circuit_lines.h"
#include "common/utf8_text.h"

namespace astable {
namespace {

using Row = std::vector<std::string>;

template <class T>
std::string marked(const Sourced<T>& figure, const std::string& text) {
    return text + (figure.unconfirmed() ? "?" : "");
}

std::string number(const Sourced<double>& figure, double scale = 1) {
    return marked(figure, threeDigits(figure.value / scale));
}

std::string yesNo(const Sourced<bool>& figure) {
    return marked(figure, figure.value ? "yes" : "no");
}

std::string headroom(const LibraryPart& part) {
    if (part.headroomHighVolts.value == part.headroomLowVolts.value &&
        part.headroomHighVolts.confidence == part.headroomLowVolts.confidence) {
        return number(part.headroomHighVolts);
    }
    return number(part.headroomHighVolts) + "/" + number(part.headroomLowVolts);
}

// The slew rate, or the rising edge's / the falling edge's where the part has both.
std::string slewRate(const LibraryPart& part) {
    const std::string rising = number(part.slewRateVoltsPerSecond, 1e6);
    if (!part.slewRateFallingVoltsPerSecond) return rising;
    return rising + "/" + number(*part.slewRateFallingVoltsPerSecond, 1e6);
}

std::string pinout(const LibraryPart& part) {
    if (part.sections.value > 1) return marked(part.sections, "dual");
    return yesNo(part.standardPinout);
}

Row rowOf(const LibraryPart& part) {
    return {escapeControls(part.name),
            escapeControls(part.input),
            number(part.gainBandwidthHz, 1e6),
            slewRate(part),
            headroom(part),
            number(part.supplyMinVolts) + "-" + number(part.supplyMaxVolts),
            yesNo(part.railToRailOutput),
            pinout(part),
            yesNo(part.clampedInputs),
            yesNo(part.unityGainStable)};
}

// The rows with each column padded to its widest text, two blanks between columns.
std::vector<std::string> lined(const std::vector<Row>& rows) {
    std::vector<std::size_t> widths(rows.front().size());
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    }
    std::vector<std::string> lines;
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::vector<std::string> partsTable(const PartsLibrary& library) {
    std::vector<Row> rows = {{"part", "input", "GBW MHz", "SR V/us", "headroom V", "supply V",
                              "RRO", "8-pin", "clamped", "stable"}};
    for (const LibraryPart& part : library.parts) rows.push_back(rowOf(part));
    std::vector<std::string> lines = lined(rows);
    for (const char* note : {
             "? not confirmed from a source. headroom: the swing lost from each rail (V+/V- when",
             "they differ). supply: each rail of a symmetric supply. RRO: rail-to-rail output.",
             "8-pin: one op-amp on the standard pinout (dual: one of two). clamped: diodes across",
             "the inputs. stable: at unity gain.",
         }) {
        lines.push_back(note);
    }
    return lines;
}

}  // namespace astable
