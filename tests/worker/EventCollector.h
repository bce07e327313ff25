#pragma once

#include "uThreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

/// One worker event as the collector keeps it.
using TEvent = TWorkerReport;

/// A window stand-in for the worker: a receiver that keeps every event under its own lock, so
/// that the test thread can wait for events while the worker posts them.
///
/// Hook is the seam for what must happen at an exact point of the worker's work: it runs on the
/// worker thread as each event is posted, and the worker goes on only when it returns.
class TEventCollector : public TWorkerReceiver {
public:
    TEventCollector() = default;
    ~TEventCollector() override { UnregisterReceiver(Handle); }
    TEventCollector(const TEventCollector&) = delete;
    TEventCollector& operator=(const TEventCollector&) = delete;

    /// Set before the worker starts.
    std::function<void(const TEvent&)> Hook;

    /// Waits until `count` events of `kind` have arrived; false after a minute without them.
    bool WaitFor(TWorkerEvent kind, int count = 1) {
        std::unique_lock lock(Lock);
        return Changed.wait_for(lock, std::chrono::minutes(1), [&] {
            int seen = 0;
            for (const auto& event : Received) {
                seen += event.Kind == kind ? 1 : 0;
            }
            return seen >= count;
        });
    }

    std::vector<TEvent> Events() {
        std::lock_guard lock(Lock);
        return Received;
    }

    /// Forgets the events, and with them their hold on the records.
    void Clear() {
        std::lock_guard lock(Lock);
        Received.clear();
    }

protected:
    void ReceiveReport(TWorkerReport event) override {
        {
            std::lock_guard lock(Lock);
            Received.push_back(event);
        }
        Changed.notify_all();
        if (Hook) {
            Hook(event);
        }
    }

private:
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<TEvent> Received;

public:
    // Last, so that nothing is posted to a half-made collector.
    const THandle Handle = RegisterReceiver(*this);
};
