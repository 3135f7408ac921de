
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "os/child_process.h"
#include "os/session_signals.h"
#include "support/in_child.h"
#include "support/table_files.h"
#include "support/tmux.h"
#include "support/tool_run.h"

namespace astable {
namespace {
namespace fs = std::filesystem;

TemporaryFolder scratch() { return std::get<TemporaryFolder>(TemporaryFolder::make()); }

void writeFile(const fs::path& path, const std::string& text, fs::perms perms) {
    std::ofstream(path) << text;
    fs::permissions(path, perms);
}

// The run's outcome in one line: "exit 3", "signal 11", "status 4: ...", "not found: ...".
std::string describe(const std::variant<ChildEnd, ChildFailure>& result) {
    if (const ChildEnd* end = std::get_if<ChildEnd>(&result)) {
        return end->signal != 0 ? "signal " + std::to_string(end->signal)
                                : "exit " + std::to_string(end->exitStatus);
    }
    const ChildFailure& failure = std::get<ChildFailure>(result);
    return (failure.notFound ? "not found, status " : "status ") +
           std::to_string(failure.failure.status) + ": " + failure.failure.message;
}

// Expects the process `pid`, which this process inherits as the subreaper of its children's
// orphans, to end by SIGKILL; waits at most 10 s for it so that a survivor fails the test
// instead of hanging it.
void expectKilled(pid_t pid) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    ASSERT_GE(pidfd, 0) << "no process " << pid;
    pollfd ready{pidfd, POLLIN, 0};
    const bool ended = poll(&ready, 1, 10000) == 1;
    close(pidfd);
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "pid " << pid;
}

// Fake programs in a folder put first on PATH.
class RunChild : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        oldPath_ = std::getenv("PATH");
        setenv("PATH", (fakes_.path().string() + ":" + oldPath_).c_str(), 1);
        const fs::perms executable = fs::perms::owner_read | fs::perms::owner_exec;
        // The hanging fakes, and one that exits at once, leave two grandchildren whose numbers
        // they write down first: one in their process group, one in a session of its own.
        const std::string hang =
            "#!/bin/sh\nsleep 1000 & echo $! > sleep.pid\n"
            "setsid sleep 1000 & echo $! > setsid.pid\n";
        writeFile(fakes_.path() / "hang", hang + "wait\n", executable);
        writeFile(fakes_.path() / "leave", hang + "exit 0\n", executable);
        writeFile(fakes_.path() / "stopper", hang + "kill -TERM $PPID\nwait\n", executable);
        writeFile(fakes_.path() / "crash", "#!/bin/sh\nkill -SEGV $$\n", executable);
        writeFile(fakes_.path() / "print",
                  "#!/bin/sh\npwd\nprintf '<%s>\\n' \"$@\"\necho oops >&2\n"
                  "read line && echo \"read $line\"\nexit 3\n",
                  executable);
    }
    void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

    TemporaryFolder fakes_ = scratch();
    std::string oldPath_;
};

TEST_F(RunChild, EndsEveryWayWithNothingLeftRunning) {
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        double timeLimitSeconds;
        std::string outcome;
    };
    const Case cases[] = {
        {"print", {}, 30, "exit 3"},
        {"leave", {}, 30, "exit 0"},
        {"crash", {}, 30, "signal 11"},
        {"hang", {}, 1, "status 4: hang took longer than 1 s"},
        {"stopper", {}, 30, "status 143: stopper was interrupted"},
        {"ngspice-missing",
         {},
         30,
         "not found, status 4: ngspice-missing is not installed (Debian package ngspice)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const TemporaryFolder folder = scratch();
        // Each its own: the stopper's SIGTERM stays noted while its signals live.
        SessionSignals signals;
        const ChildRun run{c.program, c.arguments, folder.path(), c.timeLimitSeconds, "ngspice"};

        EXPECT_EQ(describe(runChild(run, signals)), c.outcome);

        for (const char* grandchild : {"sleep.pid", "setsid.pid"}) {
            if (!fs::exists(folder.path() / grandchild)) continue;
            const pid_t pid = std::stoi(testing::fileText(folder.path() / grandchild));
            EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << grandchild << " left running";
        }
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child is left";
        EXPECT_EQ(errno, ECHILD);
    }
}

// Runs that wait at once on their own threads (the simulations of a spread) share the signals'
// wake pipe, and an ending signal ends every one of them, not only the first to wake. (A run
// between two polls when another drains the pipe would sleep on to its time limit; that window
// is too narrow to hit here, and drainWake keeps the pipe readable after an ending signal.)
TEST_F(RunChild, AnEndingSignalEndsEveryRunThatWaitsOnAnotherThread) {
    SessionSignals signals;
    // It signals once the others are surely waiting.
    writeFile(fakes_.path() / "late-stopper",
              "#!/bin/sh\nsleep 0.3\nkill -TERM $PPID\nsleep 1000\n",
              fs::perms::owner_read | fs::perms::owner_exec);
    const char* programs[] = {"hang", "late-stopper", "hang"};
    std::vector<std::string> outcomes(std::size(programs));
    {
        std::vector<TemporaryFolder> folders;
        for (std::size_t i = 0; i < std::size(programs); ++i) folders.push_back(scratch());
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < std::size(programs); ++i) {
            threads.emplace_back([&, i] {
                const ChildRun run{programs[i], {}, folders[i].path(), 20, "ngspice"};
                outcomes[i] = describe(runChild(run, signals));
            });
        }
    }
    for (std::size_t i = 0; i < std::size(programs); ++i) {
        EXPECT_EQ(outcomes[i], std::string("status 143: ") + programs[i] + " was interrupted");
    }
}

TEST_F(RunChild, GivesTheArgumentsAsTheyAreAndKeepsTheOutputInTheFolder) {
    const TemporaryFolder folder = scratch();
    const ChildRun run{"print", {"a b", "*", "$HOME", ""}, folder.path(), 30, "print"};
    SessionSignals signals;
    EXPECT_EQ(describe(runChild(run, signals)), "exit 3");
    // Standard input is /dev/null: `read` finds nothing.
    EXPECT_EQ(testing::fileText(folder.path() / childStdout),
              fs::canonical(folder.path()).string() + "\n<a b>\n<*>\n<$HOME>\n<>\n");
    EXPECT_EQ(testing::fileText(folder.path() / childStderr), "oops\n");
}

// The engine, here a sleep that wrote its number first, dies with the program that started it.
TEST_F(RunChild, DiesWithTheProgramThatStartedIt) {
    writeFile(fakes_.path() / "sleeper",
              "#!/bin/sh\necho $$ > pid.tmp && mv pid.tmp engine.pid\nexec sleep 1000\n",
              fs::perms::owner_read | fs::perms::owner_exec);
    const TemporaryFolder folder = scratch();
    const pid_t program = fork();
    if (program == 0) {
        SessionSignals signals;
        runChild({"sleeper", {}, folder.path(), 30, "ngspice"}, signals);
        _exit(0);
    }
    const std::optional<std::string> engine = testing::waitForFile(folder.path() / "engine.pid");
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    ASSERT_TRUE(engine);
    expectKilled(std::stoi(*engine));
}

// Runs as nobody when root, so that a folder root made is another user's.
TEST(TemporaryFolder, RemovesOnlyTheFoldersOfOwnersThatAreGone) {
    const TemporaryFolder base = scratch();
    const TemporaryFolder outside = scratch();
    fs::permissions(base.path(), fs::perms::all);
    fs::permissions(outside.path(), fs::perms::all);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string ofGone = "astable-" + std::to_string(gone);
    const std::string left = ofGone + "-Ab12cd";
    // Alive (pid 1), not of the pattern, a link and a file of the pattern, another user's.
    const std::vector<std::string> folders = {"astable-1-Ab12cd", ofGone,
                                              "other-" + std::to_string(gone) + "-Ab12cd"};
    const std::string link = ofGone + "-link00";
    const std::string file = ofGone + "-file00";
    const std::string rootsFolder = ofGone + "-root00";
    if (geteuid() == 0) fs::create_directory(base.path() / rootsFolder);

    const std::string outcome = testing::inChild([&] {
        if (!testing::dropRoot()) return std::string("cannot give up root");
        writeFile(outside.path() / "kept.txt", "kept", fs::perms::owner_read);
        for (const std::string& name : folders) fs::create_directory(base.path() / name);
        fs::create_directories(base.path() / left / "locked");
        writeFile(base.path() / left / "locked" / "data.txt", "x", fs::perms::owner_read);
        fs::permissions(base.path() / left / "locked",
                        fs::perms::owner_read | fs::perms::owner_exec);
        fs::create_symlink(outside.path(), base.path() / left / "link");
        fs::create_symlink(outside.path(), base.path() / link);
        writeFile(base.path() / file, "", fs::perms::owner_read);

        removeFoldersOfDeadOwners(base.path());

        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(base.path())) {
            names.insert(entry.path().filename().string());
        }
        std::string text;
        for (const std::string& name : names) text += name + " ";
        return text + testing::fileText(outside.path() / "kept.txt");
    });

    std::set<std::string> kept(folders.begin(), folders.end());
    kept.insert({link, file});
    if (geteuid() == 0) kept.insert(rootsFolder);
    std::string expected;
    for (const std::string& name : kept) expected += name + " ";
    EXPECT_EQ(outcome, expected + "kept");
}

// A program killed while its engine runs leaves the run's folder; the next start removes it.
TEST(TemporaryFolder, ThatAKilledProgramLeftGoesAtTheNextStart) {
    const std::string design =
        " \"$A\" design bipolar --frequency 1000 --output 10 --supply 15 --simulate > /dev/null"
        " 2>&1";
    const testing::ToolRun run = testing::runTool(
        "bash",
        {"-c", "A='" ASTABLE_BINARY "'; mkdir fake tmp; export PATH=$PWD/fake:$PATH"
               " TMPDIR=$PWD/tmp; printf '#!/bin/sh\\nexec sleep 1000\\n' > fake/ngspice;"
               " chmod +x fake/ngspice;" +
                   design +
                   " & pid=$!; until [ -n \"$(ls tmp)\" ]; do sleep 0.02; done;"
                   " kill -KILL $pid; wait $pid; echo \"left $(ls tmp | wc -l)\";"
                   " printf '#!/bin/sh\\nexit 1\\n' > fake/ngspice;" +
                   design + "; echo \"status $? left $(ls tmp | wc -l)\""},
        {}, {});
    EXPECT_EQ(run.out, "left 1\nstatus 4 left 0\n") << run.err;
}

// Runs as nobody when root, for whom a read-only folder inside would be no obstacle.
TEST(TemporaryFolder, IsPrivateAndGoesWithAllItHolds) {
    const TemporaryFolder outside = scratch();
    fs::permissions(outside.path(), fs::perms::all);
    const std::string outcome = testing::inChild([&] {
        if (!testing::dropRoot()) return std::string("cannot give up root");
        writeFile(outside.path() / "kept.txt", "kept", fs::perms::owner_read);
        setenv("TMPDIR", outside.path().c_str(), 1);
        fs::path made;
        {
            const TemporaryFolder folder = scratch();
            made = folder.path();
            if (made.parent_path() != outside.path()) return "made in " + made.string();
            if (fs::status(made).permissions() != fs::perms::owner_all) return std::string("open");
            fs::create_directories(made / "a" / "b");
            writeFile(made / "a" / "b" / "data.txt", "x", fs::perms::owner_read);
            fs::create_symlink(outside.path(), made / "a" / "link");
            fs::permissions(made / "a", fs::perms::owner_read | fs::perms::owner_exec);
        }
        if (fs::exists(made)) return std::string("left behind");
        if (testing::fileText(outside.path() / "kept.txt") != "kept")
            return std::string("link followed");

        setenv("TMPDIR", (outside.path() / "missing").c_str(), 1);
        return std::get<Failure>(TemporaryFolder::make()).message;
    });
    EXPECT_EQ(outcome, "cannot make a temporary folder in " +
                           (outside.path() / "missing").string() + ": No such file or directory");
}

}  // namespace
}  // namespace astable
