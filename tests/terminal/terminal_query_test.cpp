// The query for pictures: what the terminal's answer means, and waiting for it a bounded time.

#include "terminal/terminal_query.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace astable {
namespace {

TEST(QueryReply, TellsTheProtocolOnceTheAttributesCame) {
    struct Case {
        const char* bytes;
        bool complete;
        PixelProtocol protocol;
        const char* keys;
    };
    const Case cases[] = {
        {"", false, PixelProtocol::none, ""},
        {"\x1b[?1;2c", true, PixelProtocol::none, ""},
        {"\x1b[?62;4;22c", true, PixelProtocol::sixel, ""},
        {"\x1b[?4c", true, PixelProtocol::sixel, ""},
        {"\x1b[?62;14;22c", true, PixelProtocol::none, ""},
        {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, PixelProtocol::kitty, ""},
        {"\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c", true, PixelProtocol::kitty, ""},
        {"\x1b_Gi=31;ENOENT:no such file\x1b\\\x1b[?62;4c", true, PixelProtocol::sixel, ""},
        {"\x1b_Gi=31;OK\x1b\\", false, PixelProtocol::none, ""},
        {"\x1b[?62;4", false, PixelProtocol::none, ""},
        {"x\x1b[?1;2cy", true, PixelProtocol::none, "xy"},
        {"1\r", false, PixelProtocol::none, "1\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        QueryReply reply = readQueryReply(c.bytes);
        EXPECT_EQ(reply.complete, c.complete);
        EXPECT_EQ(reply.protocol, c.protocol);
        EXPECT_EQ(reply.keys, c.keys);
    }
}

// A pipe in each direction, as a terminal's two sides.
struct Pipes {
    Pipes() {
        if (pipe(toTerminal) != 0 || pipe(fromTerminal) != 0) throw std::runtime_error("pipe");
    }
    ~Pipes() {
        for (int fd : {toTerminal[0], toTerminal[1], fromTerminal[0], fromTerminal[1]}) {
            if (fd >= 0) close(fd);
        }
    }
    std::string asked() const {
        char buffer[256];
        ssize_t got = read(toTerminal[0], buffer, sizeof buffer);
        return std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    }
    int toTerminal[2];
    int fromTerminal[2];
};

TEST(AskForPixels, GivesNoneWhenTheTerminalDoesNotAnswer) {
    Pipes pipes;
    QueryReply reply =
        askForPixels(pipes.fromTerminal[0], pipes.toTerminal[1], std::chrono::milliseconds(50));
    EXPECT_EQ(pipes.asked(), pixelQuery);
    EXPECT_FALSE(reply.complete);
    EXPECT_EQ(reply.protocol, PixelProtocol::none);
}

TEST(AskForPixels, ReadsTheAnswerAndGivesBackTheKeysAroundIt) {
    Pipes pipes;
    const std::string answer = "a\x1b[?62;4;22cb";
    ASSERT_EQ(write(pipes.fromTerminal[1], answer.data(), answer.size()),
              static_cast<ssize_t>(answer.size()));
    QueryReply reply =
        askForPixels(pipes.fromTerminal[0], pipes.toTerminal[1], std::chrono::seconds(10));
    EXPECT_EQ(reply.protocol, PixelProtocol::sixel);
    EXPECT_EQ(reply.keys, "ab");
}

TEST(AskForPixels, GivesNoneAtTheEndOfTheInput) {
    Pipes pipes;
    close(pipes.fromTerminal[1]);
    pipes.fromTerminal[1] = -1;
    QueryReply reply =
        askForPixels(pipes.fromTerminal[0], pipes.toTerminal[1], std::chrono::seconds(10));
    EXPECT_FALSE(reply.complete);
    EXPECT_EQ(reply.protocol, PixelProtocol::none);
}

}  // namespace
}  // namespace astable
