// A digest copied to the clipboard against the digests shown: one digest of any type's length, in
// any case, with blanks around, matches the field that holds it; anything else is no digest.

#include "uClipboardMatch.h"

#include "uText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// The digests of "abc" of every type.
THashList DigestsOfAbc(THashTypes types = AllHashTypes()) {
    TDigestorList digestors;
    digestors.Start(types);
    digestors.UpdateText("abc");
    digestors.Finalize();
    THashList hashes;
    digestors.CollectHashes(hashes);
    return hashes;
}

const std::string MD5 = "900150983cd24fb0d6963f7d28e17f72";
const std::string SHA1 = "a9993e364706816aba3e25717850c26c9cd0d89d";

TEST(ClipboardMatch, EveryTypeOfTheTableMatchesItsOwnDigest) {
    const THashList all = DigestsOfAbc();
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const auto type = static_cast<THashType>(t);
        SCOPED_TRACE(HashTypeToName(type));
        const std::string digest = all.GetHash(type);
        ASSERT_EQ(digest.size(), DigestTextLength(type));
        // As a download page gives it: the other letter case, blanks and a line break around.
        const std::string copied =
            " \t" + WithLetterCase(digest, !HashTypeInfos[t].UpperCase) + "\r\n";
        const TClipboardMatch match = MatchClipboardText(copied, all);
        EXPECT_TRUE(match.HoldsDigest);
        EXPECT_TRUE(InSet(match.Matching, type));
        // Only types whose digest of "abc" is the same text (ED2K is MD4 for small files).
        for (int other = FirstHashType; other <= LastHashType; ++other) {
            if (InSet(match.Matching, static_cast<THashType>(other))) {
                EXPECT_EQ(all.GetHash(static_cast<THashType>(other)), digest);
            }
        }
    }
}

TEST(ClipboardMatch, OneDigestAloneIsCompared) {
    const THashList shown = DigestsOfAbc(HashTypeBit(htMD5) | HashTypeBit(htSHA1) |
                                         HashTypeBit(htMD4) | HashTypeBit(htED2K));
    const std::string md4 = shown.GetHash(htMD4);
    struct TCase {
        std::string Clipboard;
        bool HoldsDigest;
        THashTypes Matching;
        std::string Status;
    };
    const TCase cases[] = {
        {MD5, true, HashTypeBit(htMD5), "Clipboard: MD5"},
        {"\n  " + AsciiUpperCase(SHA1) + " \n", true, HashTypeBit(htSHA1), "Clipboard: SHA1"},
        {md4, true, HashTypeBit(htMD4) | HashTypeBit(htED2K), "Clipboard: MD4, ED2K"},
        // A digest of a shown length that is not shown, or of a length not shown at all.
        {std::string(32, '0'), true, 0, "Clipboard: no match"},
        {DigestsOfAbc(HashTypeBit(htSHA256)).GetHash(htSHA256), true, 0, "Clipboard: no match"},
        // Not one digest.
        {"", false, 0, ""},
        {" \r\n\t", false, 0, ""},
        {MD5.substr(1), false, 0, ""},
        {MD5 + "0", false, 0, ""},
        {MD5.substr(0, 31) + "g", false, 0, ""},
        {MD5.substr(0, 16) + " " + MD5.substr(16), false, 0, ""},
        {"0x" + MD5, false, 0, ""},
        {MD5 + "\n" + MD5, false, 0, ""},
        {MD5 + "  abc.iso", false, 0, ""},
        {"MD5 (abc) = " + MD5, false, 0, ""},
        {std::string(5000, ' ') + MD5, false, 0, ""},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Clipboard.substr(0, 80));
        const TClipboardMatch match = MatchClipboardText(row.Clipboard, shown);
        EXPECT_EQ(match.HoldsDigest, row.HoldsDigest);
        EXPECT_EQ(match.Matching, row.Matching);
        if (match.HoldsDigest) {
            EXPECT_EQ(ClipboardMatchText(match), row.Status);
        }
    }
}

} // namespace
