#pragma once
// The options of `astable serve`.

#include <string>
#include <vector>

#include "common/failure.h"

namespace astable {

struct ServeOptions {
    std::string host = "127.0.0.1";  // the address to listen on
    int port = 8431;                 // 0: any free port
    unsigned jobs = 1;               // ngspice processes at once; the number of cores by default
};

// The options of `serve`'s own arguments (--host ADDR, --port N, --jobs N), or the failure naming
// the option that is wrong: "--port must be a whole number from 0 to 65535".
Result<ServeOptions> parseServeArguments(const std::vector<std::string>& arguments);

}  // namespace astable
