#pragma once
// A request and a response of the served page as plain values, apart from any HTTP library:
// what the server reads off the wire, and what it writes back.

#include <string>
#include <utility>
#include <vector>

namespace astable {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query, percent-decoded
    HttpFields query;    // the query's names and values, decoded, in their order
    std::string host;    // the Host header, empty when missing
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    HttpFields headers;  // beside Content-Type and the ones every response carries
};

// The headers every response carries: the Content-Security-Policy that allows this origin's own
// scripts, styles and pictures and nothing inline or from elsewhere, no framing, no sniffing of
// types, no referrer.
const HttpFields& securityHeaders();

// A JSON response {"error": message} with `status`.
HttpResponse errorResponse(int status, const std::string& message);

}  // namespace astable
