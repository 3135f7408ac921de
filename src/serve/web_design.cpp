#include "serve/web_design.h"

#include <algorithm>
#include <thread>

#include "common/json_writer.h"
#include "design/design_output.h"
#include "design/design_spread.h"
#include "design/part_choice.h"
#include "design/solve/solve_output.h"
#include "design/solve/solve_plan.h"

namespace astable {
namespace {

// The page's own members of the query, beside the batch line's.
Result<> takeOwnMember(const std::string& name, const std::string& value,
                       WebDesignRequest& request) {
    if (name == "part") {
        if (request.part) return Failure{"\"part\" is given twice"};
        request.part = value;
    } else if (value == "0" || value == "1") {
        request.spread = value == "1";
    } else {
        return Failure{"\"spread\" must be 0 or 1"};
    }
    return {};
}

// The batch line's object of a query's members: each value as a JSON string, so that the one
// reader of batch lines reads it, names given twice and unknown ones included.
std::string batchLineOf(const HttpFields& members) {
    std::string line;
    JsonWriter json(line, compactJson);
    json.openObject();
    for (const auto& [name, value] : members) json.member(name, value);
    json.closeObject();
    return line;
}

HttpResponse capacitorToleranceRefused() {
    return refusedResponse("capacitorTolerance",
                           "\"capacitorTolerance\" must be a number of percent from 0 to 50");
}

}  // namespace

Result<WebDesignRequest> webDesignRequestOf(const HttpRequest& request) {
    WebDesignRequest web;
    HttpFields lineMembers;
    for (const auto& [name, value] : request.query) {
        if (name == "part" || name == "spread") {
            const Result<> taken = takeOwnMember(name, value, web);
            if (const Failure* failure = failureOf(taken)) return *failure;
        } else if (request.method == "GET") {
            lineMembers.emplace_back(name, value);
        } else {
            return Failure{"unknown query member " + jsonString(name)};
        }
    }
    const std::string line = request.method == "GET" ? batchLineOf(lineMembers) : request.body;
    auto parsed = parseBatchLine(line);
    if (const Failure* failure = failureOf(parsed)) return *failure;
    web.design = std::get<BatchDesign>(parsed);
    // The site designs; a solve is the batch's and the command line's.
    if (web.design.solve) return Failure{"unknown member \"solve\""};
    if (web.design.capacitorTolerance && !web.spread) {
        return Failure{"\"capacitorTolerance\" needs \"spread\""};
    }
    return web;
}

DesignShop::DesignShop(std::filesystem::path tablesDir, std::filesystem::path partsFile)
    : partsFile_(partsFile), library_(readPartsLibrary(partsFile)), tables_(tablesDir) {}

HttpResponse refusedResponse(const std::string& member, const std::string& message) {
    return {422, "application/json", refusalJson(member, message) + "\n", {}};
}

std::variant<std::optional<ChosenPart>, HttpResponse> DesignShop::partOf(
    const WebDesignRequest& request) {
    if (!request.part) return std::optional<ChosenPart>();
    if (const Failure* failure = failureOf(library_)) return errorResponse(500, failure->message);
    auto chosen = choosePart(std::get<PartsLibrary>(library_), partsFile_, *request.part);
    if (const Failure* failure = failureOf(chosen))
        return refusedResponse("part", failure->message);
    return std::optional<ChosenPart>(std::get<ChosenPart>(chosen));
}

std::variant<DesignReport, HttpResponse> DesignShop::make(const WebDesignRequest& request) {
    auto chosen = partOf(request);
    if (auto* refused = std::get_if<HttpResponse>(&chosen)) return *refused;
    const std::optional<ChosenPart>& part = std::get<std::optional<ChosenPart>>(chosen);
    SpreadSettings settings;
    if (request.design.capacitorTolerance) {
        const std::optional<double> percent =
            capacitorToleranceOf(*request.design.capacitorTolerance);
        if (!percent) return capacitorToleranceRefused();
        settings.capacitorTolerancePercent = *percent;
    }
    std::variant<DesignReport, Refused, TableFault> designed;
    {
        std::lock_guard lock(tablesMutex_);
        designed = designOf(request.design.inputs, part, tables_);
    }
    if (auto* refused = std::get_if<Refused>(&designed)) {
        return refusedResponse(refused->step, refused->refusal.oneLine());
    }
    if (auto* fault = std::get_if<TableFault>(&designed)) {
        return errorResponse(500, tableFaultMessage(*fault));
    }
    DesignReport& report = std::get<DesignReport>(designed);
    if (request.spread) {
        auto spread = spreadOf(report.state, figuresOfDesign(report), settings);
        if (const Failure* failure = failureOf(spread)) {
            return refusedResponse("spread", failure->message);
        }
        report.spread = std::move(std::get<SpreadReport>(spread));
    }
    return report;
}

HttpResponse DesignShop::solve(const WebDesignRequest& request) {
    auto chosen = partOf(request);
    if (auto* refused = std::get_if<HttpResponse>(&chosen)) return *refused;
    const BatchDesign& design = request.design;
    auto asked = solveInputsOf(design);
    if (const Failure* failure = failureOf(asked)) return refusedResponse("duty", failure->message);
    SolveInputs inputs = std::get<SolveInputs>(asked);
    if (design.capacitorTolerance) {
        const std::optional<double> percent = capacitorToleranceOf(*design.capacitorTolerance);
        if (!percent) return capacitorToleranceRefused();
        inputs.capacitorTolerancePercent = *percent;
    }
    const PartsLibrary* library = std::get_if<PartsLibrary>(&library_);
    std::variant<SolvePlan, Refused, TableFault> planned;
    {
        std::lock_guard lock(tablesMutex_);
        planned =
            solvePlanOf(inputs, std::get<std::optional<ChosenPart>>(chosen), library, tables_);
    }
    if (auto* refused = std::get_if<Refused>(&planned)) {
        return refusedResponse(refused->step, refused->refusal.oneLine());
    }
    if (auto* fault = std::get_if<TableFault>(&planned)) {
        return errorResponse(500, tableFaultMessage(*fault));
    }
    SolveSettings settings;
    settings.threads = std::max(1u, std::thread::hardware_concurrency());
    const auto solved =
        solvedResultOf(std::get<SolvePlan>(planned), design.inputs.type, settings, false);
    if (const Failure* failure = failureOf(solved)) {
        return refusedResponse("frequency", failure->message);
    }
    return {200, "application/json", solveJson(std::get<SolveResult>(solved)), {}};
}

}  // namespace astable
