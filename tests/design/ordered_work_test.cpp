// Work on several threads handed back in the order it was given.

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include "design/ordered_work.h"
#include "support/in_child.h"

namespace astable {
namespace {

// Each task waits for the one given after it, so that they finish last to first whatever the
// threads' timing: the results still come back first to last.
TEST(OrderedWork, GivesBackTheResultsInTheOrderGivenWhenTheyFinishInReverse) {
    constexpr int tasks = 4;
    std::vector<std::promise<void>> finished(tasks);
    std::vector<int> results;
    {
        OrderedWork<int> work(tasks);  // a thread for each, so that all wait at once
        for (int i = 0; i < tasks; ++i) {
            const std::shared_future<void> next =
                i + 1 < tasks ? finished[i + 1].get_future().share() : std::shared_future<void>();
            work.add([&finished, i, next] {
                if (next.valid()) next.wait();
                finished[i].set_value();
                return i;
            });
        }
        while (std::optional<int> next = work.takeNext()) results.push_back(*next);
    }
    EXPECT_EQ(results, (std::vector<int>{0, 1, 2, 3}));
}

// Under a process limit of 1 no thread can start: the work already given a thread goes on with
// it, and work given none runs in the thread that adds it.
TEST(OrderedWork, GoesOnWithTheThreadsThereAreWhenNoMoreCanStart) {
    const std::string results = testing::inChild([] {
        if (!testing::dropRoot()) return std::string("cannot give up root");
        std::promise<void> gate;
        OrderedWork<int> some(4);
        some.add([opened = gate.get_future().share()] {
            opened.wait();
            return 1;
        });
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0) return std::string("cannot limit the processes");
        some.add([] { return 2; });
        some.add([] { return 3; });
        OrderedWork<int> none(4);
        none.add([] { return 4; });
        gate.set_value();
        std::string text;
        for (OrderedWork<int>* work : {&some, &none}) {
            while (std::optional<int> next = work->takeNext()) text += std::to_string(*next);
        }
        return text;
    });
    EXPECT_EQ(results, "1234");
}

// The threads of this process; waits up to 10 s for them to be `expected`, so that a thread
// that stays fails the test instead of hanging it.
std::string threadsOnceThereAre(const std::string& expected) {
    std::string threads;
    for (int tries = 0; tries < 1000 && threads != expected; ++tries) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("Threads:")) threads = line.substr(line.find_last_of(" \t") + 1);
        }
        if (threads != expected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return threads;
}

// Each task of a batch starts an ngspice, which the process limit counts too: once refused a
// thread, the work keeps half of its four, and the two that leave make room for them.
TEST(OrderedWork, KeepsHalfItsThreadsOnceOneIsRefused) {
    const std::string threads = testing::inChild([] {
        if (!testing::dropRoot()) return std::string("cannot give up root");
        std::promise<void> gate;
        const std::shared_future<void> opened = gate.get_future().share();
        OrderedWork<int> work(8);
        for (int i = 0; i < 4; ++i) {
            work.add([opened] {
                opened.wait();
                return 0;
            });
        }
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0) return std::string("cannot limit the processes");
        work.add([] { return 0; });
        gate.set_value();
        while (work.takeNext()) {
        }
        return threadsOnceThereAre("3");  // this one and two of the work's
    });
    EXPECT_EQ(threads, "3");
}

}  // namespace
}  // namespace astable
