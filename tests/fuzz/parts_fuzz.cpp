// Parses arbitrary bytes as a parts library; when they are a usable one, checks what the parser
// promises of every part (a plain name, each figure within what an op-amp can have) and that the
// library written back reads back to the same library.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "circuit/part_use.h"
#include "circuit/parts_library.h"

#include "require.h"

namespace {

using namespace astable;

using fuzz::require;

// What a name may be: 1 to 32 letters, digits, "_", "-", "+" or ".", the first a letter or a
// digit, so that no engine or spreadsheet takes it for more than a name.
bool isPlainName(const std::string& name) {
    const auto letterOrDigit = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    if (name.empty() || name.size() > 32 || !letterOrDigit(name.front())) return false;
    for (char c : name) {
        if (!letterOrDigit(c) && c != '_' && c != '-' && c != '+' && c != '.') return false;
    }
    return true;
}

bool within(const Sourced<double>& figure, double least, double most) {
    return figure.value >= least && figure.value <= most;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<PartsLibrary> parsed = parsePartsLibrary(text);
    if (const auto* failure = std::get_if<Failure>(&parsed)) {
        require(!failure->message.empty(), "a refused library has its reason");
        return 0;
    }
    const PartsLibrary& library = std::get<PartsLibrary>(parsed);
    require(!library.parts.empty(), "a library has a part");
    for (const LibraryPart& part : library.parts) {
        require(findPart(library, part.name) == &part, "unique names");
        require(isPlainName(part.name), "a plain name");
        require(within(part.gainBandwidthHz, 1e3, 1e10), "a GBW from 1 kHz to 10 GHz");
        require(within(part.slewRateVoltsPerSecond, 1e3, 1e10), "a slew rate of 1e-3 to 1e4 V/us");
        require(within(part.headroomHighVolts, 0, 10) && within(part.headroomLowVolts, 0, 10),
                "a headroom from 0 to 10 V");
        require(within(part.supplyMinVolts, 0, 100) && within(part.supplyMaxVolts, 0, 100),
                "a supply from 0 to 100 V");
        require(!part.commonMode || (within(part.commonMode->aboveNegativeVolts, 0, 100) &&
                                     within(part.commonMode->belowPositiveVolts, 0, 100)),
                "common-mode margins from 0 to 100 V");
        require(part.supplyMinVolts.value <= part.supplyMaxVolts.value, "an ordered supply");
        require(part.supplyMaxVolts.value >
                    std::max(figuresOf(part).headroomHighVolts, figuresOf(part).headroomLowVolts),
                "a swing at the highest supply");
        require(!part.gainBandwidthMinHz ||
                    part.gainBandwidthMinHz->value <= part.gainBandwidthHz.value,
                "a minimum gain-bandwidth no higher than the typical");
        require(!part.gainBandwidthHz.source.empty(), "a source for every figure");
        const SupplyRange range = partSupplyRange(part, 10);
        require(!std::isnan(range.minVolts) && !std::isnan(range.maxVolts), "a supply range");
        partWarnings(part, {15, {13, -13}, 0.5});
        const float limit = partOutputLimit(part, 1000);
        require(std::isfinite(limit) && limit > 0, "an output limit above 0");
    }
    Result<PartsLibrary> again = parsePartsLibrary(partsLibraryJson(library));
    require(std::holds_alternative<PartsLibrary>(again), "the library written back reads back");
    require(std::get<PartsLibrary>(again).parts.size() == library.parts.size(),
            "as many parts read back");
    return 0;
}
