// astable-serve: the designer as a page in a browser. `astable serve` runs it with serve's own
// arguments, so that the HTTP library and what it links (OpenSSL, Brotli) are loaded only by a
// run that serves: their start-up would otherwise be most of every `design` run's.

#include <iostream>
#include <string>
#include <vector>

#include "os/report.h"
#include "serve/page_server.h"

int main(int argc, char** argv) {
    using namespace astable;
    return runReportingExceptions([&] {
        return runServeCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                               std::cerr);
    });
}
