#include "serve/serve_options.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <thread>

namespace astable {
namespace {

constexpr unsigned mostJobs = 1024;

// The whole number of `text` from `least` to `most`, written as plain digits; none otherwise.
std::optional<unsigned> wholeNumberOf(const std::string& text, unsigned least, unsigned most) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

Result<ServeOptions> parseServeArguments(const std::vector<std::string>& arguments) {
    ServeOptions options;
    options.jobs = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option != "--host" && option != "--port" && option != "--jobs") {
            return Failure{"unknown serve option " + option};
        }
        if (std::find(given.begin(), given.end(), option) != given.end()) {
            return Failure{option + " is given twice"};
        }
        given.push_back(option);
        if (i + 1 == arguments.size() || arguments[i + 1].starts_with("--")) {
            return Failure{option + " needs a value"};
        }
        const std::string& value = arguments[++i];
        if (option == "--host") {
            if (value.empty()) return Failure{"--host needs an address, not an empty one"};
            options.host = value;
        } else if (option == "--port") {
            const std::optional<unsigned> port = wholeNumberOf(value, 0, 65535);
            if (!port) return Failure{"--port must be a whole number from 0 to 65535"};
            options.port = static_cast<int>(*port);
        } else {
            const std::optional<unsigned> jobs = wholeNumberOf(value, 1, mostJobs);
            if (!jobs) return Failure{"--jobs must be a whole number from 1 to 1024"};
            options.jobs = *jobs;
        }
    }
    return options;
}

}  // namespace astable
