#include "uWorkerEvents.h"

#include <memory>
#include <utility>

namespace {

/// The payload of weError and weFileCancelled: a text about a file, and the file's record.
struct TWorkerNote {
    std::string Text;
    std::string Reason;
    THashFilePtr Record;
};

} // namespace

bool PostWorkerReport(THandle handle, TWorkerReport report) {
    // Each kind carries only what it needs: a progress step, posted for every buffer, is a number
    // and allocates nothing.
    TPayload payload;
    switch (report.Kind) {
    case weProgress:
        payload = TPayload(static_cast<std::intptr_t>(report.Percent));
        break;
    case weFileStarted:
    case weFileProperties:
    case weFileHashed:
        payload = TPayload(std::move(report.Record));
        break;
    case weError:
    case weFileCancelled:
        payload = TPayload(std::make_shared<TWorkerNote>(TWorkerNote{
            std::move(report.Text), std::move(report.Reason), std::move(report.Record)}));
        break;
    default: // weStarted, weWorking, weFinished
        break;
    }
    return PostMessage(handle, WM_WORKER_EVENT, static_cast<std::uintptr_t>(report.Kind),
                       std::move(payload));
}

namespace {

// Decodes `message`; `getObject` copies the payload's object out of a message still in use, or
// moves it out of one given away.
template <class TMessageRef, class TGetObject>
std::optional<TWorkerReport> Decode(TMessageRef& message, const TGetObject& getObject) {
    if (message.Message != WM_WORKER_EVENT)
        return std::nullopt;
    TWorkerReport report;
    report.Kind = static_cast<TWorkerEvent>(message.WParam);
    switch (report.Kind) {
    case weProgress:
        report.Percent = static_cast<int>(message.LParam.Number);
        break;
    case weFileStarted:
    case weFileProperties:
    case weFileHashed:
        report.Record = getObject(message.LParam, static_cast<THashFile*>(nullptr));
        break;
    case weError:
    case weFileCancelled:
        if (const auto note = getObject(message.LParam, static_cast<TWorkerNote*>(nullptr))) {
            report.Text = note->Text;
            report.Reason = note->Reason;
            report.Record = note->Record;
        }
        break;
    default:
        break;
    }
    return report;
}

} // namespace

std::optional<TWorkerReport> DecodeWorkerMessage(const TMessage& message) {
    return Decode(message, []<class T>(const TPayload& payload, T*) { return payload.Get<T>(); });
}

std::optional<TWorkerReport> DecodeWorkerMessage(TMessage&& message) {
    return Decode(message, []<class T>(TPayload& payload, T*) { return payload.Take<T>(); });
}

void TWorkerReceiver::ReceiveMessage(TMessage message) {
    if (auto report = DecodeWorkerMessage(std::move(message)))
        ReceiveReport(std::move(*report));
}
