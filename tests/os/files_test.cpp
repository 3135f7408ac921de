#include "os/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "os/child_process.h"
#include "support/in_child.h"
#include "support/table_files.h"

namespace astable {
namespace {
namespace fs = std::filesystem;

TemporaryFolder scratch() { return std::get<TemporaryFolder>(TemporaryFolder::make()); }

// The names in `folder`, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

template <class T>
std::string messageOf(const Result<T>& result) {
    const Failure* failure = std::get_if<Failure>(&result);
    return failure ? failure->message : "";
}

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNoTemporary) {
    const TemporaryFolder folder = scratch();
    const fs::path target = folder.path() / "design.txt";
    ASSERT_EQ(messageOf(writeFileAtomically(target, "old")), "");
    ASSERT_EQ(messageOf(writeFileAtomically(target, std::string(100000, 'n'))), "");
    EXPECT_EQ(testing::fileText(target), std::string(100000, 'n'));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"design.txt"});
}

TEST(WriteFileOrKeep, KeepsTheBytesForStandardOutputOnlyForADash) {
    const TemporaryFolder folder = scratch();
    std::string standardOutput = "before\n";
    ASSERT_EQ(messageOf(writeFileOrKeep("-", "kept\n", standardOutput)), "");
    const fs::path target = folder.path() / "netlist.cir";
    ASSERT_EQ(messageOf(writeFileOrKeep(target.string(), "written\n", standardOutput)), "");
    EXPECT_EQ(standardOutput, "before\nkept\n");
    EXPECT_EQ(testing::fileText(target), "written\n");
    const std::string missing = (folder.path() / "none" / "x.cir").string();
    EXPECT_NE(messageOf(writeFileOrKeep(missing, "lost", standardOutput)).find(missing),
              std::string::npos);
    EXPECT_EQ(standardOutput, "before\nkept\n");
}

// Each case runs in a child process without root's rights (root writes into read-only folders)
// and with its file-size limit, against a folder holding old.txt, an empty folder dir and a
// read-only folder locked; none of them may change.
TEST(WriteFileAtomically, RefusesWithThePathAndTheReasonAndLeavesTheOldFileWhole) {
    struct Case {
        const char* target;
        rlim_t fileSizeLimit;
        const char* reason;
    };
    const Case cases[] = {
        {"missing/x.txt", RLIM_INFINITY, "No such file or directory"},
        {"dir", RLIM_INFINITY, "Is a directory"},
        {"old.txt/x.txt", RLIM_INFINITY, "Not a directory"},
        {"locked/x.txt", RLIM_INFINITY, "Permission denied"},
        {"old.txt", 4096, "File too large"},  // a full disk fails the same write
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const TemporaryFolder folder = scratch();
        const fs::path root = folder.path();
        ASSERT_EQ(messageOf(writeFileAtomically(root / "old.txt", "old")), "");
        fs::create_directory(root / "dir");
        fs::create_directory(root / "locked");
        chmod((root / "locked").c_str(), 0555);
        chmod(root.c_str(), 0777);
        const fs::path target = root / c.target;

        const std::string message = testing::inChild([&] {
            const rlimit limit{c.fileSizeLimit, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed");
            if (!testing::dropRoot()) return std::string("cannot give up root");
            return messageOf(writeFileAtomically(target, std::string(65536, 'n')));
        });

        EXPECT_EQ(message, "cannot write " + target.string() + ": " + c.reason);
        EXPECT_EQ(namesIn(root), (std::vector<std::string>{"dir", "locked", "old.txt"}));
        EXPECT_EQ(testing::fileText(root / "old.txt"), "old");
        EXPECT_TRUE(fs::is_empty(root / "dir") && fs::is_empty(root / "locked"));
    }
}

TEST(WriteFileAtomically, FollowsLinksAndKeepsTheModeOfTheFileItReplaces) {
    const TemporaryFolder folder = scratch();
    const fs::path root = folder.path();
    ASSERT_EQ(messageOf(writeFileAtomically(root / "private.txt", "old")), "");
    chmod((root / "private.txt").c_str(), 0600);
    fs::create_directory(root / "dir");
    fs::create_symlink("../private.txt", root / "dir" / "link");
    fs::create_symlink("dir/link", root / "link-to-link");
    fs::create_symlink("made.txt", root / "dangling");
    struct Case {
        const char* target;
        const char* written;  // the file that gets the bytes
    };
    const Case cases[] = {
        {"private.txt", "private.txt"},
        {"link-to-link", "private.txt"},
        {"dangling", "made.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_EQ(messageOf(writeFileAtomically(root / c.target, c.target)), "");
        EXPECT_EQ(testing::fileText(root / c.written), c.target);
    }
    EXPECT_EQ(fs::status(root / "private.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(root / "dir" / "link") && fs::is_symlink(root / "link-to-link") &&
                fs::is_symlink(root / "dangling"));
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"dangling", "dir", "link-to-link",
                                                       "made.txt", "private.txt"}));
}

// Each target is reached from the folder, so that a write that replaced it would replace a name
// there, never /dev/null itself.
TEST(WriteFileAtomically, WritesADeviceAFifoAndAnOpenFileInPlace) {
    const TemporaryFolder folder = scratch();
    const fs::path root = folder.path();
    ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
    const int fifo = open((root / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int pipeEnds[2];  // read without waiting, so that a write that went elsewhere fails the test
    ASSERT_EQ(pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC), 0);
    // As /dev/stdout names standard output through /proc/self/fd/1.
    fs::create_symlink("/proc/self/fd/" + std::to_string(pipeEnds[1]), root / "stdout");
    fs::create_symlink("/dev/null", root / "null");
    struct Case {
        const char* target;
        int readFrom;  // -1 when what is written goes nowhere
    };
    for (const Case& c : {Case{"fifo", fifo}, Case{"stdout", pipeEnds[0]}, Case{"null", -1}}) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(messageOf(writeFileAtomically(root / c.target, c.target)), "");
        if (c.readFrom >= 0) {
            char got[16] = {};
            EXPECT_EQ(read(c.readFrom, got, sizeof got), ssize_t(std::strlen(c.target)));
            EXPECT_STREQ(got, c.target);
        }
    }
    EXPECT_EQ(fs::status(root / "fifo").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(root / "stdout") && fs::is_symlink(root / "null"));
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"fifo", "null", "stdout"}));
    for (int fd : {fifo, pipeEnds[0], pipeEnds[1]}) close(fd);
}

TEST(WriteNumberedFile, TakesTheNumbersOtherWritersLeftFree) {
    const TemporaryFolder folder = scratch();
    for (const char* taken : {"0001.png", "0003.png"}) {
        ASSERT_EQ(messageOf(writeFileAtomically(folder.path() / taken, "other")), "");
    }
    for (const char* expected : {"0002.png", "0004.png"}) {
        const Result<fs::path> written = writeNumberedFile(folder.path(), ".png", expected);
        ASSERT_EQ(messageOf(written), "");
        EXPECT_EQ(std::get<fs::path>(written), folder.path() / expected);
        EXPECT_EQ(testing::fileText(folder.path() / expected), expected);
    }
    EXPECT_EQ(messageOf(writeNumberedFile(folder.path() / "missing", ".png", "x")),
              "cannot write " + (folder.path() / "missing" / "0001.png").string() +
                  ": No such file or directory");
}

TEST(WriteNumberedFile, GivesParallelProcessesFilesOfTheirOwn) {
    constexpr int processes = 16;
    constexpr int filesEach = 4;
    const TemporaryFolder folder = scratch();
    // What process p writes as its file f: 50 000 bytes of one letter, none shared.
    auto bytesOf = [](int p, int f) { return std::string(50000, char('0' + p * filesEach + f)); };
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int f = 0; f < filesEach; ++f) {
                if (std::holds_alternative<Failure>(
                        writeNumberedFile(folder.path(), ".png", bytesOf(p, f)))) {
                    _exit(1);
                }
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::set<std::string> expected, found;
    for (int p = 0; p < processes; ++p) {
        for (int f = 0; f < filesEach; ++f) expected.insert(bytesOf(p, f));
    }
    std::vector<std::string> names;
    for (int number = 1; number <= processes * filesEach; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", number);
        names.push_back(name);
        found.insert(testing::fileText(folder.path() / name));
    }
    EXPECT_EQ(namesIn(folder.path()), names);
    EXPECT_EQ(found, expected);
}

TEST(MakeFolder, MakesTheLastFolderOnly) {
    const TemporaryFolder folder = scratch();
    const std::string root = folder.path().string();
    ASSERT_EQ(messageOf(writeFileAtomically(folder.path() / "file.txt", "")), "");
    struct Case {
        std::string path;
        std::string message;  // empty when the folder is made or already there
    };
    const Case cases[] = {
        {root + "/new", ""},
        {root + "/new", ""},
        {root + "/slash/", ""},
        {root + "/a/b/c",
         "cannot make the folder " + root + "/a/b/c: " + root + "/a/b does not exist"},
        {root + "/file.txt", "cannot make the folder " + root + "/file.txt: File exists"},
        {root + "/file.txt/x", "cannot make the folder " + root + "/file.txt/x: Not a directory"},
        {"", "cannot make a folder with an empty name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageOf(makeFolder(c.path)), c.message) << c.path;
        if (c.message.empty()) {
            EXPECT_TRUE(fs::is_directory(c.path)) << c.path;
        }
    }
}

}  // namespace
}  // namespace astable
