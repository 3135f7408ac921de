#include "serve/simulation_gate.h"

namespace astable {

SimulationGate::SimulationGate(unsigned jobs) : jobs_(jobs), queueLimit_(std::size_t{4} * jobs) {}

SimulationGate::Turn::~Turn() {
    if (gate_) gate_->leave();
}

std::optional<SimulationGate::Turn> SimulationGate::enter() {
    std::unique_lock lock(mutex_);
    if (running_ >= jobs_ && waiting_ >= queueLimit_) return std::nullopt;
    ++waiting_;
    turnFreed_.wait(lock, [&] { return running_ < jobs_; });
    --waiting_;
    ++running_;
    return Turn(*this);
}

std::size_t SimulationGate::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

void SimulationGate::leave() {
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    turnFreed_.notify_one();
}

}  // namespace astable
