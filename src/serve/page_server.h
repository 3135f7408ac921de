#pragma once
// `astable serve`: the served page on HTTP, the thin layer between the HTTP library and
// ServeSite.

#include <iosfwd>
#include <string>
#include <vector>

namespace astable {

// Reads `arguments` (serve's own), listens on the address they give and serves the page until
// SIGINT or SIGTERM, which end every simulation running and return 130 or 143. Prints
// "astable: serving http://ADDR:PORT/" on `err` once it listens, and a warning when the address
// is not a loopback one; 1 with the reason for bad arguments or an address it cannot listen on.
// --help writes serve's help to `out`.
int runServeCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

// The Host headers a server listening on `host` and `port` answers to: "HOST:PORT" (an IPv6
// address in brackets), and for a loopback address also "localhost:PORT".
std::vector<std::string> servedHosts(const std::string& host, int port);

}  // namespace astable
