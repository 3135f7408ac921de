#pragma once
// Work done on several threads and handed back in the order it was given: the simulations of a
// batch or a sweep, one ngspice process a thread.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace astable {

// T: what each task gives back.
template <class T>
class OrderedWork {
public:
    // At most `threads` tasks run at once; a thread starts when a task finds none idle. When the
    // system refuses a thread (the user's process limit), the work goes on with half the threads
    // there are, so that the processes their tasks start have room; with none at all, add runs
    // its task itself before it returns.
    explicit OrderedWork(unsigned threads);
    // Drops the tasks not started and waits for those running.
    ~OrderedWork();
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Queues `task`; its result comes back in its turn.
    void add(std::function<T()> task);
    // A result that needs no work, given back in its turn.
    void addDone(T result);
    // How many results are given and not yet taken.
    std::size_t waiting() const;
    // The next result in order, once it is done; none when nothing waits.
    std::optional<T> takeNext();
    // The next result in order when it is done already; else none, at once.
    std::optional<T> takeReady();

private:
    void work();
    // Starts one more thread on work; false when the system refuses one.
    bool startWorker();
    // Runs the first queued task with `lock` released meanwhile, and keeps its result.
    void runFirst(std::unique_lock<std::mutex>& lock);

    unsigned most_;         // threads at most: lowered when the system refuses one
    unsigned running_ = 0;  // threads in work
    mutable std::mutex mutex_;
    std::condition_variable taskAdded_;
    std::condition_variable taskDone_;
    std::deque<std::pair<std::size_t, std::function<T()>>> tasks_;
    std::map<std::size_t, T> done_;  // by the order they were given
    std::size_t given_ = 0;
    std::size_t taken_ = 0;
    unsigned idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

template <class T>
OrderedWork<T>::OrderedWork(unsigned threads) : most_(threads == 0 ? 1 : threads) {}

template <class T>
OrderedWork<T>::~OrderedWork() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    taskAdded_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

template <class T>
void OrderedWork<T>::add(std::function<T()> task) {
    std::unique_lock lock(mutex_);
    tasks_.emplace_back(given_++, std::move(task));
    if (idle_ == 0 && running_ < most_ && startWorker()) return;
    if (running_ == 0) {
        runFirst(lock);
        return;
    }
    lock.unlock();
    taskAdded_.notify_one();
}

template <class T>
bool OrderedWork<T>::startWorker() {
    try {
        workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // At the process limit, which a task's own process (ngspice) counts against too: half
        // the threads leave, each after its task, to make room for those.
        most_ = std::max(1u, running_ / 2);
        return false;
    }
    ++running_;
    return true;
}

template <class T>
void OrderedWork<T>::runFirst(std::unique_lock<std::mutex>& lock) {
    auto [index, task] = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    T result = task();
    lock.lock();
    done_.emplace(index, std::move(result));
    taskDone_.notify_all();
}

template <class T>
void OrderedWork<T>::addDone(T result) {
    const std::lock_guard lock(mutex_);
    done_.emplace(given_++, std::move(result));
}

template <class T>
std::size_t OrderedWork<T>::waiting() const {
    const std::lock_guard lock(mutex_);
    return given_ - taken_;
}

template <class T>
std::optional<T> OrderedWork<T>::takeNext() {
    std::unique_lock lock(mutex_);
    if (taken_ == given_) return std::nullopt;
    taskDone_.wait(lock, [this] { return done_.contains(taken_); });
    auto next = done_.extract(taken_++);
    return std::move(next.mapped());
}

template <class T>
std::optional<T> OrderedWork<T>::takeReady() {
    const std::lock_guard lock(mutex_);
    auto next = done_.extract(taken_);
    if (next.empty()) return std::nullopt;
    ++taken_;
    return std::move(next.mapped());
}

template <class T>
void OrderedWork<T>::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        taskAdded_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        --idle_;
        if (stopping_) return;
        runFirst(lock);
        if (running_ > most_) {
            --running_;
            return;
        }
    }
}

}  // namespace astable
