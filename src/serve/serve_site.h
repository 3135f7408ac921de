#pragma once
// The served page and its API as one function from a request to its response, apart from the
// HTTP library, so that tests call it in-process:
//   GET  /, /page.css, /page.js   the page, compiled into the program
//   GET  /api/parts               the parts library, as `parts --json`
//   POST /api/design              a batch line's object in, `design --json`'s object out
//   POST /api/simulate            the same with its "simulation" (or "simulationError")
//   POST /api/solve               the same object in (its output unused), `solve --json` out
//   GET  /api/netlist, /api/bom, /api/png, /api/json   downloads of the design in the query
// The query of the design requests may add part=NAME and spread=1. A refused value is 422
// {"refused": member, "message": ...}; a malformed request 400 {"error": ...}.

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "os/session_signals.h"
#include "serve/http_message.h"
#include "serve/simulation_gate.h"
#include "serve/web_design.h"

namespace astable {

// The most a request's body may hold.
inline constexpr std::size_t maxBodyBytes = std::size_t{64} << 10;

struct ServeSetup {
    // The Host headers the server answers to ("127.0.0.1:8431"), compared without case; a
    // request naming another host, as a page of another name rebound to this address sends, is
    // refused.
    std::vector<std::string> hosts;
    std::filesystem::path tablesDir;
    std::filesystem::path partsFile;
    unsigned jobs = 1;  // ngspice processes at once
    double simTimeoutSeconds = 30;
};

class ServeSite {
public:
    // `signals` ends the simulations running when an ending signal comes.
    ServeSite(ServeSetup setup, SessionSignals& signals);

    // The response to `request`, with the security headers; safe to call from many threads.
    HttpResponse respond(const HttpRequest& request);

private:
    struct Made {
        DesignType type;
        DesignReport report;
    };
    // The design `request` asks for, made; or the response that says why not.
    std::variant<Made, HttpResponse> made(const HttpRequest& request);
    HttpResponse routed(const HttpRequest& request);
    HttpResponse design(const HttpRequest& request);
    HttpResponse simulate(const HttpRequest& request);
    HttpResponse download(const HttpRequest& request);
    HttpResponse parts() const;

    ServeSetup setup_;
    SessionSignals& signals_;
    DesignShop shop_;
    SimulationGate gate_;
};

}  // namespace astable
