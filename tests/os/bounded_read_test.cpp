#include "os/bounded_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/table_files.h"

namespace astable {
namespace {
namespace fs = std::filesystem;

using testing::TemporaryDirectory;

// A file of a test's folder, read with `limit`, and what the read gives.
struct ReadCase {
    const char* name;
    std::size_t limit;
    std::string read;
};

// What readBoundedFile gave, as one line: the bytes, "none", or the failure's message.
std::string readAs(const fs::path& path, std::size_t limit) {
    const auto read = readBoundedFile(path, limit);
    if (const auto* failure = std::get_if<Failure>(&read)) return failure->message;
    const auto& bytes = std::get<std::optional<std::string>>(read);
    return bytes ? *bytes : "none";
}

TEST(BoundedRead, ReadsOnlyARegularFileWithinTheLimitAndNeverWaits) {
    TemporaryDirectory folder;
    const fs::path ten = folder.write("ten", "0123456789");
    fs::create_symlink("/dev/zero", folder.path() / "zero");
    fs::create_symlink(ten, folder.path() / "link");
    ASSERT_EQ(mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(folder.path() / "folder");
    const auto cannot = [&](const char* name, const std::string& reason) {
        return "cannot read " + (folder.path() / name).string() + ": " + reason;
    };
    const ReadCase cases[] = {
        {"ten", 10, "0123456789"},
        {"ten", 9, cannot("ten", "it holds more than 9 bytes")},
        {"missing", 10, "none"},
        {"zero", 10, cannot("zero", "it is a symbolic link")},
        {"link", 10, cannot("link", "it is a symbolic link")},
        {"fifo", 10, cannot("fifo", "it is not a regular file")},
        {"folder", 10, cannot("folder", "it is not a regular file")},
    };
    for (const auto& c : cases) EXPECT_EQ(readAs(folder.path() / c.name, c.limit), c.read);
}

// What readWholeFile gave, as one line: the bytes, or the step that failed and its error.
std::string wholeAs(const fs::path& path, std::size_t limit) {
    const auto read = readWholeFile(path, limit);
    if (const auto* bytes = std::get_if<std::string>(&read)) return *bytes;
    const ReadFault& fault = std::get<ReadFault>(read);
    return "step " + std::to_string(static_cast<int>(fault.step)) + ", error " +
           std::to_string(fault.error);
}

TEST(BoundedRead, AWholeFileFollowsALinkAndNamesTheStepThatFailed) {
    TemporaryDirectory folder;
    const fs::path ten = folder.write("ten", "0123456789");
    fs::create_symlink(ten, folder.path() / "link");
    ASSERT_EQ(mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(folder.path() / "folder");
    const auto fault = [](ReadFault::Step step, int error) {
        return "step " + std::to_string(static_cast<int>(step)) + ", error " +
               std::to_string(error);
    };
    const ReadCase cases[] = {
        {"ten", 10, "0123456789"},
        {"link", 10, "0123456789"},
        {"ten", 9, fault(ReadFault::Step::tooLarge, 0)},
        {"missing", 10, fault(ReadFault::Step::open, ENOENT)},
        {"fifo", 10, fault(ReadFault::Step::notRegularFile, 0)},
        {"folder", 10, fault(ReadFault::Step::notRegularFile, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(wholeAs(folder.path() / c.name, c.limit), c.read);
}

TEST(BoundedRead, ATailIsTheLastBytesOfARegularFileOnly) {
    TemporaryDirectory folder;
    const fs::path ten = folder.write("ten", "0123456789");
    fs::create_symlink(ten, folder.path() / "link");
    EXPECT_EQ(readFileTail(ten, 4), "6789");
    EXPECT_EQ(readFileTail(ten, 20), "0123456789");
    EXPECT_EQ(readFileTail(folder.path() / "link", 4), "");
    EXPECT_EQ(readFileTail(folder.path() / "missing", 4), "");
}

}  // namespace
}  // namespace astable
