/*
 * Tracks the check of one checksum file's entries against the hashing worker's reports. Enqueue
 * gives each entry a tag: the run's Id in the high 32 bits and the entry number plus one in the
 * low bits. IndexOf maps each returned record back to a pending entry of this run. FileHashed,
 * FileFailed, FileCancelled and Abandon record outcomes through Settle, which moves an entry from
 * pending to its result once, so Done holds when Settled reaches the item count. Differing digests
 * are packed into a deque behind a one-byte length, and reason texts are stored once each, so each
 * entry keeps two 32-bit offsets.
 */
#include "uVerificationRun.h"

#include "Translations.h"

#include <array>
#include <atomic>

#include "uFileSearch.h"
#include "uText.h"

// Index 0 is vrPending and has an empty text, so a pending entry shows no outcome.
// QT_TRANSLATE_NOOP only marks the source texts under the TVerifyModel context and leaves them
// untranslated here.
const std::array<std::string_view, VerifyResultCount> VerifyResultNames{
    "",
    QT_TRANSLATE_NOOP("TVerifyModel", "OK"),
    QT_TRANSLATE_NOOP("TVerifyModel", "FAILED"),
    QT_TRANSLATE_NOOP("TVerifyModel", "MISSING"),
    QT_TRANSLATE_NOOP("TVerifyModel", "ERROR"),
    QT_TRANSLATE_NOOP("TVerifyModel", "SKIPPED")};

namespace {

// Atomic because runs are constructed in jobs on the verifier's reader thread. The pre-increment
// in the constructor makes the first Id 1, so no run's tag has a zero high half.
std::atomic<std::uint32_t> LastRunId{0};

// "3 failed": `one` and `many` are the source texts of the summary's words, shown translated.
std::string CountText(std::size_t count, const char* one, const char* many) {
    // For example, a count of 2 with "error" and "errors" gives the number as CountToText formats
    // it, a space, and the translation of "errors".
    std::string text = CountToText(static_cast<std::int64_t>(count));
    text += ' ';
    text += Tr("TVerificationRun", count == 1 ? one : many);
    return text;
}

} // namespace

// Items(Entries.size()) sees the moved-in entries only because Entries is declared before Items in
// the class. Swapping those declarations would size Items from an unconstructed vector.
TVerificationRun::TVerificationRun(TVerificationList list)
    : FileName(std::move(list.FileName)), UnreadLines(list.UnreadLines),
      MissingLeftOut(list.MissingLeftOut), UnreadLineNumbers(std::move(list.UnreadLineNumbers)),
      Id(++LastRunId), Entries(std::move(list.Entries)), Items(Entries.size()) {
    // The other counts start at zero from Counts{}.
    Counts[vrPending] = Items.size();
}

// Only digests that differ from the expected one are stored. For an OK entry the file's digest
// equals the expected one, so it is rebuilt on demand. Every other result without a stored digest
// gives an empty string.
std::string TVerificationRun::Computed(std::size_t index) const {
    const TVerificationItem& item = Items[index];
    if (item.ComputedAt != TVerificationItem::None) {
        const auto text = ComputedTexts.begin() + item.ComputedAt;
        // The byte at ComputedAt is the length. A 64-character digest, for example, is stored as
        // the byte 64 followed by its 64 characters. The cast to uint8_t keeps lengths from 128 to
        // 255 from being read as negative.
        return {text + 1, text + 1 + static_cast<std::uint8_t>(*text)};
    }
    if (item.Result != vrOK) {
        return {};
    }
    // The file's digest is the one expected, in the letter case of its type's digestor.
    const TVerificationEntry& entry = Entries[index];
    return WithLetterCase(entry.Digest(), HashTypeInfos[entry.HashType].UpperCase);
}

std::string TVerificationRun::ErrorText(std::size_t index) const {
    const std::uint32_t at = Items[index].ErrorAt;
    // ErrorAt indexes the interned ErrorTexts; None means no reason was set.
    return at == TVerificationItem::None ? std::string() : ErrorTexts[at];
}

void TVerificationRun::SetComputed(std::size_t index, const std::string& digest) {
    // A length must fit the one-byte prefix, so it ranges from 1 to 255. One append adds at most
    // 256 bytes, so a start offset below UINT32_MAX - 256 stays below None and fits ComputedAt.
    // When the digest is refused, ComputedAt stays None and Computed returns empty for that non-OK
    // entry.
    if (digest.empty() || digest.size() > UINT8_MAX || ComputedTexts.size() > UINT32_MAX - 256) {
        return;
    }
    // The offset points at the length byte, which is pushed next.
    Items[index].ComputedAt = static_cast<std::uint32_t>(ComputedTexts.size());
    ComputedTexts.push_back(static_cast<char>(digest.size()));
    ComputedTexts.insert(ComputedTexts.end(), digest.begin(), digest.end());
}

void TVerificationRun::SetErrorText(std::size_t index, const std::string& text) {
    // The new index (the current size) is used only when the text is new. A million "No such file"
    // entries therefore share one string, and all their ErrorAt values are equal.
    const auto [found, added] =
        ErrorTextIndex.try_emplace(text, static_cast<std::uint32_t>(ErrorTexts.size()));
    if (added) {
        ErrorTexts.push_back(text);
    }
    Items[index].ErrorAt = found->second;
}

// Whether the expected digest is the file's, by the entry's type or, where its length left the
// type open, by another of its candidates, which then becomes the entry's type.
bool TVerificationRun::Matches(std::size_t index, const THashList& hashes) {
    // The entry's own type is tried first, since Enqueue hashed with only that type.
    TVerificationEntry& entry = Entries[index];
    if (hashes.HasHash(entry.HashType) && entry.Matches(hashes.GetHash(entry.HashType))) {
        return true;
    }
    // Candidates are tried in enum order, and the first that matches wins. Writing it into
    // HashType means Computed later uses that type's letter case.
    for (int type = FirstHashType; type <= LastHashType; ++type) {
        const auto candidate = static_cast<THashType>(type);
        if (InSet(entry.Candidates, candidate) && hashes.HasHash(candidate) &&
            entry.Matches(hashes.GetHash(candidate))) {
            entry.HashType = candidate;
            return true;
        }
    }
    return false;
}

// For example, Id 3 and index 0 give 0x0000000300000001.
std::uint64_t TVerificationRun::Tag(std::size_t index) const {
    // A tag of 0 marks a file hashed for itself, so entry numbers start at 1.
    return (std::uint64_t{Id} << 32) | (index + 1);
}

// Queue is kept for FileHashed's second pass. Each entry carries only its own type's bit, so the
// first pass computes one digest per file.
void TVerificationRun::Enqueue(TFileQueue& queue) {
    Queue = &queue;
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const TVerificationEntry& entry = Entries[i];
        queue.Add(TFileQueueItem{std::string(entry.Path()), HashTypeBit(entry.HashType), Tag(i)});
    }
}

int TVerificationRun::IndexOf(const THashFile& record) const {
    // A tag of another run, or 0 for a file hashed for itself, gives -1. The verifier offers a
    // record to each run until one accepts it.
    if (record.Tag >> 32 != Id) {
        return -1;
    }
    // An entry is settled once: a late report of it (an error after a skip) changes nothing.
    const std::uint64_t number = record.Tag & 0xFFFFFFFFu;
    // A low half of 0 or beyond the item count is rejected. A low half of 5, for example, gives
    // index 4, but only while that entry is pending.
    return number >= 1 && number <= Items.size() && Items[number - 1].Result == vrPending
               ? static_cast<int>(number - 1)
               : -1;
}

// Ignoring entries that are already settled keeps Counts and Settled consistent. Abandon relies on
// this to skip only the pending ones.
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
    // FileCancelled receives no record, so the started entry is remembered here. A record of
    // another run sets Current to -1, so a later cancel settles nothing in this run.
    Current = IndexOf(record);
    return Current;
}

int TVerificationRun::FileHashed(const THashFile& record) {
    const int index = IndexOf(record);
    if (index < 0) {
        return index;
    }
    const auto at = static_cast<std::size_t>(index);
    TVerificationItem& item = Items[at];
    const TVerificationEntry& entry = Entries[at];
    if ((record.Properties.Attributes & faSysFile) != 0) {
        // A FIFO or a device hashes whatever it delivers now, which says nothing about a file.
        SetComputed(at, record.Hashes.GetHash(entry.HashType));
        // The digest was computed but is kept only for display; the outcome is an error, not a
        // comparison.
        SetErrorText(at, Tr("TVerificationRun", "Not a regular file"));
        Settle(at, vrError);
    } else if (Matches(at, record.Hashes)) {
        Settle(at, vrOK);
    } else if (!item.Retried && Queue != nullptr &&
               (entry.Candidates & ~HashTypeBit(entry.HashType)) != 0) {
        // Hashed with the likeliest type only: once more with every type of its length, into
        // the same record of the log.
        item.Retried = true;
        Queue->Add(TFileQueueItem{std::string(entry.Path()), entry.Candidates, Tag(at),
                                  record.LogItem, record.LogSerial});
        // The entry stays pending and nothing is reported yet. The second report carries the same
        // tag, and with Retried set, a mismatch then falls through to vrFailed.
        return -1;
    } else {
        // HashType is still the first type here, because Matches changes it only on a match, so
        // the stored digest is of that type.
        SetComputed(at, record.Hashes.GetHash(entry.HashType));
        Settle(at, vrFailed);
    }
    return index;
}

int TVerificationRun::FileFailed(const THashFile& record) {
    const int index = IndexOf(record);
    if (index < 0) {
        return index;
    }
    const auto at = static_cast<std::size_t>(index);
    std::string lookupFailure;
    // The path is looked up again to tell a missing file from an unreadable one. pkNone with no
    // lookup failure counts as missing; anything else is an error.
    if (GetPathKind(std::string(Entries[at].Path()), lookupFailure) == pkNone &&
        lookupFailure.empty()) {
        SetErrorText(at, Tr("TVerificationRun", "No such file"));
        Settle(at, vrMissing);
        return index;
    }
    // The system's reason says why, as the peers give it ("Too many levels of symbolic links").
    if ((record.Properties.Attributes & faDirectory) != 0) {
        SetErrorText(at, Tr("TVerificationRun", "A folder, not a file"));
    } else if (!lookupFailure.empty()) {
        SetErrorText(at, lookupFailure);
    } else {
        SetErrorText(at, record.ErrorReason.empty() ? WithoutClassName(record.ErrorMessage)
                                                    : record.ErrorReason);
    }
    Settle(at, vrError);
    return index;
}

int TVerificationRun::FileCancelled() {
    // Resetting Current means a second cancel settles nothing.
    const int index = Current;
    Current = -1;
    if (index >= 0) {
        Settle(static_cast<std::size_t>(index), vrSkipped);
    }
    return index;
}

void TVerificationRun::Abandon() {
    // Settle leaves settled entries alone, so only pending entries become vrSkipped, and Done
    // holds afterwards.
    for (std::size_t i = 0; i < Items.size(); ++i) {
        Settle(i, vrSkipped);
    }
}

// The OK count is always written, even when it is 0, so the text is never empty. The other counts
// appear only when above zero, in fixed order. OK 5 with one error, for example, gives "5 OK, 1
// error".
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
    // The last two counts come from the list as read, not from Counts.
    append(static_cast<std::size_t>(unreadLines),
           QT_TRANSLATE_NOOP("TVerificationRun", "line not understood"),
           QT_TRANSLATE_NOOP("TVerificationRun", "lines not understood"));
    append(static_cast<std::size_t>(missingLeftOut),
           QT_TRANSLATE_NOOP("TVerificationRun", "missing left out"),
           QT_TRANSLATE_NOOP("TVerificationRun", "missing left out"));
    return text;
}
