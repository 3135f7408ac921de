#include "calc/standard_values.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdint>

#include "os/bounded_read.h"
#include "screen/numbers.h"

namespace astable {
namespace {

constexpr std::size_t recordBytes = 8;
constexpr std::size_t largestTable = 1 << 20;

// Record `index` (from 0) of a table's bytes, least significant byte first.
double recordAt(std::string_view bytes, std::size_t index) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < recordBytes; ++i) {
        auto byte = static_cast<std::uint8_t>(bytes[index * recordBytes + i]);
        bits |= std::uint64_t{byte} << (8 * i);
    }
    return std::bit_cast<double>(bits);
}

// Why a table file cannot be used, in the table's own words.
std::string reasonOf(const ReadFault& fault) {
    switch (fault.step) {
        case ReadFault::Step::open:
            if (fault.error == ENOENT || fault.error == ENOTDIR) return "file not found";
            if (fault.error == EACCES || fault.error == EPERM) return "permission denied";
            break;
        case ReadFault::Step::notRegularFile:
            return "not a regular file";
        case ReadFault::Step::tooLarge:
            return "larger than 1 MiB";
        case ReadFault::Step::status:
        case ReadFault::Step::read:
            break;
    }
    return "cannot be read";
}

}  // namespace

StandardTable tableForTolerance(float tolerancePercent) {
    if (tolerancePercent == 5) return {5, "5RESARY.DAT"};
    if (tolerancePercent == 10) return {10, "10RESARY.DAT"};
    return {1, "1RESARY.DAT"};
}

Result<std::vector<double>> decodeStandardTable(std::string_view bytes) {
    if (bytes.empty()) return Failure{"empty"};
    if (bytes.size() % recordBytes != 0) return Failure{"length is not a multiple of 8 bytes"};
    std::vector<double> values;
    for (std::size_t i = 0; i < bytes.size() / recordBytes; ++i) {
        double value = recordAt(bytes, i);
        std::string number = std::to_string(i + 1);
        if (!(std::isfinite(value) && value > 0)) {
            return Failure{"value " + number + " is not a positive number"};
        }
        if (!values.empty() && value <= values.back()) {
            return Failure{"values are not ascending at value " + number};
        }
        values.push_back(value);
    }
    return values;
}

Result<std::vector<double>> readStandardTable(const std::filesystem::path& path) {
    auto read = readWholeFile(path, largestTable);
    if (auto* fault = std::get_if<ReadFault>(&read)) return Failure{reasonOf(*fault)};
    return decodeStandardTable(std::get<std::string>(read));
}

StandardValue nearestStandardValue(std::span<const double> values, float target) {
    assert(!values.empty());
    // The first record above the target whose single-precision form is above it too: one above
    // it that rounds to it does not stop the search. Both hold for every record after the first
    // that they hold for (the table ascends, and so do its single forms), so it is found by
    // halving, not by a scan of the table.
    const auto first = std::partition_point(values.begin(), values.end(), [&](double value) {
        return !(value > target && toSingle(value) > target);
    });
    const auto stop = static_cast<std::size_t>(first - values.begin());
    if (stop == 0) return {toSingle(values.front()), true};
    float lower = toSingle(values[stop - 1]);
    if (target == lower) return {target, false};
    if (stop == values.size()) return {lower, true};
    float upper = toSingle(values[stop]);
    float above = toSingle(double{upper} - target);
    float below = toSingle(double{target} - lower);
    return {above < below ? upper : lower, false};
}

void roundToStandardValues(DesignState& state, std::span<const double> values) {
    for (const ResistorFields& resistor : designResistors) {
        const StandardValue nearest = nearestStandardValue(values, state.*resistor.ohms);
        state.*resistor.standard = nearest.ohms;
        state.*resistor.beyondTable = nearest.beyondTable;
    }
}

Result<> roundToStandardValues(DesignState& state, const std::filesystem::path& tablePath) {
    if (state.returnToMenu) return {};
    auto table = readStandardTable(tablePath);
    if (const Failure* failure = failureOf(table)) return *failure;
    roundToStandardValues(state, std::get<std::vector<double>>(table));
    return {};
}

std::vector<std::string> beyondTableWarnings(const DesignState& state) {
    const std::string table = std::to_string(tableForTolerance(state.tolerancePercent).percent);
    std::vector<std::string> lines;
    for (const ResistorFields& resistor : designResistors) {
        if (state.*resistor.beyondTable) {
            lines.push_back(std::string(resistor.name) + " is beyond the " + table +
                            "% table: its end value is shown.");
        }
    }
    return lines;
}

}  // namespace astable
