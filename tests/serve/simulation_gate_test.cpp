#include "serve/simulation_gate.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace astable {
namespace {

TEST(SimulationGate, JobsRunFourTimesJobsWaitAndTheNextIsTurnedAway) {
    SimulationGate gate(2);
    std::optional<SimulationGate::Turn> first = gate.enter();
    std::optional<SimulationGate::Turn> second = gate.enter();
    ASSERT_TRUE(first && second);
    std::vector<std::future<bool>> waiting;
    for (int i = 0; i < 8; ++i) {
        waiting.push_back(std::async(std::launch::async, [&] { return gate.enter().has_value(); }));
    }
    while (gate.waiting() < 8) std::this_thread::yield();
    EXPECT_FALSE(gate.enter());
    first.reset();  // a turn ends: one that waited runs, and the queue has room again
    while (gate.waiting() > 7) std::this_thread::yield();
    second.reset();
    for (auto& turn : waiting) EXPECT_TRUE(turn.get());
    EXPECT_EQ(gate.waiting(), 0u);
    EXPECT_TRUE(gate.enter());
}

}  // namespace
}  // namespace astable
