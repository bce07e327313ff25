#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>

/// Scheduling priorities a thread may ask for. Linux gives an unprivileged process one priority
/// for all its ordinary threads, so the setting is kept but has no effect.
enum TThreadPriority : int {
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical,
};

/// A thread whose body is the virtual Execute. It is created suspended and runs once Start is
/// called; Terminate only asks the body to stop, by setting Terminated, which the body tests.
/// With FreeOnTerminate set, the object deletes itself on its own thread once the body returned;
/// nobody else may delete it then. Without it, the owner deletes it, and a derived class whose
/// body uses its own members must call TerminateAndWait in its destructor.
class TThread {
public:
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    /// Runs the body on a new thread; a second call does nothing.
    void Start();
    /// Asks the body to stop.
    void Terminate() { Terminated = true; }
    /// Waits until the body has returned (and the object has freed itself, where it does).
    /// Returns at once for a thread never started or when called from the thread itself. A thread
    /// that frees itself must still exist when this is called.
    void WaitFor();

    /// Waits up to `timeout` until the body of every thread started in the process has returned
    /// and every thread that frees itself has done so; true when none is left. The program calls
    /// it at its end, after asking its threads to terminate, before it frees what they use.
    static bool WaitForAll(std::chrono::milliseconds timeout);

    std::atomic<bool> FreeOnTerminate{false};
    std::atomic<TThreadPriority> Priority{tpNormal};
    /// The error that ended the body, if one escaped it; read it after WaitFor.
    std::exception_ptr FatalException;

protected:
    /// The body, run on the new thread.
    virtual void Execute() = 0;
    /// Terminate, then WaitFor: for destructors of threads that do not free themselves.
    void TerminateAndWait();

    std::atomic<bool> Terminated{false};

private:
    struct TState;
    static void Run(TThread* thread, std::shared_ptr<TState> state);

    // Outlives the object: a waiter learns from it that a self-freeing thread is gone.
    std::shared_ptr<TState> State;
    bool Started = false;
};
