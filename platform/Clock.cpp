/*
 * Clock() returns the replacement a test installed with SetClock, or else one real TClock that
 * reads the system and steady clocks. SetClock swaps the replacement in and hands back the one it
 * replaces.
 */
#include "Clock.h"

namespace {

// A function-local static, so the slot exists on first use even when another static initializer
// calls Clock().
std::unique_ptr<TClock>& Replacement() {
    static std::unique_ptr<TClock> replacement;
    return replacement;
}

} // namespace

std::chrono::system_clock::time_point TClock::Now() const {
    return std::chrono::system_clock::now();
}

std::chrono::steady_clock::time_point TClock::Steady() const {
    return std::chrono::steady_clock::now();
}

const TClock& Clock() {
    static const TClock real;
    const auto& replacement = Replacement();
    return replacement ? *replacement : real;
}

std::unique_ptr<TClock> SetClock(std::unique_ptr<TClock> clock) {
    std::unique_ptr<TClock> previous = std::move(Replacement());
    Replacement() = std::move(clock);
    return previous;
}
