#include "terminal/terminal_query.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "os/write_bytes.h"

namespace astable {
namespace {

constexpr std::string_view kittyStart = "\x1b_G";
constexpr std::string_view stringEnd = "\x1b\\";
constexpr std::string_view attributesStart = "\x1b[?";

// True for a kitty answer "i=31;OK" to the query.
bool kittyAnswersOk(std::string_view body) {
    std::size_t separator = body.find(';');
    return separator != std::string_view::npos &&
           body.substr(0, separator).find("i=31") != std::string_view::npos &&
           body.substr(separator + 1) == "OK";
}

// True when the attributes of a DA1 answer ("62;4;22") include `wanted`.
bool hasAttribute(std::string_view attributes, std::string_view wanted) {
    for (std::size_t at = 0; at <= attributes.size();) {
        std::size_t end = std::min(attributes.find(';', at), attributes.size());
        if (attributes.substr(at, end - at) == wanted) return true;
        at = end + 1;
    }
    return false;
}

// Asks the terminal with its echo and line editing off, so that its answer is neither shown nor
// held back until a line end, and gives its modes back.
bool showsSixel() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) return false;
    const QueryReply reply =
        askForPixels(STDIN_FILENO, STDOUT_FILENO, std::chrono::milliseconds(200));
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return reply.protocol == PixelProtocol::sixel;
}

}  // namespace

QueryReply readQueryReply(std::string_view bytes) {
    QueryReply reply;
    bool kitty = false;
    bool sixel = false;
    for (std::size_t at = 0; at < bytes.size();) {
        std::string_view rest = bytes.substr(at);
        if (rest.starts_with(kittyStart)) {
            std::size_t end = rest.find(stringEnd);
            if (end == std::string_view::npos) break;  // the rest is still coming
            std::string_view body = rest.substr(kittyStart.size(), end - kittyStart.size());
            kitty = kitty || kittyAnswersOk(body);
            at += end + stringEnd.size();
            continue;
        }
        if (rest.starts_with(attributesStart)) {
            std::size_t end = rest.find_first_not_of("0123456789;", attributesStart.size());
            if (end == std::string_view::npos) break;
            if (rest[end] == 'c') {
                std::size_t length = end - attributesStart.size();
                sixel = hasAttribute(rest.substr(attributesStart.size(), length), "4");
                reply.complete = true;
                at += end + 1;
                continue;
            }
        }
        reply.keys += bytes[at++];
    }
    if (reply.complete && kitty) reply.protocol = PixelProtocol::kitty;
    if (reply.complete && !kitty && sixel) reply.protocol = PixelProtocol::sixel;
    return reply;
}

QueryReply askForPixels(int inFd, int outFd, std::chrono::milliseconds timeout) {
    using std::chrono::steady_clock;
    if (writeBytes(outFd, pixelQuery) != 0) return {};
    const auto deadline = steady_clock::now() + timeout;
    std::string bytes;
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) break;
        pollfd input{inFd, POLLIN, 0};
        int ready = poll(&input, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        ssize_t got = read(inFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        QueryReply reply = readQueryReply(bytes);
        if (reply.complete) return reply;
    }
    return readQueryReply(bytes);
}

StandardTerminal askStandardTerminal() {
    StandardTerminal terminal;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
        terminal.columns = size.ws_col;
        terminal.rows = size.ws_row;
    }
    terminal.showsSixel = showsSixel();
    return terminal;
}

}  // namespace astable
