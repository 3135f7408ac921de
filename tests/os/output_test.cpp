#include "os/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

namespace astable {
namespace {

std::string messageOf(const Result<>& result) {
    const Failure* failure = std::get_if<Failure>(&result);
    return failure ? failure->message : "";
}

TEST(CheckedOutput, WritesEverythingThroughAPipe) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string received;
    std::thread reader([&] {
        char bytes[65536];
        for (ssize_t got; (got = read(ends[0], bytes, sizeof bytes)) > 0;)
            received.append(bytes, got);
    });
    const std::string line(999, 'x');
    {
        CheckedOutput buffer(ends[1]);
        std::ostream out(&buffer);
        for (int i = 0; i < 1000; ++i) out << line << '\n';
        EXPECT_EQ(messageOf(buffer.finish()), "");
    }
    reader.join();
    close(ends[0]);
    EXPECT_EQ(received.size(), 1000u * 1000u);
    EXPECT_EQ(received.find_first_not_of(line + '\n'), std::string::npos);
}

// Each case gives a descriptor whose writes fail; the first failure is kept, every later write
// fails too, and finish reports it.
TEST(CheckedOutput, FailsFromTheFirstFailedWriteOn) {
    struct Case {
        const char* name;
        int (*open)();
        int error;
    };
    const Case cases[] = {
        {"a full disk", [] { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); }, ENOSPC},
        {"a closed descriptor",
         [] {
             int ends[2];
             if (pipe(ends) != 0) return -1;
             close(ends[0]);
             close(ends[1]);
             return ends[1];
         },
         EBADF},
        {"a pipe without a reader",
         [] {
             int ends[2];
             if (pipe(ends) != 0) return -1;
             close(ends[0]);
             return ends[1];
         },
         EPIPE},
    };
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedOutput buffer(c.open());
        std::ostream out(&buffer);
        out << "design" << std::flush;
        EXPECT_FALSE(out);
        EXPECT_EQ(buffer.error(), c.error);
        out.clear();
        out << "more" << std::flush;
        EXPECT_FALSE(out);
        EXPECT_EQ(messageOf(buffer.finish()),
                  std::string("cannot write the output: ") + std::strerror(c.error));
    }
    std::signal(SIGPIPE, previous);
}

// A descriptor that works again after a failure (a full non-blocking pipe, then emptied) gets
// nothing more: the run stops at the first failed write.
TEST(CheckedOutput, WritesNothingMoreAfterAFailure) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
    CheckedOutput buffer(ends[1]);
    std::ostream out(&buffer);
    out << std::string(1 << 20, 'x') << std::flush;  // more than a pipe holds
    EXPECT_EQ(buffer.error(), EAGAIN);
    char bytes[65536];
    while (read(ends[0], bytes, sizeof bytes) > 0) {
    }
    out.clear();
    out << "more" << std::flush;
    EXPECT_FALSE(out);
    EXPECT_EQ(read(ends[0], bytes, sizeof bytes), -1);
    EXPECT_EQ(messageOf(buffer.finish()),
              std::string("cannot write the output: ") + std::strerror(EAGAIN));
    close(ends[0]);
}

}  // namespace
}  // namespace astable
