#pragma once

#include "PagedBytes.h"
#include "uArena.h"
#include "uDigestor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// The log: every record of the run, in the order the worker started on them.
///
/// A log of a million files must not cost a million copies of what the worker's records carry
/// while they are filled. The log keeps of each record only what it shows and writes, once and
/// compactly: the path as its folder (shared by every file of the folder) and its name, the
/// record's state, its size, and its digests as bytes, which a long log keeps in a file mapped
/// into memory (TPagedBytes). Texts are made only when a record (or a
/// part of it) is asked for. The worker's THashFile stays the record of the file in hand; the
/// log takes from it what it has when the record is added and whenever the run learns more.
///
/// Touched by one thread only (the run's).
class THashFileList {
public:
    THashFileList();
    ~THashFileList();
    THashFileList(const THashFileList&) = delete;
    THashFileList& operator=(const THashFileList&) = delete;

    int Count() const { return static_cast<int>(EntryCount); }
    /// Appends what `record` holds (see Update), sets its LogItem and LogSerial and returns that
    /// index. A record read again (FillsLogItem) that names a place in this log fills that place
    /// anew instead.
    int Add(THashFile& record);
    int Add(const THashFilePtr& record) { return Add(*record); }
    /// Takes the record's state into its place in the log and, once it is hashed, its size and
    /// digests. A record that is not in the log changes nothing.
    void Update(const THashFile& record);
    /// Removes every record and gives their memory back.
    void Clear();

    /// A record made from what the log keeps at `index` (std::out_of_range beyond the log):
    /// FileName, LogItem, State and, once hashed, the size and digests. It counts as the log's.
    THashFilePtr Items(int index) const;
    /// Items into an existing record, whose memory is used again (a save of a million records
    /// allocates nothing per record).
    void Get(int index, THashFile& record) const;
    /// True when `record` is a record of the log: added to it (or made by Items) since the log
    /// was last cleared.
    bool Contains(const THashFile* record) const;
    /// The record added just before `record`, or null when it is the first or not in the log.
    THashFilePtr GetPrevious(const THashFile* record) const;

    // The parts of the record at a valid index, for whoever shows one part of many records.

    /// The path as it was queued: Folder followed by Name.
    std::string FileName(int index) const;
    std::string_view Folder(int index) const;
    std::string_view Name(int index) const;
    /// A number that is the same for two records exactly when their folders are the same.
    std::uint32_t FolderId(int index) const { return Entry(index).Folder; }
    TRecordState State(int index) const;
    /// Whether the size is known: the record is hashed and its properties were read.
    bool HasSize(int index) const;
    std::int64_t Size(int index) const;
    /// The types whose digests the record holds (none before it is hashed).
    THashTypes Types(int index) const;
    /// The digest text of `type`, empty when the record holds none.
    std::string Hash(int index, THashType type) const;
    /// The digest's DigestBytes bytes, or null when the record holds none of `type` or holds a
    /// text that is not a digest's (which only a test stores). Counts as a read (ReadDigests).
    const std::uint8_t* DigestBytes(int index, THashType type) const;
    /// Where DigestBytes are, for a reader on another thread that lets go of them itself
    /// (DigestPages): not counted as a read on this one.
    const std::uint8_t* DigestPlace(int index, THashType type) const;
    /// The pages the log's digests are kept in, for a reader on another thread (a sort) to let
    /// go of them as it reads; valid until Clear.
    TPagedBytes::TFilePages DigestPages() const { return Digests.FilePages(); }

private:
    struct TEntry {
        TByteArena::TRef Name = 0;
        TPagedBytes::TRef Digests = 0; ///< the bytes of each type in Types, in type order
        std::int64_t Size = 0;
        std::uint32_t Folder = 0;
        std::uint32_t Types : 24;
        std::uint32_t State : 2;
        std::uint32_t Valid : 1;
        std::uint32_t TextHashes : 1; ///< the digests are in TextHashes, not in the arena
    };
    static_assert(HashTypeCount <= 24, "the types of a record must fit its 24 bits");

    static constexpr std::size_t EntriesPerChunk = 2048;

    const TEntry& Entry(int index) const {
        const auto i = static_cast<std::size_t>(index);
        return EntryChunks[i / EntriesPerChunk][i % EntriesPerChunk];
    }
    TEntry& Entry(int index) {
        const auto i = static_cast<std::size_t>(index);
        return EntryChunks[i / EntriesPerChunk][i % EntriesPerChunk];
    }
    std::uint32_t FolderOf(std::string_view folder);
    /// The bytes of the entry's digests, read back: a reader going through the digests of a long
    /// log (a sort, a find, a save) would otherwise bring all of them back into memory.
    const std::uint8_t* ReadDigests(const TEntry& entry) const;
    /// Where the entry's digest of `type` is, or null.
    const std::uint8_t* DigestAt(int index, THashType type, bool read) const;
    void StoreHashes(TEntry& entry, int index, const THashList& hashes);

    // Entries in chunks that never move, so that a long log grows without copying itself and
    // without the unused half a doubling vector can leave.
    std::vector<std::unique_ptr<TEntry[]>> EntryChunks;
    std::size_t EntryCount = 0;
    TByteArena Texts;
    // All the types' digests of a file are more than the rest of its record: they are the part
    // of a long log the kernel may keep out of memory.
    TPagedBytes Digests;
    mutable std::uint32_t DigestReads = 0;
    // Folder texts in Texts; the map's keys point at them.
    std::vector<TByteArena::TRef> Folders;
    std::unordered_map<std::string_view, std::uint32_t> FolderIds;
    std::uint32_t LastFolder = 0;
    bool HasLastFolder = false;
    // Digest texts that are not what a digestor writes (only tests set such), by index.
    std::unordered_map<int, THashList> TextHashes;
    std::uint64_t Serial;
};
