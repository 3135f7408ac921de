#pragma once
// The gate in front of ngspice for the served page: at most `jobs` simulations run at once and
// at most 4 x jobs wait for their turn; a request beyond those is turned away at once, so that a
// burst of requests can neither start more engines than the machine has room for nor pile up
// without end.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace astable {

class SimulationGate {
public:
    explicit SimulationGate(unsigned jobs);

    // A place to run in: held from the turn it is given until it ends.
    class Turn {
    public:
        explicit Turn(SimulationGate& gate) : gate_(&gate) {}
        Turn(Turn&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
        Turn& operator=(Turn&&) = delete;
        ~Turn();

    private:
        SimulationGate* gate_;
    };

    // Waits for a turn and returns it; none at once when the queue is full.
    std::optional<Turn> enter();
    // How many wait for a turn now.
    std::size_t waiting() const;

private:
    void leave();

    unsigned jobs_;
    std::size_t queueLimit_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable turnFreed_;
};

}  // namespace astable
