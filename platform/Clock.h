#pragma once

#include <chrono>
#include <memory>

/// The clocks of the program, behind an interface that tests replace, so that time stamps and
/// speeds are tested without waiting on the real clock.
class TClock {
public:
    virtual ~TClock() = default;
    /// The wall-clock time, for time stamps shown to the user.
    virtual std::chrono::system_clock::time_point Now() const;
    /// A clock that never jumps, for measuring how long something took.
    virtual std::chrono::steady_clock::time_point Steady() const;
};

/// The clock in use: the real one unless a test installed its own.
const TClock& Clock();
/// Installs `clock` (null restores the real one) and returns the previous replacement.
std::unique_ptr<TClock> SetClock(std::unique_ptr<TClock> clock);
