// Hash lists, file records and the log.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "uDigestor.h"
#include "uHashFileList.h"

namespace {

// Entries go through SetHash in order, so a repeated type keeps its last text.
THashList ListOf(std::initializer_list<std::pair<THashType, std::string>> entries) {
    THashList list;
    for (const auto& [type, text] : entries) {
        list.SetHash(type, text);
    }
    return list;
}

} // namespace

// Missing types read as "". GetFirstHash follows type order, not insertion order, so CRC32's text
// comes first even though SHA1 was set before it.
TEST(HashList, SetGetAndFirst) {
    THashList list;
    EXPECT_FALSE(list.HasHash(htMD5));
    EXPECT_EQ(list.GetHash(htMD5), "");
    EXPECT_EQ(list.GetFirstHash(), "");

    list.SetHash(htSHA1, "sha1 text");
    list.SetHash(htCRC32, "crc text");
    list.SetHash(htSHA1, "replaced");
    EXPECT_TRUE(list.HasHash(htSHA1));
    // htNone is never present, whatever else the list holds.
    EXPECT_FALSE(list.HasHash(htNone));
    EXPECT_EQ(list.GetHash(htSHA1), "replaced");
    EXPECT_EQ(list.GetFirstHash(), "crc text");
    EXPECT_EQ(list.Types, HashTypeBit(htCRC32) | HashTypeBit(htSHA1));

    // An empty text is still a present entry.
    list.SetHash(htED2K, "");
    // The bit is set even for "", so HasHash tells an empty text apart from an absent one.
    EXPECT_TRUE(list.HasHash(htED2K));

    // A digest's text is kept as its bytes and gives the same text back; any other text, the
    // same digest in the other letter case too, stays the text it was, until bytes replace it.
    const std::string lower = "d41d8cd98f00b204e9800998ecf8427e";
    const std::string upper = "D41D8CD98F00B204E9800998ECF8427E";
    // Lower-case hex of the right length is stored as digest bytes, so DigestOf is non-null and
    // the text comes back unchanged.
    list.SetHash(htMD5, lower);
    ASSERT_NE(list.DigestOf(htMD5), nullptr);
    EXPECT_EQ(list.GetHash(htMD5), lower);
    // The 16 bytes are copied out now, because after the next SetHash DigestOf gives null and they
    // can no longer be reached.
    const std::vector<std::uint8_t> bytes(list.DigestOf(htMD5), list.DigestOf(htMD5) + 16);
    // Upper-case text is kept as text, not bytes, so it reads back upper-case.
    list.SetHash(htMD5, upper);
    EXPECT_EQ(list.DigestOf(htMD5), nullptr);
    EXPECT_EQ(list.GetHash(htMD5), upper);
    // Setting the copied bytes brings back the lower-case text and leaves the other types alone.
    list.SetDigest(htMD5, bytes.data());
    EXPECT_EQ(list.GetHash(htMD5), lower);
    EXPECT_EQ(list.GetHash(htSHA1), "replaced");
    list.Clear();
    EXPECT_EQ(list.Types, 0u);
    EXPECT_EQ(list.GetHash(htMD5), "");
}

// A rejected type throws EDigestorError and leaves Types at 0, so no partial entry is left behind.
TEST(HashList, SetHashRefusesTypesWithoutAnAlgorithm) {
    THashList list;
    EXPECT_THROW(list.SetHash(htNone, "x"), EDigestorError);
    EXPECT_THROW(list.SetHash(static_cast<THashType>(LastHashType + 1), "x"), EDigestorError);
    EXPECT_EQ(list.Types, 0u);
}

// Compare folds ASCII case only and never trims. A type found in one list only is a mismatch,
// except that an empty text matches an absent one, as in the MD2 row.
TEST(HashList, Compare) {
    const struct {
        const char* Name;
        THashList A, B;
        bool Same;
        THashTypes Matched, Mismatched;
    } cases[] = {
        {"case differs only", ListOf({{htCRC32, "ABCD1234"}}), ListOf({{htCRC32, "abcd1234"}}),
         true, HashTypeBit(htCRC32), 0},
        {"MD5 in one list only", ListOf({{htCRC32, "1"}, {htMD5, "x"}}), ListOf({{htCRC32, "1"}}),
         false, HashTypeBit(htCRC32), HashTypeBit(htMD5)},
        {"both empty", THashList(), THashList(), true, 0, 0},
        {"no trimming", ListOf({{htSHA1, " abc"}}), ListOf({{htSHA1, "abc"}}), false, 0,
         HashTypeBit(htSHA1)},
        {"length differs", ListOf({{htSHA1, "abc"}}), ListOf({{htSHA1, "abcd"}}), false, 0,
         HashTypeBit(htSHA1)},
        {"one differs of several", ListOf({{htMD4, "aa"}, {htSHA256, "BB"}, {htED2K, "cc"}}),
         ListOf({{htMD4, "AA"}, {htSHA256, "BC"}, {htED2K, "cc"}}), false,
         HashTypeBit(htMD4) | HashTypeBit(htED2K), HashTypeBit(htSHA256)},
        {"non-ASCII does not fold", ListOf({{htMD5, "\xC3\xA9"}}), ListOf({{htMD5, "\xC3\x89"}}),
         false, 0, HashTypeBit(htMD5)},
        {"empty text against absent", ListOf({{htMD2, ""}}), THashList(), true, HashTypeBit(htMD2),
         0},
    };
    for (const auto& c : cases) {
        // The outputs start at 12345, so the expected values prove Compare overwrites them rather
        // than ORing into them.
        THashTypes matched = 12345;
        THashTypes mismatched = 12345;
        EXPECT_EQ(c.A.Compare(c.B, matched, mismatched), c.Same) << c.Name;
        EXPECT_EQ(matched, c.Matched) << c.Name;
        EXPECT_EQ(mismatched, c.Mismatched) << c.Name;
        // The reversed call must give the same verdict; its outputs are not checked again.
        EXPECT_EQ(c.B.Compare(c.A, matched, mismatched), c.Same) << c.Name << " (reversed)";
    }
}

// Add returns the new index. Items throws std::out_of_range from Count onward. Contains works on
// record identity.
TEST(HashFileList, AddCountItemsClear) {
    THashFileList log;
    EXPECT_EQ(log.Count(), 0);
    const auto first = std::make_shared<THashFile>("/a");
    const auto second = std::make_shared<THashFile>("/b");
    EXPECT_EQ(log.Add(first), 0);
    EXPECT_EQ(log.Add(second), 1);
    EXPECT_EQ(log.Count(), 2);
    EXPECT_EQ(log.Items(1)->FileName, "/b");
    EXPECT_TRUE(log.Contains(second.get()));
    EXPECT_TRUE(log.Contains(log.Items(1).get()));
    EXPECT_THROW((void)log.Items(2), std::out_of_range);

    // After Clear, new records take indices 0 and 1 again, yet the old second record is not
    // contained, so a matching index is not enough. The record itself stays intact while the test
    // holds its shared_ptr.
    log.Clear();
    EXPECT_EQ(log.Count(), 0);
    // A record of the cleared log is no record of it, even where its index is taken again.
    EXPECT_FALSE(log.Contains(second.get()));
    log.Add(std::make_shared<THashFile>("/c"));
    log.Add(std::make_shared<THashFile>("/d"));
    EXPECT_FALSE(log.Contains(second.get()));
    EXPECT_EQ(second->FileName, "/b");
}

// GetPrevious goes by identity, not by name: the stranger named /second gets nullptr, and so do
// the first record and nullptr.
TEST(HashFileList, GetPrevious) {
    THashFileList log;
    const auto first = std::make_shared<THashFile>("/first");
    const auto second = std::make_shared<THashFile>("/second");
    const auto third = std::make_shared<THashFile>("/third");
    log.Add(first);
    log.Add(second);
    log.Add(third);
    const THashFile stranger("/second"); // same name, another record

    EXPECT_EQ(log.GetPrevious(third.get())->FileName, "/second");
    EXPECT_EQ(log.GetPrevious(second.get())->FileName, "/first");
    EXPECT_EQ(log.GetPrevious(first.get()), nullptr);
    EXPECT_EQ(log.GetPrevious(&stranger), nullptr);
    EXPECT_EQ(log.GetPrevious(nullptr), nullptr);
}

// The log keeps digests as bytes and folders once; what it gives back must be what the worker's
// records held, to the byte, for every type and for texts that are no digestor's.
TEST(HashFileList, GivesBackWhatTheRecordsHeld) {
    THashFileList log;
    std::vector<THashFilePtr> records;
    // The paths cover a shared folder, a name without a folder, a trailing slash and a non-UTF-8
    // byte with a newline.
    const char* paths[] = {"/data/a.bin", "/data/b.bin", "relative", "/data/sub/", "/x/\xFF\n"};
    TDigestorList digestors;
    for (const char* path : paths) {
        auto record = std::make_shared<THashFile>(path);
        log.Add(record);
        // Start is called again for every record, so each record's digests cover its own path text
        // alone.
        digestors.Start(AllHashTypes());
        digestors.UpdateText(path);
        digestors.Finalize();
        digestors.CollectHashes(record->Hashes);
        // Each size is its index times 1000, so Size(1) must give 1000.
        record->Properties.Size = static_cast<std::int64_t>(records.size()) * 1000;
        record->Properties.Valid = true;
        record->State = rsHashed;
        // Update runs after the fields are filled, which pushes the hashed state, digests and size
        // into the log's own copy.
        log.Update(*record);
        records.push_back(record);
    }
    // Texts no digestor makes stay as they are; a failed record keeps its name only.
    auto odd = std::make_shared<THashFile>("/data/odd");
    odd->Hashes.SetHash(htCRC32, "abcd1234");
    odd->Hashes.SetHash(htMD5, "");
    // The odd record is fully set up before Add and never updated. Its CRC32 text is too short to
    // be a digest, and its MD5 text is empty.
    odd->State = rsHashed;
    log.Add(odd);
    records.push_back(odd);
    auto failed = std::make_shared<THashFile>("/data/failed");
    log.Add(failed);
    failed->State = rsFailed;
    failed->Properties.Valid = true;
    // Update with rsFailed makes the log keep only the name: no types, empty texts, and HasSize
    // false even though Properties.Valid is true.
    log.Update(*failed);
    records.push_back(failed);

    ASSERT_EQ(log.Count(), static_cast<int>(records.size()));
    for (int i = 0; i < log.Count(); ++i) {
        const THashFile& held = *records[static_cast<std::size_t>(i)];
        const THashFilePtr kept = log.Items(i);
        EXPECT_EQ(kept->FileName, held.FileName);
        EXPECT_EQ(log.FileName(i), held.FileName);
        EXPECT_EQ(kept->State, held.State);
        EXPECT_EQ(kept->LogItem, i);
        // Only hashed records keep their types in the log; failed ones keep none.
        EXPECT_EQ(kept->Hashes.Types, held.State == rsHashed ? held.Hashes.Types : 0u);
        for (int t = FirstHashType; t <= LastHashType; ++t) {
            const auto type = static_cast<THashType>(t);
            const std::string expected = held.State == rsHashed ? held.Hashes.GetHash(type) : "";
            EXPECT_EQ(kept->Hashes.GetHash(type), expected) << held.FileName << " " << t;
            EXPECT_EQ(log.Hash(i, type), expected);
        }
        EXPECT_EQ(log.HasSize(i), held.State == rsHashed && held.Properties.Valid);
    }
    // Every type's digest is kept as bytes, those of the types after ED2K too.
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        // Record 0 was digested with AllHashTypes, so the log must hold bytes for every type,
        // including those after ED2K.
        EXPECT_NE(log.DigestBytes(0, static_cast<THashType>(t)), nullptr) << t;
    }
    // /data/a.bin and /data/b.bin share one folder id; "relative" gets another.
    EXPECT_EQ(log.FolderId(0), log.FolderId(1));
    EXPECT_NE(log.FolderId(0), log.FolderId(2));
    // /data/sub/ ends in a slash, so its name part is empty.
    EXPECT_EQ(log.Name(3), "");
    EXPECT_EQ(log.Size(1), 1000);
}

// A new record has LogItem 0, no error, no hashes and properties that are not valid.
TEST(HashFile, NewRecordIsEmpty) {
    const THashFile record("/some/path");
    EXPECT_EQ(record.FileName, "/some/path");
    EXPECT_EQ(record.LogItem, 0);
    EXPECT_EQ(record.ErrorMessage, "");
    EXPECT_EQ(record.Hashes.Types, 0u);
    EXPECT_FALSE(record.Properties.Valid);
    EXPECT_EQ(record.Properties.Size, 0);
}

TEST(HashFile, ReadPropertiesOfAVanishedFile) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "digestor-engine-vanished.bin";
    // The temporary stream closes at the end of the statement, so the file exists before it is
    // removed.
    std::ofstream(path) << "gone soon";
    THashFile record(path.string());
    std::filesystem::remove(path);
    try {
        record.ReadProperties();
        ADD_FAILURE() << "no error";
    } catch (const EDigestorError& error) {
        EXPECT_EQ(error.Message, "Failed to read file properties");
    }
    // The failed read leaves the properties invalid with size 0.
    EXPECT_FALSE(record.Properties.Valid);
    EXPECT_EQ(record.Properties.Size, 0);
}

TEST(HashFile, ReadPropertiesOfAnEmptyFile) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "digestor-engine-empty.bin";
    std::ofstream(path).close();
    THashFile record(path.string());
    // Setting 77 first shows that reading an empty file writes size 0 rather than leaving the old
    // value.
    record.Properties.Size = 77; // to see that it is overwritten
    record.ReadProperties();
    std::filesystem::remove(path);
    EXPECT_TRUE(record.Properties.Valid);
    EXPECT_EQ(record.Properties.Size, 0);
}
