#include "serve/page_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

#include "design/tables_dir.h"
#include "os/report.h"
#include "os/session_signals.h"
#include "serve/deadline_stream.h"
#include "serve/serve_options.h"
#include "serve/serve_site.h"

namespace astable {
namespace {

using namespace std::chrono_literals;

// The time a request may take to arrive whole; a client still sending then is dropped.
constexpr auto requestLimit = 8s;
// Each read or write that waits this long fails; an idle connection is closed after it.
constexpr auto readLimit = 5s;
constexpr auto writeLimit = 5s;
constexpr auto idleLimit = 5s;
constexpr std::size_t requestsPerConnection = 1000;

bool isLoopback(const std::string& host) {
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return host == "::1" || host == "localhost";
}

// httplib's server with each connection read through a DeadlineStream.
class PageServer : public httplib::Server {
private:
    bool process_and_close_socket(int socket) override {
        DeadlineStream stream(socket, readLimit, writeLimit);
        bool closed = false;
        for (std::size_t left = requestsPerConnection; left > 0 && !closed; --left) {
            if (!requestComes(socket)) break;
            stream.startRequest(requestLimit);
            if (!process_request(stream, left == 1, closed, nullptr)) break;
        }
        shutdown(socket, SHUT_RDWR);
        close(socket);
        return true;
    }

    // Waits for the first byte of the next request for at most idleLimit, or until the server
    // stops.
    bool requestComes(int socket) const {
        const auto end = std::chrono::steady_clock::now() + idleLimit;
        while (is_running() && std::chrono::steady_clock::now() < end) {
            pollfd watched{socket, POLLIN, 0};
            const int polled = poll(&watched, 1, 100);
            if (polled > 0) return true;
            if (polled < 0 && errno != EINTR) return false;
        }
        return false;
    }
};

HttpRequest requestOf(const httplib::Request& request) {
    HttpRequest plain{
        request.method, request.path, {}, request.get_header_value("Host"), request.body};
    // The query of the target alone: the library also puts the members of a form's body among
    // its params.
    const std::size_t start = request.target.find('?');
    httplib::Params query;
    if (start != std::string::npos)
        httplib::detail::parse_query_text(request.target.substr(start + 1), query);
    for (const auto& [name, value] : query) plain.query.emplace_back(name, value);
    return plain;
}

void answer(ServeSite& site, const httplib::Request& request, httplib::Response& response) {
    const HttpResponse answered = site.respond(requestOf(request));
    response.status = answered.status;
    for (const auto& [name, value] : answered.headers) response.set_header(name, value);
    response.set_content(answered.body, answered.contentType);
}

// Every method reaches the site, which refuses what it does not serve.
void routeEverything(PageServer& server, ServeSite& site) {
    auto handler = [&site](const httplib::Request& request, httplib::Response& response) {
        answer(site, request, response);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
    // What the library refuses itself (a body above the limit, a line it cannot read) gets the
    // same JSON form and headers as the site's own refusals.
    using Handled = httplib::Server::HandlerWithResponse;
    server.set_error_handler(Handled([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const HttpResponse refused = errorResponse(
            response.status, response.status == 413 ? "a request's body may hold at most 64 KiB"
                                                    : "the request cannot be read");
        for (const auto& [name, value] : securityHeaders()) response.set_header(name, value);
        response.set_content(refused.body, refused.contentType);
        return httplib::Server::HandlerResponse::Handled;
    }));
}

// Stops `server` once an ending signal comes, or once `done` is set.
void stopOnSignal(PageServer& server, SessionSignals& signals, const std::atomic<bool>& done) {
    while (!done && signals.endingStatus() == 0) {
        pollfd watched{signals.wakeFd(), POLLIN, 0};
        poll(&watched, 1, 200);
        signals.drainWake();
    }
    // A server stops only once it runs: a signal that comes between the bind and the start of
    // listening would otherwise be lost, and the server would listen on for ever.
    while (!done && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server.stop();
}

}  // namespace

std::vector<std::string> servedHosts(const std::string& host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    const bool v6 = host.find(':') != std::string::npos;
    std::vector<std::string> hosts = {(v6 ? "[" + host + "]" : host) + suffix};
    if (isLoopback(host) && host != "localhost") hosts.push_back("localhost" + suffix);
    return hosts;
}

int runServeCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    ServeOptions options;
    OptionTable table("serve", serveSummary);
    declareServeOptions(table, options);
    const Result<bool> read = table.read(arguments, out);
    if (const Failure* failure = failureOf(read)) return reportFailure(*failure, err);
    if (!std::get<bool>(read)) return 0;  // the help was asked for
    auto tables = findTablesDir(std::nullopt);
    if (const Failure* failure = failureOf(tables)) return reportFailure(*failure, err);

    SessionSignals signals;
    PageServer server;
    const unsigned threads = 64 + 5 * options.jobs;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_payload_max_length(maxBodyBytes);
    server.set_keep_alive_max_count(requestsPerConnection);
    // The headers and the body go out in two writes: without this the second waits for the
    // client's delayed acknowledgement of the first, some 40 ms.
    server.set_tcp_nodelay(true);
    const int port = options.port == 0
                         ? server.bind_to_any_port(options.host)
                         : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port < 0) {
        return reportFailure(
            {"cannot listen on " + options.host + " port " + std::to_string(options.port)}, err);
    }
    const std::vector<std::string> hosts = servedHosts(options.host, port);
    ServeSite site({hosts, std::get<std::filesystem::path>(tables), findPartsFile(std::nullopt),
                    options.jobs, 30},
                   signals);
    routeEverything(server, site);
    if (!isLoopback(options.host)) {
        reportWarning(
            "the page has no authentication: whoever reaches " + hosts.front() + " can use it",
            err);
    }
    err << "astable: serving http://" << hosts.front() << "/" << std::endl;
    std::atomic<bool> done = false;
    std::thread stopper([&] { stopOnSignal(server, signals, done); });
    server.listen_after_bind();
    done = true;
    stopper.join();
    if (const int status = signals.endingStatus()) return status;
    signals.raiseFatal();
    return 0;
}

}  // namespace astable
