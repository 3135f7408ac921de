#pragma once
// The options of `astable serve`, a table of their own in the server's program.

#include <string>

#include "options/option_table.h"

namespace astable {

struct ServeOptions {
    std::string host = "127.0.0.1";  // the address to listen on
    int port = 8431;                 // 0: any free port
    unsigned jobs = 1;               // ngspice processes at once; the number of cores by default
};

// The summary of `astable serve` in the help of astable and of serve.
inline constexpr const char* serveSummary = "the designer as a page in a browser";

// Declares --host ADDR, --port N and --jobs N into `table`, read into `options`.
void declareServeOptions(OptionTable& table, ServeOptions& options);

}  // namespace astable
