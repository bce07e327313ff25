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

std::optional<TWorkerReport> DecodeWorkerMessage(const TMessage& message) {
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
        report.Record = message.LParam.Get<THashFile>();
        break;
    case weError:
    case weFileCancelled:
        if (const auto note = message.LParam.Get<TWorkerNote>()) {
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

void TWorkerReceiver::ReceiveMessage(TMessage message) {
    if (auto report = DecodeWorkerMessage(message))
        ReceiveReport(std::move(*report));
}
