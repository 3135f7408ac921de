#pragma once
// The design a request of the served page asks for, and its making: a batch line's object, from
// a POST's body or from the query of a GET (its members by the same names), with the page's own
// `part` and `spread` in the query.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "circuit/parts_library.h"
#include "design/batch_line.h"
#include "design/design_pipeline.h"
#include "design/part_choice.h"
#include "serve/http_message.h"

namespace astable {

struct WebDesignRequest {
    BatchDesign design;
    std::optional<std::string> part;  // a name of the parts library
    bool spread = false;
};

// The request of `request`: from its body when it is a POST, else from its query. Each value
// that reads as an engineering number ("1k", "4k7", "15V") stands for that number; another text
// is read as the dialogue reads it. A malformed
// one is a failure saying what is wrong, as a batch line's error says it, or naming the query
// member ("\"spread\" must be 0 or 1").
Result<WebDesignRequest> webDesignRequestOf(const HttpRequest& request);

// What designs are made with: the tables, read once and shared by every request, and the parts
// library.
class DesignShop {
public:
    DesignShop(std::filesystem::path tablesDir, std::filesystem::path partsFile);

    // The parts library, or why it cannot be read.
    const Result<PartsLibrary>& library() const { return library_; }

    // The design of `request`, computed, rounded and, when asked, spread; otherwise the
    // response that says why not: 422 with the refused member and its message
    // {"refused": ..., "message": ...}, or 500 for tables the server cannot use.
    std::variant<DesignReport, HttpResponse> make(const WebDesignRequest& request);

    // The stock values that hit the frequency of `request` (its output is not used), as
    // `solve --json` gives them; or the response that says why not, as make's.
    HttpResponse solve(const WebDesignRequest& request);

private:
    // The part `request` names, none for the design's own choice, or the response refusing it.
    std::variant<std::optional<ChosenPart>, HttpResponse> partOf(const WebDesignRequest& request);

    std::filesystem::path partsFile_;
    Result<PartsLibrary> library_;
    std::mutex tablesMutex_;
    TableCache tables_;
};

// The 422 response of a refused value: {"refused": member, "message": message}.
HttpResponse refusedResponse(const std::string& member, const std::string& message);

}  // namespace astable
