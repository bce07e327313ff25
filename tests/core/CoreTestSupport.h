#pragma once

// What the core's tests share: the application object the core's event delivery needs, waiting on
// a condition by running the event loop, and checking a checksum file through the core.

#include "uCore.h"
#include "uVerifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

/// The core delivers through Qt's event queue, so the tests need the application object; one for
/// the whole program, reachable to the end.
inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "core_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)application;
}

/// Runs the event loop until `done` holds or `timeoutMs` passes.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 60000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.hasExpired(timeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// Checks `checksumFile` on a core of its own and returns its outcome once every entry has one;
/// `inspect` sees the core before it goes.
inline TVerificationRun Verify(const std::string& checksumFile, bool leaveOutMissing = false,
                               const std::function<void(TCore&)>& inspect = {}) {
    EnsureApplication();
    TCore core({});
    core.Verifier().SetLeaveOutMissing(leaveOutMissing);
    core.Start();
    core.VerifyFiles({checksumFile});
    EXPECT_TRUE(WaitFor([&] { return core.Verifier().AllDone(); }));
    if (inspect)
        inspect(core);
    if (core.Verifier().Runs().empty())
        return TVerificationRun(TVerificationList{});
    return *core.Verifier().Runs().front();
}
