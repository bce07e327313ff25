/*
 * Checks that a TTerminationNotifier turns each SIGTERM and SIGINT into one Requested signal,
 * delivered through the Qt event loop, and that once a request is made the signal goes back to its
 * default action. It also checks that a SIGHUP already ignored, as under nohup, stays ignored both
 * while the notifier lives and after it is gone.
 */
#include "Termination.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

namespace {

// Passing a null new action only reads the current disposition and changes nothing.
void (*Disposition(int signalNumber))(int) {
    struct sigaction action {};
    ::sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

TEST(Termination, EachEndSignalBecomesOneRequestThenEndsTheProgramAsBefore) {
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    const auto previousHup = std::signal(SIGHUP, SIG_IGN); // as under nohup
    {
        TTerminationNotifier notifier;
        int requests = 0;
        QObject::connect(&notifier, &TTerminationNotifier::Requested, &notifier,
                         [&requests] { ++requests; });
        EXPECT_EQ(Disposition(SIGHUP), SIG_IGN);
        for (const int signalNumber : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(signalNumber);
            const int before = requests;
            ASSERT_EQ(::raise(signalNumber), 0);
            QDeadlineTimer deadline(10000);
            // The signal arrives as an event, so the loop pumps events until the counter moves or
            // ten seconds pass.
            while (requests == before && !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            }
            EXPECT_EQ(requests, before + 1);
            // A second request while closing is not caught any more: it ends the program.
            EXPECT_EQ(Disposition(signalNumber), SIG_DFL);
        }
    }
    EXPECT_EQ(Disposition(SIGHUP), SIG_IGN);
    EXPECT_EQ(Disposition(SIGTERM), SIG_DFL);
    std::signal(SIGHUP, previousHup);
}

} // namespace
