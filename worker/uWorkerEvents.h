#pragma once

#include "Messages.h"
#include "uDigestor.h"

#include <optional>
#include <string>

// The worker's events: the one place where they are numbered, put into a posted message and taken
// out of it again. Whoever receives them (the run, the benchmark, the tests) gets them typed, as a
// TWorkerReport, through TWorkerReceiver.

/// An event of the worker: wParam is a TWorkerEvent, lParam its payload.
constexpr unsigned WM_WORKER_EVENT = WM_USER + 10;
static_assert(WM_WORKER_EVENT == 1034);

/// What a WM_WORKER_EVENT reports.
enum TWorkerEvent : int {
    weStarted = 0,
    weError = 1,
    weFileStarted = 2,
    weFileHashed = 3,
    weFileProperties = 4,
    weProgress = 5,
    weFileCancelled = 6,
    weWorking = 7,
    weFinished = 8,
};

/// One event of the worker, decoded.
struct TWorkerReport {
    TWorkerEvent Kind = weStarted;
    /// weProgress: whole percent of the current file read and hashed.
    int Percent = 0;
    /// The file's record, shared with the log and the worker: weFileStarted, weFileProperties,
    /// weFileHashed, and weError and weFileCancelled of a file (null for an error outside any).
    THashFilePtr Record;
    /// weError: "[" class name "] " message; weFileCancelled: the file's path.
    std::string Text;
    /// weError: the system's reason, or empty.
    std::string Reason;
};

/// Posts `report` to the receiver of `handle` as a WM_WORKER_EVENT; false when there is none (the
/// payload is then released).
bool PostWorkerReport(THandle handle, TWorkerReport report);

/// The report a WM_WORKER_EVENT carries; nothing for any other message.
std::optional<TWorkerReport> DecodeWorkerMessage(const TMessage& message);
/// As above, moving the payload out of `message`.
std::optional<TWorkerReport> DecodeWorkerMessage(TMessage&& message);

/// Receives the worker's events already decoded. ReceiveReport runs on the worker's thread, as
/// TMessageReceiver::ReceiveMessage does, with its rules.
class TWorkerReceiver : public TMessageReceiver {
public:
    void ReceiveMessage(TMessage message) final;

protected:
    virtual void ReceiveReport(TWorkerReport report) = 0;
};
