#include "WakeUp.h"

#include "Exception.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

TWakeUp::TWakeUp(std::function<void()> handler, QObject* parent)
    : QObject(parent), Handler(std::move(handler)),
      Descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (Descriptor < 0)
        throw Exception(std::string("Cannot create a wake-up event: ") + std::strerror(errno));
    Notifier = new QSocketNotifier(Descriptor, QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, &TWakeUp::Activated);
}

TWakeUp::~TWakeUp() {
    delete Notifier;
    close(Descriptor);
}

void TWakeUp::Signal() noexcept {
    const std::uint64_t one = 1;
    // Only a counter at its maximum could refuse this, and that counter already wakes the owner.
    [[maybe_unused]] const ssize_t written = write(Descriptor, &one, sizeof one);
}

void TWakeUp::Activated() {
    // Reading resets the counter: the signals so far are answered by this one run.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(Descriptor, &count, sizeof count);
    Guarded([this] { Handler(); });
}
