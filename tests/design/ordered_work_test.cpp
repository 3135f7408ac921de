// Work on several threads handed back in the order it was given.

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <vector>

#include "design/ordered_work.h"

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

}  // namespace
}  // namespace astable
