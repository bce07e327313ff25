#include "Termination.h"

#include "Exception.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> EndSignals{SIGTERM, SIGHUP, SIGINT};

// The handler may only do what is async-signal-safe: it writes the signal's number into a pipe
// that the event loop watches, and puts the default action back, so that a program stuck while
// closing still ends on the next request.
volatile sig_atomic_t SignalWriteEnd = -1;

void HandleEndSignal(int signalNumber) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(SignalWriteEnd, &byte, 1);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signalNumber, &fallback, nullptr);
    errno = savedErrno;
}

// What each signal did before the notifier took it over, put back when the notifier goes.
std::array<struct sigaction, EndSignals.size()> PreviousActions{};

void TakeOverSignals() {
    struct sigaction action {};
    action.sa_handler = HandleEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < EndSignals.size(); ++index) {
        ::sigaction(EndSignals[index], nullptr, &PreviousActions[index]);
        // A signal ignored from the start (SIGHUP under nohup) stays ignored.
        if (PreviousActions[index].sa_handler != SIG_IGN) {
            ::sigaction(EndSignals[index], &action, nullptr);
        }
    }
}

void RestoreSignals() {
    for (std::size_t index = 0; index < EndSignals.size(); ++index) {
        ::sigaction(EndSignals[index], &PreviousActions[index], nullptr);
    }
}

} // namespace

TTerminationNotifier::TTerminationNotifier(QObject* parent) : QObject(parent) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw Exception(std::string("Cannot watch for the end of the session. ") +
                            std::strerror(errno),
                        std::strerror(errno));
    }
    ReadEnd = ends[0];
    WriteEnd = ends[1];
    SignalWriteEnd = WriteEnd;
    Notifier = std::make_unique<QSocketNotifier>(ReadEnd, QSocketNotifier::Read);
    connect(Notifier.get(), &QSocketNotifier::activated, this, &TTerminationNotifier::ReadRequest);
    TakeOverSignals();
}

TTerminationNotifier::~TTerminationNotifier() {
    RestoreSignals();
    SignalWriteEnd = -1;
    Notifier.reset();
    ::close(ReadEnd);
    ::close(WriteEnd);
}

void TTerminationNotifier::ReadRequest() {
    char bytes[16];
    bool requested = false;
    while (::read(ReadEnd, bytes, sizeof bytes) > 0) {
        requested = true;
    }
    if (requested) {
        emit Requested();
    }
}
