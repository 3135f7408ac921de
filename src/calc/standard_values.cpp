#include "calc/standard_values.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <utility>

#include "screen/numbers.h"

namespace astable {
namespace {

constexpr std::size_t recordBytes = 8;
constexpr off_t largestTable = 1 << 20;

// Record `index` (from 0) of a table's bytes, least significant byte first.
double recordAt(std::string_view bytes, std::size_t index) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < recordBytes; ++i) {
        auto byte = static_cast<std::uint8_t>(bytes[index * recordBytes + i]);
        bits |= std::uint64_t{byte} << (8 * i);
    }
    return std::bit_cast<double>(bits);
}

std::string openFault(int error) {
    if (error == ENOENT || error == ENOTDIR) return "file not found";
    if (error == EACCES || error == EPERM) return "permission denied";
    return "cannot be read";
}

// The whole of an open table file, read with one read. Fails with the reason, with nothing
// read, when it is not a regular file of at most 1 MiB; with the reason when the read fails.
Result<std::string> readWhole(int file) {
    struct stat status {};
    if (fstat(file, &status) != 0) return Failure{"cannot be read"};
    if (!S_ISREG(status.st_mode)) return Failure{"not a regular file"};
    if (status.st_size > largestTable) return Failure{"larger than 1 MiB"};
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    ssize_t got;
    do {
        got = read(file, bytes.data(), bytes.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) return Failure{"cannot be read"};
    bytes.resize(static_cast<std::size_t>(got));  // a file cut short since fstat is taken as it is
    return bytes;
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
    // O_NONBLOCK: opening a FIFO that no one writes to must not wait; fstat then refuses it.
    int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return Failure{openFault(errno)};
    const Result<std::string> bytes = readWhole(file);
    close(file);
    if (const Failure* failure = failureOf(bytes)) return *failure;
    return decodeStandardTable(std::get<std::string>(bytes));
}

StandardValue nearestStandardValue(std::span<const double> values, float target) {
    assert(!values.empty());
    // A record above the target whose single-precision form equals it does not stop the scan.
    std::size_t stop = 0;
    while (stop < values.size() && !(values[stop] > target && toSingle(values[stop]) > target)) {
        ++stop;
    }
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
    auto round = [values](float ohms, float& standard, bool& beyondTable) {
        StandardValue nearest = nearestStandardValue(values, ohms);
        standard = nearest.ohms;
        beyondTable = nearest.beyondTable;
    };
    round(state.r1Ohms, state.r1Standard, state.r1BeyondTable);
    round(state.r2Ohms, state.r2Standard, state.r2BeyondTable);
    round(state.r3Ohms, state.r3Standard, state.r3BeyondTable);
}

Result<> roundToStandardValues(DesignState& state, const std::filesystem::path& tablePath) {
    if (state.leftForMenu()) return {};
    auto table = readStandardTable(tablePath);
    if (const Failure* failure = failureOf(table)) return *failure;
    roundToStandardValues(state, std::get<std::vector<double>>(table));
    return {};
}

std::vector<std::string> beyondTableWarnings(const DesignState& state) {
    const std::string table = std::to_string(tableForTolerance(state.tolerancePercent).percent);
    const std::pair<const char*, bool> resistors[] = {
        {"R1", state.r1BeyondTable}, {"R2", state.r2BeyondTable}, {"R3", state.r3BeyondTable}};
    std::vector<std::string> lines;
    for (auto [name, beyondTable] : resistors) {
        if (beyondTable) {
            lines.push_back(std::string(name) + " is beyond the " + table +
                            "% table: its end value is shown.");
        }
    }
    return lines;
}

}  // namespace astable
