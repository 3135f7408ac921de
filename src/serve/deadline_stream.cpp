#include "serve/deadline_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace astable {
namespace {

// The address and port of `address` as text.
void ipAndPort(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    } else {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    }
    ip = text;
}

}  // namespace

DeadlineStream::DeadlineStream(int socket, Clock::duration readLimit, Clock::duration writeLimit)
    : socket_(socket), readLimit_(readLimit), writeLimit_(writeLimit), deadline_(Clock::now()) {}

void DeadlineStream::startRequest(Clock::duration requestLimit) {
    deadline_ = Clock::now() + requestLimit;
}

bool DeadlineStream::ready(short events, Clock::duration limit) const {
    const Clock::time_point end =
        events == POLLIN ? std::min(Clock::now() + limit, deadline_) : Clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) return false;
        pollfd watched{socket_, events, 0};
        const int polled = poll(&watched, 1, static_cast<int>(left.count()));
        if (polled > 0) return true;
        if (polled == 0 || errno != EINTR) return false;
    }
}

bool DeadlineStream::is_readable() const { return ready(POLLIN, readLimit_); }

bool DeadlineStream::is_writable() const { return ready(POLLOUT, writeLimit_); }

ssize_t DeadlineStream::read(char* ptr, size_t size) {
    if (!is_readable()) return -1;
    ssize_t got;
    do {
        got = recv(socket_, ptr, size, 0);
    } while (got < 0 && errno == EINTR);
    return got;
}

ssize_t DeadlineStream::write(const char* ptr, size_t size) {
    if (!is_writable()) return -1;
    ssize_t sent;
    do {
        sent = send(socket_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        ipAndPort(address, ip, port);
    }
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        ipAndPort(address, ip, port);
    }
}

}  // namespace astable
