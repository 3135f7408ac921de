#pragma once
// The bill of materials of a design as CSV, for a spreadsheet or a parts order.

#include <string>

#include "design/design_report.h"

namespace astable {

// A header line "reference,part,value,unit,tolerance", then R1, R2 and R3 at their standard
// values with the resistor table's tolerance, C1 with the capacitor's, and IC1 the op-amp; CRLF
// line ends as CSV has them. Every field is quoted, its quotes doubled, and one that a
// spreadsheet would take for a formula (=, +, -, @ first) starts with a quote mark, so that a
// part's name is only ever text.
std::string billOfMaterials(const DesignReport& report, double capacitorTolerancePercent);

}  // namespace astable
