/*
 * Keeps the run's log as compact entries in fixed-size chunks. Add splits a record's path into a
 * folder id shared by the folder's files and a name in the text arena, and Update copies state
 * and, once hashed, size and digest bytes into paged storage. Readers such as Get, Items, Hash and
 * DigestBytes rebuild texts and records from these entries on demand. A serial from a process-wide
 * counter, taken at construction and at every Clear, tells which log a record's LogItem belongs
 * to, so Contains turns away records of other logs or earlier generations.
 */
#include "uHashFileList.h"

#include <atomic>
#include <stdexcept>

namespace {

// Every log and every generation of one (a cleared log starts a new one) has a serial of its
// own, so that a record names the log it is in, not just an index that another may reuse.
std::uint64_t NextSerial() {
    // One counter for all logs; the pre-increment makes the first serial 1, so a record never
    // added (LogSerial 0) matches no log.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::size_t DigestSize(int type) {
    return static_cast<std::size_t>(HashTypeInfos[static_cast<std::size_t>(type)].DigestBytes);
}

} // namespace

THashFileList::THashFileList() : Serial(NextSerial()) {}

THashFileList::~THashFileList() = default;

std::uint32_t THashFileList::FolderOf(std::string_view folder) {
    // Files come folder by folder: the folder of the file before is the likely one.
    if (HasLastFolder && Texts.Text(Folders[LastFolder]) == folder) {
        return LastFolder;
    }
    const auto found = FolderIds.find(folder);
    if (found != FolderIds.end()) {
        LastFolder = found->second;
    } else {
        // The map's key is a view of the arena's copy, not of `folder`, which points into a
        // record's FileName and need not outlive this call.
        const TByteArena::TRef ref = Texts.AppendText(folder);
        LastFolder = static_cast<std::uint32_t>(Folders.size());
        Folders.push_back(ref);
        FolderIds.emplace(Texts.Text(ref), LastFolder);
    }
    HasLastFolder = true;
    return LastFolder;
}

const std::uint8_t* THashFileList::ReadDigests(const TEntry& entry) const {
    // A page of the digests holds those of a few dozen files: a reader that has gone through
    // this many has left most of what it read behind.
    constexpr std::uint32_t ReadsBetweenLettingGo = 16384;
    // The counter is mutable because reads happen through const methods; every 16384th read
    // releases the file pages read so far.
    if (++DigestReads == ReadsBetweenLettingGo) {
        DigestReads = 0;
        Digests.LetGoOfFilePages();
    }
    return Digests.At(entry.Digests);
}

int THashFileList::Add(THashFile& record) {
    // A record from a cleared or other log fails Contains and falls through to be appended as a
    // new entry.
    if (record.FillsLogItem && Contains(&record)) {
        // The file read again takes its record's place, which it fills anew.
        TEntry& entry = Entry(record.LogItem);
        // Zeroing Types and TextHashes reopens the entry, since Update stores size and digests
        // only while both are zero.
        entry.Types = 0;
        entry.Valid = 0;
        if (entry.TextHashes != 0) {
            TextHashes.erase(record.LogItem);
            entry.TextHashes = 0;
        }
        Update(record);
        return record.LogItem;
    }
    // Indexes are returned as int, so the count must stay below 2^31-1.
    if (EntryCount >= 0x7FFFFFFF) {
        throw std::length_error("the log is full");
    }
    // A chunk is added when the count reaches a multiple of 2048: entry 2048 opens the second
    // chunk, entry 4096 the third.
    if (EntryCount % EntriesPerChunk == 0) {
        EntryChunks.push_back(std::make_unique<TEntry[]>(EntriesPerChunk));
    }
    const auto index = static_cast<int>(EntryCount);
    TEntry& entry = Entry(index);
    entry = TEntry{};
    entry.Types = 0;
    entry.State = rsStarted;
    entry.Valid = 0;
    entry.TextHashes = 0;
    const std::string_view path = record.FileName;
    // For "/a/b/c.txt" the last slash is at 4, so the folder is "/a/b/" and the name "c.txt"; a
    // path with no slash has an empty folder.
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    entry.Folder = FolderOf(path.substr(0, nameStart));
    entry.Name = Texts.AppendText(path.substr(nameStart));
    ++EntryCount;
    record.LogItem = index;
    record.LogSerial = Serial;
    Update(record);
    return index;
}

void THashFileList::Update(const THashFile& record) {
    if (!Contains(&record)) {
        return;
    }
    TEntry& entry = Entry(record.LogItem);
    entry.State = record.State;
    // Size and digests are complete only once the file is hashed; they are stored once.
    if (record.State != rsHashed || entry.Types != 0 || entry.TextHashes != 0) {
        return;
    }
    entry.Valid = record.Properties.Valid ? 1 : 0;
    entry.Size = record.Properties.Size;
    StoreHashes(entry, record.LogItem, record.Hashes);
}

void THashFileList::StoreHashes(TEntry& entry, int index, const THashList& hashes) {
    // The mask drops the htNone bit and any bit above LastHashType.
    const THashTypes types = hashes.Types & AllHashTypes();
    std::size_t bytes = 0;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (InSet(types, static_cast<THashType>(t))) {
            bytes += DigestSize(t);
        }
    }
    // With no types the entry keeps Types 0 and no digest reference.
    if (bytes == 0) {
        return;
    }
    std::uint8_t* data = nullptr;
    const TPagedBytes::TRef ref = Digests.Allocate(bytes, data);
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const auto type = static_cast<THashType>(t);
        if (!InSet(types, type)) {
            continue;
        }
        const std::uint8_t* const digest = hashes.DigestOf(type);
        // The whole list is kept as text and Types stays 0, so Types, Hash and Get consult
        // TextHashes for this entry.
        if (digest == nullptr) {
            // Not a digestor's text: kept as it is, so that it shows and saves unchanged. The
            // bytes allocated stay unused; only tests store such texts.
            TextHashes[index] = hashes;
            entry.TextHashes = 1;
            return;
        }
        std::copy_n(digest, DigestSize(t), data);
        data += DigestSize(t);
    }
    entry.Digests = ref;
    entry.Types = types;
}

void THashFileList::Clear() {
    // Swapping with empty containers frees their capacity, which clear() would keep.
    std::vector<std::unique_ptr<TEntry[]>>().swap(EntryChunks);
    EntryCount = 0;
    Texts.Clear();
    Digests.Clear();
    std::vector<TByteArena::TRef>().swap(Folders);
    std::unordered_map<std::string_view, std::uint32_t>().swap(FolderIds);
    HasLastFolder = false;
    std::unordered_map<int, THashList>().swap(TextHashes);
    // The new serial makes Contains reject every record handed out before the clear.
    Serial = NextSerial();
}

THashFilePtr THashFileList::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("no record " + std::to_string(index) + " in the log");
    }
    // Get gives the record this log's serial and index, so Contains accepts it.
    auto record = std::make_shared<THashFile>(std::string());
    Get(index, *record);
    return record;
}

void THashFileList::Get(int index, THashFile& record) const {
    const TEntry& entry = Entry(index);
    const std::string_view folder = Folder(index);
    const std::string_view name = Name(index);
    record.FileName.assign(folder);
    record.FileName.append(name);
    record.LogItem = index;
    record.LogSerial = Serial;
    record.State = static_cast<TRecordState>(entry.State);
    record.Tag = 0;
    record.ErrorMessage.clear();
    record.Properties = TFileProperties();
    record.Properties.Valid = entry.Valid != 0;
    record.Properties.Size = entry.Size;
    if (entry.TextHashes != 0) {
        record.Hashes = TextHashes.at(index);
        return;
    }
    record.Hashes.Clear();
    // The digests lie back to back in ascending type order; each SetDigest copies DigestSize
    // bytes, then the pointer moves past them.
    const std::uint8_t* data = entry.Types != 0 ? ReadDigests(entry) : nullptr;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const auto type = static_cast<THashType>(t);
        if (InSet(entry.Types, type)) {
            record.Hashes.SetDigest(type, data);
            data += DigestSize(t);
        }
    }
}

bool THashFileList::Contains(const THashFile* record) const {
    return record != nullptr && record->LogSerial == Serial && record->LogItem >= 0 &&
           record->LogItem < Count();
}

THashFilePtr THashFileList::GetPrevious(const THashFile* record) const {
    if (!Contains(record) || record->LogItem == 0) {
        return nullptr;
    }
    return Items(record->LogItem - 1);
}

std::string THashFileList::FileName(int index) const {
    std::string path(Folder(index));
    path.append(Name(index));
    return path;
}

std::string_view THashFileList::Folder(int index) const {
    return Texts.Text(Folders[Entry(index).Folder]);
}

std::string_view THashFileList::Name(int index) const {
    return Texts.Text(Entry(index).Name);
}

TRecordState THashFileList::State(int index) const {
    return static_cast<TRecordState>(Entry(index).State);
}

bool THashFileList::HasSize(int index) const {
    return Entry(index).Valid != 0;
}

std::int64_t THashFileList::Size(int index) const {
    return Entry(index).Size;
}

THashTypes THashFileList::Types(int index) const {
    const TEntry& entry = Entry(index);
    return entry.TextHashes != 0 ? TextHashes.at(index).Types : THashTypes{entry.Types};
}

std::string THashFileList::Hash(int index, THashType type) const {
    const TEntry& entry = Entry(index);
    if (entry.TextHashes != 0) {
        return TextHashes.at(index).GetHash(type);
    }
    const std::uint8_t* bytes = DigestBytes(index, type);
    return bytes != nullptr ? DigestBytesToText(type, bytes) : std::string();
}

const std::uint8_t* THashFileList::DigestBytes(int index, THashType type) const {
    return DigestAt(index, type, true);
}

const std::uint8_t* THashFileList::DigestPlace(int index, THashType type) const {
    return DigestAt(index, type, false);
}

// The offset is the sum of the sizes of the lower types present: with CRC32, MD5 and SHA1 held,
// SHA1 starts at 4 + 16 = 20, and MD2, not held, adds nothing.
const std::uint8_t* THashFileList::DigestAt(int index, THashType type, bool read) const {
    const TEntry& entry = Entry(index);
    if (entry.TextHashes != 0 || type < FirstHashType || type > LastHashType ||
        !InSet(entry.Types, type)) {
        return nullptr;
    }
    // Only DigestBytes counts towards ReadDigests' release; DigestPlace leaves the pages to the
    // reader on the other thread.
    const std::uint8_t* data = read ? ReadDigests(entry) : Digests.At(entry.Digests);
    for (int t = FirstHashType; t < type; ++t) {
        if (InSet(entry.Types, static_cast<THashType>(t))) {
            data += DigestSize(t);
        }
    }
    return data;
}
