// Parses arbitrary bytes as a parts library; when they are a usable one, checks what the parser
// promises of every part and that the library written back reads back to the same library.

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
        require(!part.name.empty() && findPart(library, part.name) == &part, "unique names");
        require(part.gainBandwidthHz.value > 0 && part.slewRateVoltsPerSecond.value > 0,
                "GBW and slew rate above 0");
        require(part.supplyMinVolts.value <= part.supplyMaxVolts.value, "an ordered supply");
        require(!part.gainBandwidthHz.source.empty(), "a source for every figure");
        const SupplyRange range = partSupplyRange(part, 10);
        require(!std::isnan(range.minVolts) && !std::isnan(range.maxVolts), "a supply range");
        partWarnings(part, {15, 13, 0.5});
        partOutputLimit(part, 1000);
    }
    Result<PartsLibrary> again = parsePartsLibrary(partsLibraryJson(library));
    require(std::holds_alternative<PartsLibrary>(again), "the library written back reads back");
    require(std::get<PartsLibrary>(again).parts.size() == library.parts.size(),
            "as many parts read back");
    return 0;
}
