#include "serve/http_message.h"

#include "common/json_writer.h"

namespace astable {

const HttpFields& securityHeaders() {
    static const HttpFields headers = {
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
         "connect-src 'self'; form-action 'none'; frame-ancestors 'none'; base-uri 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    };
    return headers;
}

HttpResponse errorResponse(int status, const std::string& message) {
    std::string body;
    JsonWriter(body, spacedJson).openObject().member("error", message).closeDocument();
    return {status, "application/json", body + "\n", {}};
}

}  // namespace astable
