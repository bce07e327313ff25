/*
 * Tests TThread through two small subclasses: one whose body counts passes until Terminated is
 * set, and one whose body throws. The tests cover starting twice, stopping by Terminate and
 * WaitFor, stopping by destruction, freeing a thread that never started, a FreeOnTerminate thread
 * deleting itself, and keeping the exception that ended a body. TThread::WaitForAll checks that no
 * thread started here is still running.
 */
#include "Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace {

class TLoopingThread : public TThread {
public:
    // The body is stopped and waited for before the mutex and condition variable it uses are
    // destroyed.
    ~TLoopingThread() override {
        TerminateAndWait();
        if (Destroyed) {
            *Destroyed = true;
        }
    }
    // Lets the test wait until the body has really begun.
    void WaitUntilRunning() {
        std::unique_lock lock(Lock);
        // The predicate covers spurious wakeups and a body that set Running before this wait
        // began.
        Changed.wait(lock, [this] { return Running; });
    }

    std::atomic<int> Passes{0};
    std::atomic<bool>* Destroyed = nullptr;

protected:
    void Execute() override {
        {
            std::lock_guard lock(Lock);
            Running = true;
        }
        Changed.notify_all();
        while (!Terminated) {
            ++Passes;
            std::this_thread::yield();
        }
    }

private:
    std::mutex Lock;
    std::condition_variable Changed;
    bool Running = false;
};

class TFailingThread : public TThread {
protected:
    void Execute() override { throw std::runtime_error("body failed"); }
};

} // namespace

TEST(Thread, TheBodyRunsOnlyOnceStartedAndEndsOnTerminate) {
    TLoopingThread thread;
    EXPECT_EQ(thread.Passes, 0);
    thread.Start();
    // The second Start is made on an already started thread; a single Terminate and WaitFor must
    // still end everything.
    thread.Start();
    thread.WaitUntilRunning();
    thread.Terminate();
    thread.WaitFor();
    EXPECT_TRUE(TThread::WaitForAll(std::chrono::seconds(10)));
}

TEST(Thread, DestroyingARunningThreadStopsItFirst) {
    auto thread = std::make_unique<TLoopingThread>();
    thread->Start();
    thread->WaitUntilRunning();
    thread.reset();
    EXPECT_TRUE(TThread::WaitForAll(std::chrono::seconds(10)));
}

TEST(Thread, AThreadNeverStartedIsSimplyFreed) {
    std::atomic<bool> destroyed{false};
    auto thread = std::make_unique<TLoopingThread>();
    thread->Destroyed = &destroyed;
    thread->WaitFor();
    thread.reset();
    EXPECT_TRUE(destroyed);
}

TEST(Thread, AFreeOnTerminateThreadFreesItselfAndCanBeWaitedFor) {
    std::atomic<bool> destroyed{false};
    auto* thread = new TLoopingThread;
    thread->Destroyed = &destroyed;
    thread->FreeOnTerminate = true;
    thread->Priority = tpNormal;
    thread->Start();
    thread->WaitUntilRunning();
    // With FreeOnTerminate set, the object may delete itself from here on, so the test does not
    // touch it again.
    thread->Terminate();
    // The object is gone once this returns; the test only waits for the process's threads.
    ASSERT_TRUE(TThread::WaitForAll(std::chrono::seconds(10)));
    EXPECT_TRUE(destroyed);
}

TEST(Thread, AnErrorThatEndsTheBodyIsKept) {
    TFailingThread thread;
    thread.Start();
    thread.WaitFor();
    ASSERT_TRUE(thread.FatalException);
    EXPECT_THROW(std::rethrow_exception(thread.FatalException), std::runtime_error);
}
