// Reads an arbitrary line as `astable batch` reads each line of its input: every line gives a
// design's values or the reason it is malformed, and a reason is never empty.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "design/batch_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    auto parsed = astable::parseBatchLine(line);
    const astable::Failure* failure = astable::failureOf(parsed);
    if (failure && failure->message.empty()) {
        std::fprintf(stderr, "a malformed line with no reason\n");
        std::abort();
    }
    return 0;
}
