/*
 * Coordinates the checks of checksum files. VerifyFiles posts each file to a reader thread, which
 * builds a TVerificationRun and posts it back through the mailbox to AddRun. AddRun keeps the run
 * and queues its entries into the THashRun's queue. The run's signals return to FileStarted,
 * Settle, FileCancelled and QueueCleared. These offer each report to the runs, Settle until one
 * claims the record's tag, and Report then emits EntrySettled and messages. ReadsPending and
 * ReadGeneration track files still being read so Cancel can drop them. Cancelled holds runs whose
 * dropped entries are skipped once the worker goes idle.
 */
#include "uVerifier.h"

#include "Translations.h"

#include "Exception.h"
#include "GuardedConnect.h"
#include "Mailbox.h"
#include "uHashRun.h"
#include "uJobThread.h"

#include <QScopeGuard>

#include <algorithm>

// Run is a QPointer, so it becomes null if the THashRun is destroyed. AddRun then queues nothing.
TVerifier::TVerifier(THashRun& run, QObject* parent) : QObject(parent), Run(&run) {
    GuardedConnect(&run, &THashRun::FileStarted, this, &TVerifier::FileStarted);
    // Hashed and failed records share Settle; the member pointer selects which run method handles
    // the record.
    GuardedConnect(&run, &THashRun::FileHashed, this,
                   [](TVerifier* verifier, const THashFilePtr& record) {
                       verifier->Settle(record, &TVerificationRun::FileHashed);
                   });
    GuardedConnect(&run, &THashRun::ErrorReported, this,
                   [](TVerifier* verifier, const THashFilePtr& record) {
                       verifier->Settle(record, &TVerificationRun::FileFailed);
                   });
    GuardedConnect(&run, &THashRun::FileCancelled, this, &TVerifier::FileCancelled);
    GuardedConnect(&run, &THashRun::QueueCleared, this, &TVerifier::QueueCleared);
    // Going idle is when AbandonCancelled skips the entries Cancel dropped.
    GuardedConnect(&run, &THashRun::WorkingChanged, this, [](TVerifier* verifier, bool working) {
        if (!working)
            verifier->AbandonCancelled();
    });
}

TVerifier::~TVerifier() {
    // Its thread has ended before anything it reports to goes.
    Reader.reset();
}

bool TVerifier::AllDone() const {
    // With no runs this is false, for instance while the first files are still being read.
    return ReadsPending == 0 && !FileRuns.empty() &&
           std::all_of(FileRuns.begin(), FileRuns.end(),
                       [](const auto& run) { return run->Done(); });
}

void TVerifier::Message(TMessageKind kind, std::string text, std::string detail,
                        std::string reason) {
    // The detail becomes the only line of Details.
    emit MessageAdded(TUserMessage{kind, std::move(text), {std::move(detail)}, std::move(reason)});
}

void TVerifier::VerifyFiles(const std::vector<std::string>& checksumFiles) {
    // Finished files make room for the new ones; files still being checked (or read) stay.
    if (AllDone()) {
        FileRuns.clear();
        Cancelled.clear();
        Problems = 0;
        Unlisted.clear();
        emit RunsCleared();
    }
    // The thread and the mailbox are made once and kept for later calls.
    if (!Reader) {
        Mail = std::make_unique<TMailbox>();
        Reader = std::make_unique<TJobThread>();
    }
    // A list of a million entries takes seconds to read: the reader's thread reads each file and
    // makes its entries, the verifier takes them in the order given.
    for (const std::string& fileName : checksumFiles) {
        ++ReadsPending;
        // The options and the generation are copied now, so a later setter call or Cancel does not
        // change a job already given. The generation lets AddRun recognise files given before a
        // Cancel.
        Reader->Post([this, fileName, ambiguous = Ambiguous, leaveOutMissing = LeaveOutMissing,
                      generation = ReadGeneration] {
            auto read = std::make_shared<TReadChecksumFile>();
            read->FileName = fileName;
            read->Generation = generation;
            // Read failures become Error and Reason instead of leaving the thread. Run then stays
            // null, which AddRun treats as an unreadable file.
            try {
                TVerificationList list = ReadVerificationFile(fileName, ambiguous);
                if (leaveOutMissing)
                    LeaveOutMissingEntries(list);
                read->Run = std::make_unique<TVerificationRun>(std::move(list));
            } catch (const std::exception& error) {
                read->Error = error.what();
                read->Reason = ExceptionReason(error);
            }
            // read is shared into the posted job; AddRun moves the run out of it.
            Mail->Post([this, read] { AddRun(*read); });
        });
    }
}

void TVerifier::AddRun(TReadChecksumFile& read) {
    // Decremented first, so AllDone and the FilesRead guard count this file as read on every
    // return path.
    --ReadsPending;
    // Told last, when this file's entries are queued.
    const auto allRead = qScopeGuard([this] {
        if (ReadsPending == 0)
            emit FilesRead();
    });
    // Cancel came after the file was given: its entries are not checked.
    if (read.Generation != ReadGeneration) {
        if (AllDone())
            emit Finished();
        return;
    }
    const std::string& fileName = read.FileName;
    if (!read.Run) {
        Message(mkError, Tr("TVerifier", "Checksum file not read"), read.Error, read.Reason);
        if (AllDone())
            emit Finished();
        return;
    }
    std::unique_ptr<TVerificationRun> run = std::move(read.Run);
    if (run->UnreadLines > 0) {
        std::string lines;
        for (const std::int64_t line : run->UnreadLineNumbers) {
            lines += (lines.empty() ? Tr("TVerifier", "line") + " " : ", ") + std::to_string(line);
        }
        if (run->UnreadLines > static_cast<std::int64_t>(run->UnreadLineNumbers.size()))
            lines += ", ...";
        const QString count = QString::fromStdString(CountToText(run->UnreadLines));
        Message(mkWarning,
                (run->UnreadLines == 1 ? TrQ("TVerifier", "%1 line not understood")
                                       : TrQ("TVerifier", "%1 lines not understood"))
                    .arg(count)
                    .toStdString(),
                fileName + ": " + lines);
    }
    // Runs without items are still added, and Done is true at once (0 settled of 0), so the
    // finished message below follows.
    if (run->Items.empty() && run->MissingLeftOut > 0) {
        // As the GNU tools say it: nothing was checked, which is no success.
        Message(mkWarning, Tr("TVerifier", "No file was verified"),
                fileName + ": " +
                    TrQ("TVerifier", "%1 missing left out")
                        .arg(QString::fromStdString(CountToText(run->MissingLeftOut)))
                        .toStdString());
    } else if (run->Items.empty()) {
        Message(mkWarning, Tr("TVerifier", "No checksum entries found"), fileName);
    }
    FileRuns.push_back(std::move(run));
    // The reference stays valid as FileRuns grows, because it owns the runs through unique_ptr.
    // RunAdded precedes Enqueue, so listeners know the run before any of its entries are reported.
    TVerificationRun& added = *FileRuns.back();
    emit RunAdded(&added);
    if (Run)
        added.Enqueue(Run->Queue());
    if (added.Done()) {
        Message(mkInformation, Tr("TVerifier", "Verification finished"),
                fileName + ": " + added.Summary());
    }
    if (AllDone())
        emit Finished();
}

// Only finished runs are read again from disk. VerifyFiles clears the old runs only if every run
// is done; otherwise the new runs join them.
void TVerifier::VerifyAgain() {
    std::vector<std::string> files;
    for (const auto& run : FileRuns) {
        if (run->Done())
            files.push_back(run->FileName);
    }
    if (!files.empty())
        VerifyFiles(files);
}

void TVerifier::FileStarted(const THashFilePtr& record) {
    if (!record)
        return;
    // Every run gets the report, so each sets or resets its own Current.
    for (const auto& run : FileRuns)
        run->FileStarted(*record);
}

void TVerifier::Settle(const THashFilePtr& record, TSettle settle) {
    // Tag 0 is a file hashed for itself and belongs to no run.
    if (!record || record->Tag == 0)
        return;
    for (const auto& run : FileRuns) {
        // Only the run whose Id is in the tag can return an index. A retry returns -1 and is not
        // reported.
        const int index = (run.get()->*settle)(*record);
        if (index >= 0) {
            Report(*run, index);
            return;
        }
    }
}

void TVerifier::FileCancelled() {
    // No early return: each run clears its Current, and only the one that owned the started file
    // reports.
    for (const auto& run : FileRuns) {
        const int index = run->FileCancelled();
        if (index >= 0)
            Report(*run, index);
    }
}

void TVerifier::QueueCleared() {
    // The files still being read are dropped with the queue.
    ++ReadGeneration;
    for (const auto& run : FileRuns) {
        if (!run->Done())
            Cancelled.push_back(run.get());
    }
    // A worker that is idle with nothing left to report will not report going idle again.
    if (!Run || (!Run->IsWorking() && !Run->HasBacklog()))
        AbandonCancelled();
}

// The entries Cancel took out of the queue will never be reported: once the worker has reported
// everything it did before, they are skipped.
void TVerifier::AbandonCancelled() {
    // A moved-from vector is valid but unspecified, so clear makes Cancelled empty for a later
    // Cancel. The runs are matched by pointer only.
    const std::vector<TVerificationRun*> cancelled = std::move(Cancelled);
    Cancelled.clear();
    bool abandoned = false;
    for (const auto& run : FileRuns) {
        if (!run->Done() &&
            std::find(cancelled.begin(), cancelled.end(), run.get()) != cancelled.end()) {
            run->Abandon();
            abandoned = true;
            emit RunAbandoned(run.get());
            Message(mkInformation, Tr("TVerifier", "Verification cancelled"),
                    run->FileName + ": " + run->Summary());
        }
    }
    // Finished is emitted only if something was abandoned, so an idle report with nothing
    // cancelled announces nothing.
    if (abandoned && AllDone())
        emit Finished();
}

void TVerifier::Report(const TVerificationRun& run, int index) {
    const auto at = static_cast<std::size_t>(index);
    const TVerificationItem& item = run.Items[at];
    const std::string path(run.Entries[at].Path());
    emit EntrySettled(&run, index);
    const bool problem =
        item.Result == vrFailed || item.Result == vrMissing || item.Result == vrError;
    // ++Problems runs only for problems. Listed lines stop after ListedProblems across all runs
    // since the last clearing. For example, 150 missing files in one run give 100 "File missing"
    // lines, then "50 more problems not listed" when that run ends.
    if (problem && ++Problems > ListedProblems) {
        // A list of a million missing files would cost a line each: the verification window has
        // every entry, the messages list the count.
        ++Unlisted[&run];
    } else if (item.Result == vrFailed) {
        Message(mkWarning, Tr("TVerifier", "Checksum mismatch"), path);
    } else if (item.Result == vrMissing) {
        Message(mkWarning, Tr("TVerifier", "File missing"), path);
    } else if (item.Result == vrError) {
        Message(mkWarning, Tr("TVerifier", "File not checked"), path + ": " + run.ErrorText(at));
    }
    // The unlisted count is reported before the run's summary.
    if (run.Done()) {
        const auto unlisted = Unlisted.find(&run);
        if (unlisted != Unlisted.end()) {
            const std::size_t count = unlisted->second;
            Unlisted.erase(unlisted);
            const QString shown =
                QString::fromStdString(CountToText(static_cast<std::int64_t>(count)));
            Message(mkWarning,
                    (count == 1 ? TrQ("TVerifier", "%1 more problem not listed")
                                : TrQ("TVerifier", "%1 more problems not listed"))
                        .arg(shown)
                        .toStdString(),
                    run.FileName + ": " +
                        Tr("TVerifier", "the verification window shows every entry"));
        }
        Message(mkInformation, Tr("TVerifier", "Verification finished"),
                run.FileName + ": " + run.Summary());
        if (AllDone())
            emit Finished();
    }
}

std::string TVerifier::Summary() const {
    TVerifyCounts counts{};
    std::int64_t unread = 0;
    std::int64_t leftOut = 0;
    for (const auto& run : FileRuns) {
        // The counts are summed over every kept run, including runs that are still pending.
        for (std::size_t result = 0; result < counts.size(); ++result)
            counts[result] += run->ResultCounts()[result];
        unread += run->UnreadLines;
        leftOut += run->MissingLeftOut;
    }
    return VerificationSummary(counts, unread, leftOut);
}
