#include "serve/serve_site.h"

#include <algorithm>
#include <cctype>

#include "common/json_writer.h"
#include "design/design_output.h"
#include "design/design_pictures.h"
#include "design/solve/solve_output.h"
#include "os/png_writer.h"
#include "serve/page_assets.h"

namespace astable {
namespace {

constexpr const char* jsonType = "application/json";
constexpr int histogramBins = 40;
constexpr std::size_t mostWaveformPoints = 800;

bool sameWithoutCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The boards of a spread counted in histogramBins bins of equal width from the slowest to the
// fastest, for the page's histogram: {"fromHz", "binHz", "counts"}.
void writeBoards(JsonWriter& json, const SpreadReport& spread) {
    const double from = spread.sortedHz.front();
    const double width = std::max((spread.sortedHz.back() - from) / histogramBins, 1e-9);
    std::vector<long> counts(histogramBins);
    for (double hz : spread.sortedHz) {
        const auto bin = static_cast<std::size_t>((hz - from) / width);
        ++counts[std::min(bin, counts.size() - 1)];
    }
    json.name("boards").openObject().member("fromHz", from).member("binHz", width);
    json.name("counts").openArray();
    for (long count : counts) json.value(count);
    json.closeArray().closeObject();
}

// The simulated waveform, every so many samples for at most mostWaveformPoints:
// {"seconds": [...], "outputVolts": [...], "capacitorVolts": [...]}.
void writeWaveform(JsonWriter& json, const Waveform& waveform) {
    const std::size_t step = waveform.size() / mostWaveformPoints + 1;
    json.name("waveform").openObject();
    for (auto [name, member] : {std::pair{"seconds", &WaveformPoint::seconds},
                                std::pair{"outputVolts", &WaveformPoint::outputVolts},
                                std::pair{"capacitorVolts", &WaveformPoint::capacitorVolts}}) {
        json.name(name).openArray();
        for (std::size_t i = 0; i < waveform.size(); i += step) json.value(waveform[i].*member);
        json.closeArray();
    }
    json.closeObject();
}

// The design's object of `design --json`, then for the page the lines `design` prints ("text"),
// with a spread its boards, with a simulation its waveform, and with a simulation that could not
// be made "simulationError": why.
HttpResponse designResponse(const DesignReport& report, const std::string& simulationError = {}) {
    std::string body;
    JsonWriter json(body, indentedJson);
    json.openObject();
    writeDesignMembers(json, report);
    json.name("text").openArray();
    for (const std::string& line : designText(report)) json.value(line);
    json.closeArray();
    if (report.spread && !report.spread->sortedHz.empty()) writeBoards(json, *report.spread);
    if (report.simulation) writeWaveform(json, report.simulation->waveform);
    if (!simulationError.empty()) json.member("simulationError", simulationError);
    json.closeDocument();
    return {200, jsonType, body + "\n", {}};
}

HttpResponse attachment(std::string contentType, std::string body, const char* fileName) {
    return {200,
            std::move(contentType),
            std::move(body),
            {{"Content-Disposition", std::string("attachment; filename=\"") + fileName + "\""}}};
}

}  // namespace

ServeSite::ServeSite(ServeSetup setup, SessionSignals& signals)
    : setup_(std::move(setup)),
      signals_(signals),
      shop_(setup_.tablesDir, setup_.partsFile),
      gate_(setup_.jobs) {}

HttpResponse ServeSite::respond(const HttpRequest& request) {
    HttpResponse response = routed(request);
    const HttpFields& security = securityHeaders();
    response.headers.insert(response.headers.end(), security.begin(), security.end());
    return response;
}

HttpResponse ServeSite::routed(const HttpRequest& request) {
    if (request.host.empty()) return errorResponse(400, "the request has no Host header");
    const bool ours =
        std::any_of(setup_.hosts.begin(), setup_.hosts.end(),
                    [&](const std::string& host) { return sameWithoutCase(host, request.host); });
    if (!ours) {
        return errorResponse(421, "this server answers to " + setup_.hosts.front() + " only");
    }
    if (request.body.size() > maxBodyBytes) {
        return errorResponse(413, "a request's body may hold at most 64 KiB");
    }
    struct Route {
        std::string_view path;
        std::string_view method;
    };
    static constexpr Route routes[] = {
        {"/api/parts", "GET"},  {"/api/design", "POST"}, {"/api/simulate", "POST"},
        {"/api/solve", "POST"}, {"/api/netlist", "GET"}, {"/api/bom", "GET"},
        {"/api/png", "GET"},    {"/api/json", "GET"},
    };
    std::string_view method;
    for (const PageAsset& asset : pageAssets()) {
        if (asset.path == request.path) method = "GET";
    }
    for (const Route& route : routes) {
        if (route.path == request.path) method = route.method;
    }
    if (method.empty()) return errorResponse(404, "no such page");
    if (request.method != method) {
        HttpResponse refused = errorResponse(405, request.path + " takes " + std::string(method));
        refused.headers.emplace_back("Allow", method);
        return refused;
    }
    if (request.path == "/api/parts") return parts();
    if (request.path == "/api/design") return design(request);
    if (request.path == "/api/simulate") return simulate(request);
    if (request.path == "/api/solve") {
        auto asked = webDesignRequestOf(request);
        if (const Failure* failure = failureOf(asked)) return errorResponse(400, failure->message);
        return shop_.solve(std::get<WebDesignRequest>(asked));
    }
    if (request.path.starts_with("/api/")) return download(request);
    for (const PageAsset& asset : pageAssets()) {
        if (asset.path == request.path) {
            return {200, std::string(asset.contentType), std::string(asset.body), {}};
        }
    }
    return errorResponse(404, "no such page");
}

HttpResponse ServeSite::parts() const {
    if (const Failure* failure = failureOf(shop_.library())) {
        return errorResponse(500, failure->message);
    }
    return {200, jsonType, partsLibraryJson(std::get<PartsLibrary>(shop_.library())), {}};
}

std::variant<ServeSite::Made, HttpResponse> ServeSite::made(const HttpRequest& request) {
    auto asked = webDesignRequestOf(request);
    if (const Failure* failure = failureOf(asked)) return errorResponse(400, failure->message);
    const WebDesignRequest& web = std::get<WebDesignRequest>(asked);
    auto report = shop_.make(web);
    if (auto* refused = std::get_if<HttpResponse>(&report)) return *refused;
    return Made{web.design.inputs.type, std::move(std::get<DesignReport>(report))};
}

HttpResponse ServeSite::design(const HttpRequest& request) {
    auto design = made(request);
    if (auto* refused = std::get_if<HttpResponse>(&design)) return *refused;
    return designResponse(std::get<Made>(design).report);
}

HttpResponse ServeSite::simulate(const HttpRequest& request) {
    auto design = made(request);
    if (auto* refused = std::get_if<HttpResponse>(&design)) return *refused;
    auto& [type, report] = std::get<Made>(design);
    std::optional<SimulationGate::Turn> turn = gate_.enter();
    if (!turn) {
        HttpResponse busy = errorResponse(503, "every simulation place is taken; try again soon");
        busy.headers.emplace_back("Retry-After", "2");
        return busy;
    }
    auto simulated =
        astable::simulate(netlistOf(type, report, true), setup_.simTimeoutSeconds, signals_);
    if (const Failure* failure = failureOf(simulated)) {
        return designResponse(report, failure->message);
    }
    report.simulation = std::move(std::get<Simulation>(simulated));
    return designResponse(report);
}

HttpResponse ServeSite::download(const HttpRequest& request) {
    auto design = made(request);
    if (auto* refused = std::get_if<HttpResponse>(&design)) return *refused;
    const auto& [type, report] = std::get<Made>(design);
    if (request.path == "/api/netlist") {
        const Result<std::string> netlist = spiceNetlist(netlistOf(type, report, false));
        if (const Failure* failure = failureOf(netlist)) {
            return refusedResponse("part", failure->message);
        }
        return attachment("text/plain; charset=utf-8", std::get<std::string>(netlist),
                          "astable.cir");
    }
    if (request.path == "/api/bom") {
        const double capacitorTolerance = report.spread
                                              ? report.spread->settings.capacitorTolerancePercent
                                              : SpreadSettings{}.capacitorTolerancePercent;
        const DesignState& state = report.state;
        return attachment("text/csv; charset=utf-8",
                          billOfMaterials(standardValuesOf(state), state.tolerancePercent,
                                          resistorSeriesOf(state.tolerancePercent),
                                          capacitorTolerance, state.amplifierPart),
                          "astable-bom.csv");
    }
    if (request.path == "/api/png") {
        const std::vector<std::uint8_t> png =
            encodePng(resultScreenOf(report.state, report.asBuilt));
        if (png.empty()) return errorResponse(500, "the picture could not be made");
        return attachment("image/png", std::string(png.begin(), png.end()), "astable.png");
    }
    return attachment(jsonType, designJson(report), "astable.json");
}

}  // namespace astable
