#include "os/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace astable {
namespace {

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(FileDescriptor, ClosesWhenItGoesAndOnlyItsLastOwnerCloses) {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::optional<FileDescriptor> first(std::in_place, fd);
    {
        const FileDescriptor second(std::move(*first));
        first.reset();
        EXPECT_TRUE(isOpen(fd)) << "closed by the value it was moved from";
        EXPECT_EQ(second.fd(), fd);
    }
    EXPECT_FALSE(isOpen(fd));
}

}  // namespace
}  // namespace astable
