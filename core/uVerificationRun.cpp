#include "uVerificationRun.h"

#include "Translations.h"

#include <atomic>

#include "uFileSearch.h"

const std::array<std::string_view, VerifyResultCount> VerifyResultNames{
    "",
    QT_TRANSLATE_NOOP("TVerifyModel", "OK"),
    QT_TRANSLATE_NOOP("TVerifyModel", "FAILED"),
    QT_TRANSLATE_NOOP("TVerifyModel", "MISSING"),
    QT_TRANSLATE_NOOP("TVerifyModel", "ERROR"),
    QT_TRANSLATE_NOOP("TVerifyModel", "SKIPPED")};

namespace {

std::atomic<std::uint32_t> LastRunId{0};

// "3 failed": `one` and `many` are the source texts of the summary's words, shown translated.
std::string CountText(std::size_t count, const char* one, const char* many) {
    std::string text = CountToText(static_cast<std::int64_t>(count));
    text += ' ';
    text += Tr("TVerificationRun", count == 1 ? one : many);
    return text;
}

// Whether the expected digest is the file's, by the entry's type or, where its length left the
// type open, by another of its candidates, which then becomes the entry's type.
bool Matches(TVerificationItem& item, const THashList& hashes) {
    if (TDigestor::SameDigest(item.Computed, item.Entry.Digest)) {
        return true;
    }
    for (int type = FirstHashType; type <= LastHashType; ++type) {
        const auto candidate = static_cast<THashType>(type);
        if (InSet(item.Entry.Candidates, candidate) && hashes.HasHash(candidate) &&
            TDigestor::SameDigest(hashes.GetHash(candidate), item.Entry.Digest)) {
            item.Entry.HashType = candidate;
            item.Computed = hashes.GetHash(candidate);
            return true;
        }
    }
    return false;
}

} // namespace

TVerificationRun::TVerificationRun(TVerificationList list)
    : FileName(std::move(list.FileName)), UnreadLines(list.UnreadLines),
      MissingLeftOut(list.MissingLeftOut), UnreadLineNumbers(std::move(list.UnreadLineNumbers)),
      Id(++LastRunId) {
    Items.reserve(list.Entries.size());
    for (TVerificationEntry& entry : list.Entries) {
        Items.push_back(TVerificationItem{std::move(entry), vrPending, {}, {}});
    }
    Counts[vrPending] = Items.size();
}

std::uint64_t TVerificationRun::Tag(std::size_t index) const {
    // A tag of 0 marks a file hashed for itself, so entry numbers start at 1.
    return (std::uint64_t{Id} << 32) | (index + 1);
}

void TVerificationRun::Enqueue(TFileQueue& queue) {
    Queue = &queue;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const TVerificationEntry& entry = Items[i].Entry;
        queue.Add(TFileQueueItem{entry.Path, HashTypeBit(entry.HashType), Tag(i)});
    }
}

int TVerificationRun::IndexOf(const THashFile& record) const {
    if (record.Tag >> 32 != Id) {
        return -1;
    }
    // An entry is settled once: a late report of it (an error after a skip) changes nothing.
    const std::uint64_t number = record.Tag & 0xFFFFFFFFu;
    return number >= 1 && number <= Items.size() && Items[number - 1].Result == vrPending
               ? static_cast<int>(number - 1)
               : -1;
}

void TVerificationRun::Settle(std::size_t index, TVerifyResult result) {
    TVerificationItem& item = Items[index];
    if (item.Result != vrPending) {
        return;
    }
    item.Result = result;
    --Counts[vrPending];
    ++Counts[result];
    ++Settled;
}

int TVerificationRun::FileStarted(const THashFile& record) {
    Current = IndexOf(record);
    return Current;
}

int TVerificationRun::FileHashed(const THashFile& record) {
    const int index = IndexOf(record);
    if (index < 0) {
        return index;
    }
    TVerificationItem& item = Items[static_cast<std::size_t>(index)];
    item.Computed = record.Hashes.GetHash(item.Entry.HashType);
    if ((record.Properties.Attributes & faSysFile) != 0) {
        // A FIFO or a device hashes whatever it delivers now, which says nothing about a file.
        item.ErrorText = Tr("TVerificationRun", "Not a regular file");
        Settle(static_cast<std::size_t>(index), vrError);
    } else if (Matches(item, record.Hashes)) {
        Settle(static_cast<std::size_t>(index), vrOK);
    } else if (!item.Retried && Queue != nullptr &&
               (item.Entry.Candidates & ~HashTypeBit(item.Entry.HashType)) != 0) {
        // Hashed with the likeliest type only: once more with every type of its length, into
        // the same record of the log.
        item.Retried = true;
        Queue->Add(TFileQueueItem{item.Entry.Path, item.Entry.Candidates,
                                  Tag(static_cast<std::size_t>(index)), record.LogItem,
                                  record.LogSerial});
        return -1;
    } else {
        Settle(static_cast<std::size_t>(index), vrFailed);
    }
    return index;
}

int TVerificationRun::FileFailed(const THashFile& record) {
    const int index = IndexOf(record);
    if (index < 0) {
        return index;
    }
    TVerificationItem& item = Items[static_cast<std::size_t>(index)];
    std::string lookupFailure;
    if (GetPathKind(item.Entry.Path, lookupFailure) == pkNone && lookupFailure.empty()) {
        item.ErrorText = Tr("TVerificationRun", "No such file");
        Settle(static_cast<std::size_t>(index), vrMissing);
        return index;
    }
    // The system's reason says why, as the peers give it ("Too many levels of symbolic links").
    if ((record.Properties.Attributes & faDirectory) != 0) {
        item.ErrorText = Tr("TVerificationRun", "A folder, not a file");
    } else if (!lookupFailure.empty()) {
        item.ErrorText = lookupFailure;
    } else {
        item.ErrorText =
            record.ErrorReason.empty() ? WithoutClassName(record.ErrorMessage) : record.ErrorReason;
    }
    Settle(static_cast<std::size_t>(index), vrError);
    return index;
}

int TVerificationRun::FileCancelled() {
    const int index = Current;
    Current = -1;
    if (index >= 0) {
        Settle(static_cast<std::size_t>(index), vrSkipped);
    }
    return index;
}

void TVerificationRun::Abandon() {
    for (std::size_t i = 0; i < Items.size(); ++i) {
        Settle(i, vrSkipped);
    }
}

std::string VerificationSummary(const TVerifyCounts& counts, std::int64_t unreadLines,
                                std::int64_t missingLeftOut) {
    std::string text = CountText(counts[vrOK], QT_TRANSLATE_NOOP("TVerificationRun", "OK"),
                                 QT_TRANSLATE_NOOP("TVerificationRun", "OK"));
    const auto append = [&text](std::size_t count, const char* one, const char* many) {
        if (count > 0) {
            text += ", ";
            text += CountText(count, one, many);
        }
    };
    append(counts[vrFailed], QT_TRANSLATE_NOOP("TVerificationRun", "failed"),
           QT_TRANSLATE_NOOP("TVerificationRun", "failed"));
    append(counts[vrMissing], QT_TRANSLATE_NOOP("TVerificationRun", "missing"),
           QT_TRANSLATE_NOOP("TVerificationRun", "missing"));
    append(counts[vrError], QT_TRANSLATE_NOOP("TVerificationRun", "error"),
           QT_TRANSLATE_NOOP("TVerificationRun", "errors"));
    append(counts[vrSkipped], QT_TRANSLATE_NOOP("TVerificationRun", "skipped"),
           QT_TRANSLATE_NOOP("TVerificationRun", "skipped"));
    append(counts[vrPending], QT_TRANSLATE_NOOP("TVerificationRun", "waiting"),
           QT_TRANSLATE_NOOP("TVerificationRun", "waiting"));
    append(static_cast<std::size_t>(unreadLines),
           QT_TRANSLATE_NOOP("TVerificationRun", "line not understood"),
           QT_TRANSLATE_NOOP("TVerificationRun", "lines not understood"));
    append(static_cast<std::size_t>(missingLeftOut),
           QT_TRANSLATE_NOOP("TVerificationRun", "missing left out"),
           QT_TRANSLATE_NOOP("TVerificationRun", "missing left out"));
    return text;
}
