// `astable serve` over loopback: the address it prints, the HTTP library's own limits (a body
// above 64 KiB, a client that sends a byte at a time), a wrong Host and a path with "..", its
// options, and the signals that end it.

#include "serve/page_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/binary_run.h"

extern char** environ;

namespace astable {
namespace {

// `astable serve` with `arguments`, running until the object ends (SIGKILL then) or stop().
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& arguments) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> words = {ASTABLE_BINARY, "serve"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, ASTABLE_BINARY, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        err_ = fds[0];
    }
    ~ServerProcess() {
        if (pid_ > 0) stop(SIGKILL);
        close(err_);
    }

    // The lines it wrote on standard error until it prints the address it serves, that one last.
    std::string linesToAddress() {
        std::string text;
        char c;
        while (read(err_, &c, 1) == 1) {
            text += c;
            if (c == '\n' && text.find("astable: serving ") != std::string::npos) break;
        }
        return text;
    }
    // The port of the line "astable: serving http://127.0.0.1:PORT/".
    int port() {
        const std::string lines = linesToAddress();
        const std::size_t colon = lines.rfind(':');
        return colon == std::string::npos ? -1 : std::stoi(lines.substr(colon + 1));
    }
    // Sends `signal` and returns the exit status, or 128 + the signal it died of.
    int stop(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // All it wrote on standard error, once it has ended.
    std::string restOfErr() {
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = read(err_, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
        return text;
    }

private:
    pid_t pid_ = -1;
    int err_ = -1;
};

int connectTo(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return socket;
}

// Sends `request` whole and reads the answer until the server closes the connection.
std::string answerOf(int port, const std::string& request) {
    const int socket = connectTo(port);
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t wrote =
            send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) break;
        sent += static_cast<std::size_t>(wrote);
    }
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = recv(socket, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, got);
    close(socket);
    return answer;
}

std::string requestOf(const std::string& line, const std::string& host,
                      const std::string& body = "") {
    return line + " HTTP/1.1\r\nHost: " + host +
           "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

class PageServerTest : public ::testing::Test {
protected:
    ServerProcess server_{{"--port", "0"}};
    int port_ = server_.port();
    std::string host_ = "127.0.0.1:" + std::to_string(port_);
};

TEST_F(PageServerTest, ADesignOverLoopback) {
    const std::string answer = answerOf(
        port_,
        requestOf("POST /api/design", host_,
                  R"({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15})"));
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
    EXPECT_NE(answer.find("\"r1Standard\": 4750"), std::string::npos);
    EXPECT_NE(answer.find("Content-Security-Policy: default-src 'none';"), std::string::npos);
}

TEST_F(PageServerTest, TheLibrarysOwnRefusalsHaveTheSiteForm) {
    const std::string big =
        answerOf(port_, requestOf("POST /api/design", host_, std::string(1 << 20, 'x')));
    EXPECT_TRUE(big.starts_with("HTTP/1.1 413 ")) << big.substr(0, 200);
    EXPECT_NE(big.find("{\"error\": \"a request's body may hold at most 64 KiB\", \"format\""),
              std::string::npos);
    EXPECT_NE(big.find("Content-Security-Policy: "), std::string::npos);
    const std::string garbage = answerOf(port_, "NONSENSE\r\n\r\n");
    EXPECT_TRUE(garbage.starts_with("HTTP/1.1 400 ")) << garbage;
}

TEST_F(PageServerTest, AWrongHostIsMisdirectedAndAPathWithDotsLeadsNowhere) {
    EXPECT_TRUE(
        answerOf(port_, requestOf("GET /api/parts", "attacker.example:" + std::to_string(port_)))
            .starts_with("HTTP/1.1 421 "));
    for (const char* path :
         {"/../../../../etc/passwd", "/api/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd"}) {
        const std::string answer = answerOf(port_, requestOf(std::string("GET ") + path, host_));
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 404 ") || answer.starts_with("HTTP/1.1 400 "))
            << path << "\n"
            << answer;
        EXPECT_EQ(answer.find("root:"), std::string::npos);
    }
}

TEST_F(PageServerTest, AClientThatSendsAByteAtATimeIsDropped) {
    // A request that would take a minute to arrive: the server closes the connection long
    // before, and then answers others as ever.
    const int socket = connectTo(port_);
    const std::string request = requestOf("GET /api/parts", host_) + std::string(60, ' ');
    std::size_t sent = 0;
    bool dropped = false;
    while (!dropped && sent < request.size()) {
        dropped = send(socket, &request[sent++], 1, MSG_NOSIGNAL) != 1;
        char c;
        dropped = dropped || recv(socket, &c, 1, MSG_DONTWAIT) == 0;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    close(socket);
    EXPECT_TRUE(dropped);
    EXPECT_LT(sent, 15u);
    EXPECT_TRUE(answerOf(port_, requestOf("GET /api/parts", host_)).starts_with("HTTP/1.1 200 "));
}

TEST_F(PageServerTest, SigintEndsItWith130AndSigtermWith143) {
    EXPECT_EQ(server_.stop(SIGINT), 130);
    ServerProcess other({"--port", "0"});
    other.port();
    EXPECT_EQ(other.stop(SIGTERM), 143);
}

TEST(PageServer, AnAddressBeyondLoopbackIsWarnedOf) {
    ServerProcess server({"--host", "0.0.0.0", "--port", "0"});
    const std::string lines = server.linesToAddress();
    EXPECT_NE(lines.find("astable: the page has no authentication: whoever reaches 0.0.0.0:"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("astable: serving http://0.0.0.0:"), std::string::npos);
}

TEST(PageServer, BadOptionsFailWithTheReason) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--port", "65536"},
         "astable: --port needs a whole number from 0 to 65535, not \"65536\"\n"},
        {{"--port=-1"}, "astable: --port needs a whole number from 0 to 65535, not \"-1\"\n"},
        {{"--port", "--jobs"}, "astable: --port needs a value\n"},
        {{"--jobs", "0"}, "astable: --jobs needs a whole number from 1 to 1024, not \"0\"\n"},
        {{"--host", ""}, "astable: --host needs an address, not an empty one\n"},
        {{"--host"}, "astable: --host needs a value\n"},
        {{"--port", "1", "--port", "2"}, "astable: --port is given twice\n"},
        {{"--verbose"}, "astable: unknown serve option --verbose\n"},
        {{"--prot", "80"}, "astable: unknown serve option --prot: did you mean --port?\n"},
        {{"--host", "no.such.host.invalid", "--port", "0"},
         "astable: cannot listen on no.such.host.invalid port 0\n"},
    };
    for (const auto& c : cases) {
        const testing::BinaryRun run = testing::runBinary(testing::with({"serve"}, c.arguments));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.error);
    }
}

TEST(PageServer, HelpNamesEachOptionFromItsTableAndServesNothing) {
    const testing::BinaryRun run = testing::runBinary({"serve", "--help"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("the designer as a page in a browser\n")) << run.out;
    for (const char* option : {"--host ADDR", "--port N", "--jobs N", "--help"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(run.err, "");
}

TEST(PageServer, TheHostsItAnswersTo) {
    EXPECT_EQ(servedHosts("127.0.0.1", 8431),
              (std::vector<std::string>{"127.0.0.1:8431", "localhost:8431"}));
    EXPECT_EQ(servedHosts("::1", 80), (std::vector<std::string>{"[::1]:80", "localhost:80"}));
    EXPECT_EQ(servedHosts("192.168.1.5", 8431), (std::vector<std::string>{"192.168.1.5:8431"}));
    EXPECT_EQ(servedHosts("localhost", 8431), (std::vector<std::string>{"localhost:8431"}));
}

}  // namespace
}  // namespace astable
