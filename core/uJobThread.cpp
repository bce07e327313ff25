/*
 * Runs posted jobs in order on one thread that Post starts with the first job; Post and Execute
 * share Jobs under Lock, and the destructor sets Quit, drops waiting jobs and joins.
 */
#include "uJobThread.h"

#include <utility>

TJobThread::~TJobThread() {
    {
        std::lock_guard lock(Lock);
        Quit = true;
        Jobs.clear();
    }
    JobAdded.notify_all();
    if (Thread.joinable())
        Thread.join();
}

void TJobThread::Post(std::function<void()> job) {
    {
        std::lock_guard lock(Lock);
        Jobs.push_back(std::move(job));
        if (!Thread.joinable())
            Thread = std::thread([this] { Execute(); });
    }
    JobAdded.notify_all();
}

void TJobThread::Execute() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(Lock);
            JobAdded.wait(lock, [this] { return Quit || !Jobs.empty(); });
            // Quit wins over a non-empty queue, so jobs still waiting at destruction never run.
            if (Quit)
                return;
            job = std::move(Jobs.front());
            Jobs.pop_front();
        }
        job();
    }
}
