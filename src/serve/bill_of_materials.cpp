#include "serve/bill_of_materials.h"

#include <vector>

#include "common/decimal.h"

namespace astable {
namespace {

std::string csvField(const std::string& text) {
    std::string field = "\"";
    if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos) {
        field += '\'';
    }
    for (char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}

std::string csvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : ",") + csvField(field);
    return line + "\r\n";
}

std::string percent(double value) { return shortestDecimal(value) + "%"; }

}  // namespace

std::string billOfMaterials(const DesignReport& report, double capacitorTolerancePercent) {
    const DesignState& state = report.state;
    const std::string resistorTolerance = percent(state.tolerancePercent);
    std::string csv = csvLine({"reference", "part", "value", "unit", "tolerance"});
    for (const ResistorFields& resistor : designResistors) {
        csv += csvLine({resistor.name, "resistor", shortestDecimal(state.*resistor.standard), "ohm",
                        resistorTolerance});
    }
    csv += csvLine({"C1", "capacitor", shortestDecimal(state.capacitorFarads), "farad",
                    percent(capacitorTolerancePercent)});
    csv += csvLine({"IC1", state.amplifierPart, "", "", ""});
    return csv;
}

}  // namespace astable
