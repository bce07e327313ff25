#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TWakeUp;

/// Runs on the thread that made it what other threads post to it, in the order posted. What is
/// posted passes under a lock of our own, so a thread checker sees it handed over; the owner is
/// woken once for any number of posts (TWakeUp). A delivery that throws loses its own step only.
class TMailbox {
public:
    TMailbox();
    ~TMailbox();
    TMailbox(const TMailbox&) = delete;
    TMailbox& operator=(const TMailbox&) = delete;

    /// Safe from any thread while the mailbox lives.
    void Post(std::function<void()> delivery);

private:
    void Deliver();

    std::mutex Lock;
    std::vector<std::function<void()>> Waiting;
    std::unique_ptr<TWakeUp> WakeUp;
};
