#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/// Runs the jobs it is given one after another, in their order, on a thread of its own, started
/// with the first job. A job must not throw; the jobs not yet begun when it is destroyed are
/// dropped, the one running is waited for.
class TJobThread {
public:
    TJobThread() = default;
    ~TJobThread();
    TJobThread(const TJobThread&) = delete;
    TJobThread& operator=(const TJobThread&) = delete;

    void Post(std::function<void()> job);

private:
    void Execute();

    std::mutex Lock;
    std::condition_variable JobAdded;
    std::deque<std::function<void()>> Jobs;
    bool Quit = false;
    std::thread Thread;
};
