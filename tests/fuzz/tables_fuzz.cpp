// Decodes arbitrary file bytes as a standard-value table; when they are a usable table, rounds
// targets across it and checks that each result is a value of the table and the nearest one.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "calc/standard_values.h"
#include "screen/numbers.h"

#include "require.h"

namespace {

using namespace astable;

using fuzz::require;

// In single precision, as the rounding compares distances; an infinity is at no distance from
// itself.
float distance(float a, float b) { return a == b ? 0 : toSingle(std::fabs(double{a} - b)); }

void checkRounding(const std::vector<double>& values, float target) {
    StandardValue nearest = nearestStandardValue(values, target);
    bool inTable = false;
    for (double value : values) {
        float single = toSingle(value);
        if (nearest.ohms == single) inTable = true;
        if (!nearest.beyondTable) {
            require(distance(nearest.ohms, target) <= distance(single, target), "nearest value");
        }
    }
    require(inTable, "a value of the table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto table = decodeStandardTable(bytes);
    if (const Failure* failure = failureOf(table)) {
        require(!failure->message.empty(), "a refused table has its reason");
        return 0;
    }
    const std::vector<double>& values = std::get<std::vector<double>>(table);
    require(!values.empty() && values.size() * 8 == size, "one value per record");
    for (std::size_t i = 0; i < values.size(); ++i) {
        require(std::isfinite(values[i]) && values[i] > 0, "finite positive values");
        require(i == 0 || values[i - 1] < values[i], "strictly ascending values");
    }
    constexpr float infinity = std::numeric_limits<float>::infinity();
    for (float target :
         {0.0f, -1.0f, infinity, -infinity, std::numeric_limits<float>::quiet_NaN(),
          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()}) {
        checkRounding(values, target);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        checkRounding(values, toSingle(values[i]));
        checkRounding(values, toSingle(values[i] * 1.0001));
        if (i > 0) checkRounding(values, toSingle((values[i - 1] + values[i]) / 2));
    }
    return 0;
}
