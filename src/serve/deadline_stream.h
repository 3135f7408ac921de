#pragma once
// A connection's socket for the HTTP library with a deadline on reading each request: a client
// that sends its request a byte at a time, each within the library's per-read time limit, would
// otherwise hold a thread for as long as it likes.

#include <httplib.h>

#include <chrono>

namespace astable {

class DeadlineStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    DeadlineStream(int socket, Clock::duration readLimit, Clock::duration writeLimit);

    // From now on, reads fail once `requestLimit` has passed: the time a request may take to
    // arrive whole, its headers and its body.
    void startRequest(Clock::duration requestLimit);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return socket_; }

private:
    // Waits until the socket has `events` (POLLIN, POLLOUT) within `limit` and before the
    // deadline when reading.
    bool ready(short events, Clock::duration limit) const;

    int socket_;
    Clock::duration readLimit_;
    Clock::duration writeLimit_;
    Clock::time_point deadline_;
};

}  // namespace astable
