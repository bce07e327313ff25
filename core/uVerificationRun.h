#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "uThreads.h"
#include "uVerificationReader.h"

// The check of one checksum file over the hashing worker, without any window: its entries go into
// the worker's queue, each with its own type and a tag, and the records that come back are
// matched to their entries. Whoever receives the worker's reports (the verifier, the benchmark)
// hands them on here, from one thread.

/// The outcome of one entry.
enum TVerifyResult : int {
    vrPending = 0, ///< not yet hashed
    vrOK,          ///< the digest matches
    vrFailed,      ///< the digest differs
    vrMissing,     ///< no such file
    vrError,       ///< the file could not be read: ErrorText says why
    vrSkipped,     ///< skipped or cancelled by the user
};
constexpr int VerifyResultCount = 6;

/// Texts of the outcomes as shown, indexed by TVerifyResult.
extern const std::array<std::string_view, VerifyResultCount> VerifyResultNames;

/// How many entries have each outcome, indexed by TVerifyResult.
using TVerifyCounts = std::array<std::size_t, VerifyResultCount>;

/// "1,204 OK, 2 failed, 1 missing" and whatever else there is to tell (errors, skipped, waiting
/// entries, lines not understood, missing files left out).
std::string VerificationSummary(const TVerifyCounts& counts, std::int64_t unreadLines,
                                std::int64_t missingLeftOut = 0);

/// The outcome of one entry (TVerificationRun::Entries holds the entry itself).
struct TVerificationItem {
    TVerifyResult Result = vrPending;
    bool Retried = false; ///< queued again with every type its digest length allows
    /// Where the run keeps the digest found for an entry whose digest differs from it, and why
    /// an entry could not be checked; None when there is none.
    std::uint32_t ComputedAt = None;
    std::uint32_t ErrorAt = None;
    static constexpr std::uint32_t None = UINT32_MAX;
};

class TVerificationRun {
public:
    /// Takes the entries of `list`, all pending.
    explicit TVerificationRun(TVerificationList list);

    /// Queues every entry with its own type and this run's tag. An entry whose digest length
    /// several types share is hashed with its likeliest type first; only when that does not match
    /// is it queued again, once, with all of them (most lists use the likeliest type, and every
    /// further type costs a pass over each file). `queue` must outlive the run.
    void Enqueue(TFileQueue& queue);

    // The worker's reports of a record; each returns the index of the entry it settled (or, for
    // FileStarted, began), or -1 when the record is not one of this run's or its entry was queued
    // again.
    int FileStarted(const THashFile& record);
    int FileHashed(const THashFile& record);
    int FileFailed(const THashFile& record);
    /// The file being hashed was skipped.
    int FileCancelled();
    /// The queue was cleared: every entry still pending is skipped.
    void Abandon();

    /// Every entry has its outcome.
    bool Done() const { return Settled == Items.size(); }
    std::size_t Count(TVerifyResult result) const {
        return Counts[static_cast<std::size_t>(result)];
    }
    const TVerifyCounts& ResultCounts() const { return Counts; }
    /// VerificationSummary of this file.
    std::string Summary() const { return VerificationSummary(Counts, UnreadLines, MissingLeftOut); }

    const std::string FileName;
    const std::int64_t UnreadLines;
    const std::int64_t MissingLeftOut; ///< entries of missing files left out of the run
    const std::vector<std::int64_t> UnreadLineNumbers;
    const std::uint32_t Id; ///< unique in the process; the high half of every tag
    /// The entries, and their outcomes at the same places.
    std::vector<TVerificationEntry> Entries;
    std::vector<TVerificationItem> Items;

    /// The digest found for entry `index` (its type's letter case), empty when it was not hashed.
    std::string Computed(std::size_t index) const;
    /// Why entry `index` could not be checked (missing or an error), empty otherwise.
    std::string ErrorText(std::size_t index) const;

private:
    int IndexOf(const THashFile& record) const;
    std::uint64_t Tag(std::size_t index) const;
    void Settle(std::size_t index, TVerifyResult result);
    void SetComputed(std::size_t index, const std::string& digest);
    void SetErrorText(std::size_t index, const std::string& text);
    bool Matches(std::size_t index, const THashList& hashes);

    TVerifyCounts Counts{};
    std::size_t Settled = 0;
    int Current = -1;            ///< the entry being hashed
    TFileQueue* Queue = nullptr; ///< where the entries went, for those queued again
    /// The digests found that differ from the expected ones, each its length and its text, one
    /// after another; in blocks that are never copied as it grows.
    std::deque<char> ComputedTexts;
    /// The reasons given, each once: a million missing files share one.
    std::vector<std::string> ErrorTexts;
    std::unordered_map<std::string, std::uint32_t> ErrorTextIndex;
};
