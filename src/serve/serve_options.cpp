#include "serve/serve_options.h"

namespace astable {

void declareServeOptions(OptionTable& table, ServeOptions& options) {
    table.value("--host", "ADDR", "listen on ADDR (no authentication: keep it on loopback)",
                [&options](const std::string& text) -> Result<> {
                    if (text.empty()) return Failure{"--host needs an address, not an empty one"};
                    options.host = text;
                    return {};
                });
    table.count("--port", "listen on port N, 0 for any free one (8431 unless given)", 0, 65535,
                options.port);
    declareJobs(table, "ngspice processes at once (the number of cores unless given)",
                options.jobs);
}

}  // namespace astable
