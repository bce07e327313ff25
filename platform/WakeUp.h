#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

/// Wakes the thread that owns it from any other thread: Signal may be called anywhere, and the
/// handler then runs once on the owner's event loop, however many signals came meanwhile.
///
/// Unlike an event posted to Qt's queue, a signal allocates nothing and adds no entry that the
/// queue must carry: a burst of signals costs one counter in the kernel.
class TWakeUp : public QObject {
    Q_OBJECT
public:
    explicit TWakeUp(std::function<void()> handler, QObject* parent = nullptr);
    ~TWakeUp() override;
    TWakeUp(const TWakeUp&) = delete;
    TWakeUp& operator=(const TWakeUp&) = delete;

    /// Asks for the handler to run; safe from any thread while this object lives.
    void Signal() noexcept;

private:
    void Activated();

    std::function<void()> Handler;
    int Descriptor = -1;
    QSocketNotifier* Notifier = nullptr; // a child
};
