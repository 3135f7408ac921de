#pragma once
// The standard-value tables and the rounding of the resistors to them.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/design_state.h"
#include "common/failure.h"

namespace astable {

// The table that a resistor tolerance selects: 1, 5 or 10 percent, by exact equality; any other
// tolerance (0 from a bare Enter, 2, 7.5, a negative one) selects the 1% table.
struct StandardTable {
    int percent;
    const char* fileName;  // "1RESARY.DAT", "5RESARY.DAT" or "10RESARY.DAT"
};
StandardTable tableForTolerance(float tolerancePercent);

// The values of a table file's bytes: 8-byte little-endian doubles, at least one, each finite
// and positive, strictly ascending. Otherwise the reason it cannot be used as the failure's
// message, such as "empty" or "value 3 is not a positive number" (values count from 1).
Result<std::vector<double>> decodeStandardTable(std::string_view bytes);

// The table file read whole (readWholeFile) and decoded. A missing file ("file not found"), one
// that is not a regular file, one larger than 1 MiB or one that cannot be read gives its reason
// without its contents being read.
Result<std::vector<double>> readStandardTable(const std::filesystem::path& path);

// The value of an ascending, non-empty table nearest `target`, in single precision: the scan
// stops at the first value whose single-precision form is above the target; a target equal to
// the value below is returned unchanged; otherwise the nearer neighbour, the lower one on equal
// distances. A target below the first value gives the first value, one above the last (or NaN)
// the last value; both are flagged as beyond the table.
struct StandardValue {
    float ohms;
    bool beyondTable;
};
StandardValue nearestStandardValue(std::span<const double> values, float target);

// Sets r1Standard, r2Standard and r3Standard (and their beyond-table flags) from r1Ohms, r2Ohms
// and r3Ohms, in that order, to the nearest of `values`, a table as readStandardTable gives it.
void roundToStandardValues(DesignState& state, std::span<const double> values);

// roundToStandardValues with the table read afresh from its file. Fails with the reason when the
// table cannot be used, leaving the state unchanged. Does nothing, reading no file, when the
// user left the dialogue.
Result<> roundToStandardValues(DesignState& state, const std::filesystem::path& tablePath);

// One line for each resistor rounded to its table's end, in the order R1, R2, R3:
// "R1 is beyond the 5% table: its end value is shown."
std::vector<std::string> beyondTableWarnings(const DesignState& state);

}  // namespace astable
