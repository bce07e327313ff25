#include "Thread.h"

#include "Exception.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

struct TThread::TState {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Finished = false;
};

namespace {

// Counts the bodies still running, so that the program can wait for them at its end. Never
// destroyed: a thread may still finish while the process runs its exit handlers.
struct TRunningThreads {
    std::mutex Lock;
    std::condition_variable Changed;
    int Count = 0;
};

TRunningThreads& RunningThreads() {
    static auto* running = new TRunningThreads;
    return *running;
}

// The thread object whose body runs on this thread; lets a destructor see that it runs on its
// own thread (freeing itself) and must not wait for itself.
thread_local const TThread* CurrentThread = nullptr;

void ReportFatal(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "A thread ended by an error: [%s] %s\n", ExceptionClassName(e).c_str(),
                     e.what());
    } catch (...) {
        std::fprintf(stderr, "A thread ended by an unknown error\n");
    }
}

} // namespace

TThread::TThread() : State(std::make_shared<TState>()) {}

TThread::~TThread() {
    TerminateAndWait();
}

void TThread::Start() {
    if (Started) {
        return;
    }
    Started = true;
    auto& running = RunningThreads();
    {
        std::lock_guard lock(running.Lock);
        ++running.Count;
    }
    try {
        // Detached: a self-freeing thread cannot join itself; WaitFor waits on State instead.
        std::thread(&TThread::Run, this, State).detach();
    } catch (...) {
        Started = false;
        std::lock_guard lock(running.Lock);
        --running.Count;
        throw;
    }
}

// `state` by value: the thread holds its own share, which keeps the state alive after the
// TThread that made it is gone.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void TThread::Run(TThread* thread, std::shared_ptr<TState> state) {
    CurrentThread = thread;
    std::exception_ptr fatal;
    try {
        thread->Execute();
    } catch (...) {
        fatal = std::current_exception();
    }
    if (thread->FreeOnTerminate) {
        // Nobody else holds this object, so nobody could read the error later.
        if (fatal) {
            ReportFatal(fatal);
        }
        delete thread;
    } else {
        thread->FatalException = fatal;
    }
    // From here on the object may be gone: only the shared state is touched.
    CurrentThread = nullptr;
    {
        std::lock_guard lock(state->Lock);
        state->Finished = true;
    }
    state->Changed.notify_all();
    auto& running = RunningThreads();
    {
        std::lock_guard lock(running.Lock);
        --running.Count;
    }
    running.Changed.notify_all();
}

void TThread::WaitFor() {
    if (!Started || CurrentThread == this) {
        return;
    }
    // A self-freeing thread may be deleted during the wait: keep to the shared state.
    auto state = State;
    std::unique_lock lock(state->Lock);
    state->Changed.wait(lock, [&state] { return state->Finished; });
}

void TThread::TerminateAndWait() {
    Terminate();
    WaitFor();
}

bool TThread::WaitForAll(std::chrono::milliseconds timeout) {
    auto& running = RunningThreads();
    std::unique_lock lock(running.Lock);
    return running.Changed.wait_for(lock, timeout, [&running] { return running.Count == 0; });
}
