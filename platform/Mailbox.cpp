/*
 * Post appends under the mutex, then signals the TWakeUp, which calls Deliver; Deliver empties the
 * queue and runs each delivery through Guarded.
 */
#include "Mailbox.h"

#include "Exception.h"
#include "WakeUp.h"

#include <utility>

TMailbox::TMailbox() : WakeUp(std::make_unique<TWakeUp>([this] { Deliver(); })) {}

TMailbox::~TMailbox() = default;

void TMailbox::Post(std::function<void()> delivery) {
    {
        std::lock_guard lock(Lock);
        Waiting.push_back(std::move(delivery));
    }
    WakeUp->Signal();
}

void TMailbox::Deliver() {
    std::vector<std::function<void()>> deliveries;
    {
        std::lock_guard lock(Lock);
        // Swapping out lets deliveries run without the lock, so one that posts again neither
        // deadlocks nor runs in this pass.
        deliveries.swap(Waiting);
    }
    for (std::function<void()>& delivery : deliveries)
        Guarded(delivery);
}
