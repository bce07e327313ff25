// Driving a set of digestors over one pass of the data.
#include <gtest/gtest.h>

#include "uDigestor.h"

namespace {

// Gives the reference result: a new digestor of one type, reset, fed the whole text in a single
// call and finalized. The list tests compare against it, so any difference comes from the list
// driving several digestors over the same bytes.
std::string AloneDigest(THashType type, std::string_view text) {
    const auto digestor = TDigestor::CreateByType(type);
    digestor->Reset();
    digestor->UpdateText(text);
    digestor->Finalize();
    return digestor->GetDigestText();
}

// Runs one complete pass through the list: Start chooses the active types, the text is fed,
// Finalize closes every active digestor, and CollectHashes copies their texts into a new
// THashList. The list is passed in so that one test can reuse it across passes.
THashList Hash(TDigestorList& list, THashTypes types, std::string_view text) {
    list.Start(types);
    list.UpdateText(text);
    list.Finalize();
    THashList hashes;
    list.CollectHashes(hashes);
    return hashes;
}

} // namespace

// Items is indexed by hash type value. Slot htNone stays empty, and each slot from FirstHashType
// to LastHashType holds a digestor whose HashType equals its index. A new list has no active
// types.
TEST(DigestorList, HoldsOneDigestorOfEveryType) {
    TDigestorList list;
    EXPECT_EQ(list.Types, 0u);
    EXPECT_EQ(list.Items[htNone], nullptr);
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        ASSERT_NE(list.Items[static_cast<std::size_t>(t)], nullptr);
        EXPECT_EQ(list.Items[static_cast<std::size_t>(t)]->HashType, t);
    }
}

// With CRC32 and MD5 active, Types in the result holds exactly those two bits, and each text
// equals a lone digestor's over the same bytes.
TEST(DigestorList, CollectsExactlyTheActiveTypesAsAlone) {
    TDigestorList list;
    const THashList hashes = Hash(list, HashTypeBit(htCRC32) | HashTypeBit(htMD5), "some bytes");
    EXPECT_EQ(hashes.Types, HashTypeBit(htCRC32) | HashTypeBit(htMD5));
    EXPECT_EQ(hashes.GetHash(htCRC32), AloneDigest(htCRC32, "some bytes"));
    EXPECT_EQ(hashes.GetHash(htMD5), AloneDigest(htMD5, "some bytes"));
}

// Starting with the empty set 0 leaves nothing to collect: Types stays 0 and GetFirstHash gives an
// empty string.
TEST(DigestorList, EmptySetDoesNothing) {
    TDigestorList list;
    const THashList hashes = Hash(list, 0, "data");
    EXPECT_EQ(hashes.Types, 0u);
    EXPECT_EQ(hashes.GetFirstHash(), "");
}

// Start must clear whatever an earlier finished pass or an abandoned one left behind. A smaller
// set afterwards yields only its own types, each equal to a lone digestor's.
TEST(DigestorList, SecondInputWithAnotherSet) {
    TDigestorList list;
    (void)Hash(list, AllHashTypes(), "first input");
    // Abandoned half-way, as when a file is skipped.
    list.Start(AllHashTypes());
    list.UpdateText("abandoned");

    const THashTypes second = HashTypeBit(htSHA1) | HashTypeBit(htED2K) | HashTypeBit(htMD2);
    const THashList hashes = Hash(list, second, "second input");
    EXPECT_EQ(hashes.Types, second);
    for (THashType t : {htSHA1, htED2K, htMD2}) {
        EXPECT_EQ(hashes.GetHash(t), AloneDigest(t, "second input")) << HashTypeToName(t);
    }
}

// The pieces grow by 7 each time (1, 8, 15, 22, …), starting at positions 0, 1, 9, 24, …. The last
// piece is cut by std::min to the bytes left, so the sizes fall at many offsets within the
// algorithms' blocks.
TEST(DigestorList, PiecesGiveTheSameTextsAsTheWhole) {
    std::vector<std::uint8_t> data(100'000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
    }
    TDigestorList list;
    list.Start(AllHashTypes());
    list.Update(data.data(), static_cast<std::uint32_t>(data.size()));
    list.Finalize();
    THashList whole;
    list.CollectHashes(whole);

    list.Start(AllHashTypes());
    for (std::size_t position = 0, piece = 1; position < data.size();
         position += piece, piece += 7) {
        list.Update(data.data() + position,
                    static_cast<std::uint32_t>(std::min(piece, data.size() - position)));
    }
    list.Finalize();
    THashList pieces;
    list.CollectHashes(pieces);

    THashTypes matched = 0;
    THashTypes mismatched = 0;
    // Compare puts into matched the types whose texts agree. All types must match, and operator==
    // must agree with Compare.
    EXPECT_TRUE(whole.Compare(pieces, matched, mismatched));
    EXPECT_EQ(matched, AllHashTypes());
    EXPECT_TRUE(whole == pieces);
}

// CollectHashes writes only the active types. The SHA512 entry set beforehand survives, while MD4
// receives its digest of "abc".
TEST(DigestorList, CollectLeavesOtherEntriesAsTheyWere) {
    TDigestorList list;
    list.Start(HashTypeBit(htMD4));
    list.UpdateText("abc");
    list.Finalize();
    THashList hashes;
    hashes.SetHash(htSHA512, "kept");
    list.CollectHashes(hashes);
    EXPECT_EQ(hashes.GetHash(htSHA512), "kept");
    EXPECT_EQ(hashes.GetHash(htMD4), "a448017aaf21d8525fc10ae87aa6729d");
}
