// Runs the whole program on an arbitrary script, with the tables of the build. Each line of the
// script is consumed by one read, so every run ends: by Quit (0) or at the end of the input (3).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "script/script_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream transcript;
    int status = astable::runScriptSession(script, transcript, ASTABLE_BUILD_TABLES_DIR);
    std::string text = transcript.str();
    std::size_t lastLine = text.rfind('\n', text.size() - 2);
    auto last =
        nlohmann::json::parse(text.substr(lastLine == std::string::npos ? 0 : lastLine + 1));
    if ((status != 0 && status != 3) || last["exit"] != status) {
        std::fprintf(stderr, "the run ended with status %d, its transcript with %s\n", status,
                     last["exit"].dump().c_str());
        std::abort();
    }
    return 0;
}
