#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

/// Turns the system's requests to end the program (SIGTERM, SIGHUP when the terminal or session
/// goes, SIGINT) into the Qt signal Requested, delivered on the thread that owns the notifier,
/// so that the program can end through its normal close path. A second request while the first
/// is being handled ends the program at once, as if there were no notifier.
/// Only one notifier may exist at a time.
class TTerminationNotifier : public QObject {
    Q_OBJECT
public:
    explicit TTerminationNotifier(QObject* parent = nullptr);
    ~TTerminationNotifier() override;
    TTerminationNotifier(const TTerminationNotifier&) = delete;
    TTerminationNotifier& operator=(const TTerminationNotifier&) = delete;

signals:
    void Requested();

private:
    void ReadRequest();

    int ReadEnd = -1;
    int WriteEnd = -1;
    std::unique_ptr<QSocketNotifier> Notifier;
};
