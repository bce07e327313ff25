// Hash type names, sets and their texts, and digest text helpers.
#include <gtest/gtest.h>

#include "uDigestor.h"

namespace {

THashTypes Set(std::initializer_list<THashType> types) {
    THashTypes set = 0;
    for (THashType t : types) {
        set |= HashTypeBit(t);
    }
    return set;
}

} // namespace

// Each of the 17 types is checked against its stored name, its shown name and its digest size. The
// check runs both ways, so NameToHashType must turn every stored name back into its own type, and
// "" at index 0 must give htNone.
TEST(HashTypes, NamesTableAndMetadata) {
    const std::string_view expected[] = {
        "",       "CRC32",    "MD2",       "MD4",         "MD5",        "SHA1",
        "SHA256", "SHA512",   "RipeMD128", "RipeMD160",   "ED2K",       "SHA224",
        "SHA384", "SHA3-256", "SHA3-512",  "BLAKE2b-512", "BLAKE2s-256"};
    // Digest sizes in bytes, indexed by type: htNone has 0, CRC32 has 4, and ED2K has 16 like MD4.
    const int digestBytes[] = {0, 4, 16, 16, 16, 20, 32, 64, 16, 20, 16, 28, 48, 32, 64, 64, 32};
    // What the windows show: one spelling per type, the stored names left as they are.
    const std::string_view shown[] = {
        "",       "CRC32",    "MD2",      "MD4",         "MD5",        "SHA1",
        "SHA256", "SHA512",   "RMD128",   "RMD160",      "ED2K",       "SHA224",
        "SHA384", "SHA3-256", "SHA3-512", "BLAKE2b-512", "BLAKE2s-256"};
    // This ties the three tables to HashTypeCount, so adding a type fails to compile until each
    // table gets its row.
    static_assert(std::size(shown) == HashTypeCount && std::size(expected) == HashTypeCount &&
                  std::size(digestBytes) == HashTypeCount);
    for (int t = 0; t < HashTypeCount; ++t) {
        const auto type = static_cast<THashType>(t);
        EXPECT_EQ(HashTypeNames[type], expected[t]);
        EXPECT_EQ(HashTypeToName(type), expected[t]);
        EXPECT_EQ(HashTypeDisplayName(type), shown[t]);
        EXPECT_EQ(NameToHashType(expected[t]), type);
        EXPECT_EQ(HashTypeInfos[type].DigestBytes, digestBytes[t]) << expected[t];
    }
    // 2046 has bits 1 through 10 set and 0x1F800 has bits 11 through 16. That is ten standard
    // types and six more, the same counts SetsToText expects.
    EXPECT_EQ(StandardHashTypes(), 2046u);
    EXPECT_EQ(MoreHashTypes(), 0x1F800u);
    EXPECT_EQ(AllHashTypes(), StandardHashTypes() | MoreHashTypes());
    // The display text joins with ", " and uses the shown spelling RMD160. HashTypesToText uses
    // "," and the stored names.
    EXPECT_EQ(HashTypesToDisplayText(HashTypeBit(htCRC32) | HashTypeBit(htRIPEMD160)),
              "CRC32, RMD160");
}

// Only the stored spelling matches. Other letter case, spaces on either side, the shown RMD
// spelling and a trailing NUL all give htNone. The NUL row needs an explicit length of 4, since a
// plain literal would stop at the NUL.
TEST(HashTypes, NameToHashTypeIsExact) {
    const struct {
        std::string_view Name;
        THashType Expected;
    } cases[] = {
        {"", htNone},       {"crc32", htNone},          {"ED2K", htED2K},
        {"RMD128", htNone}, {"RipeMD128", htRIPEMD128}, {"ripemd160", htNone},
        {" MD5", htNone},   {"MD5 ", htNone},           {std::string_view("MD5\0", 4), htNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameToHashType(c.Name), c.Expected) << "'" << c.Name << "'";
    }
}

// Text follows type order, not the order in which bits were set: {BLAKE2s, MD5, SHA3-256} gives
// "MD5,SHA3-256,BLAKE2s-256". htNone's bit and bits above the last type add neither text nor
// count.
TEST(HashTypes, SetsToText) {
    const struct {
        THashTypes Set;
        std::string_view Text;
        int Count;
    } cases[] = {
        {StandardHashTypes(), "CRC32,MD2,MD4,MD5,SHA1,SHA256,SHA512,RipeMD128,RipeMD160,ED2K", 10},
        {AllHashTypes(),
         "CRC32,MD2,MD4,MD5,SHA1,SHA256,SHA512,RipeMD128,RipeMD160,ED2K,SHA224,SHA384,SHA3-256,"
         "SHA3-512,BLAKE2b-512,BLAKE2s-256",
         16},
        {Set({htBLAKE2S, htMD5, htSHA3_256}), "MD5,SHA3-256,BLAKE2s-256", 3},
        {Set({htNone}), "", 0},
        {0, "", 0},
        {Set({htED2K, htCRC32}), "CRC32,ED2K", 2},
        {Set({htNone, htSHA1}), "SHA1", 1},
        {Set({htRIPEMD160}) | (1u << 20), "RipeMD160", 1}, // bits beyond the types are ignored
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HashTypesToText(c.Set), c.Text);
        EXPECT_EQ(CountHashTypes(c.Set), c.Count) << c.Text;
    }
}

// Parsing trims spaces and tabs around each name, skips empty items and drops repeats. An unknown
// name sets htNone's bit instead of failing, so "md5, SHA1,RMD128" gives SHA1 plus htNone.
TEST(HashTypes, TextToSets) {
    const struct {
        std::string_view Text;
        THashTypes Expected;
    } cases[] = {
        {"", 0},
        {",,,", 0},
        {"CRC32,,MD5", Set({htCRC32, htMD5})},
        {",ED2K,", Set({htED2K})},
        {"md5, SHA1,RMD128", Set({htNone, htSHA1})},
        {"MD5, SHA1", Set({htMD5, htSHA1})},
        {" MD5 ,\tSHA1\t, ,", Set({htMD5, htSHA1})},
        {"SH A1", Set({htNone})},
        {"MD5,bogus", Set({htMD5, htNone})},
        {"SHA256,SHA256", Set({htSHA256})},
        {"CRC32,MD2,MD4,MD5,SHA1,SHA256,SHA512,RipeMD128,RipeMD160,ED2K", StandardHashTypes()},
        {"SHA384, BLAKE2b-512", Set({htSHA384, htBLAKE2B})},
        // Only the names as written: no tags of other tools, no other case.
        {"BLAKE2b,sha3-256,SHA3_256,SHA2-384", Set({htNone})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToHashTypes(c.Text), c.Expected) << "'" << c.Text << "'";
    }
}

TEST(HashTypes, EverySetSurvivesTheRoundTripWithoutNone) {
    // This covers all 2^17 = 131072 sets. htNone's bit is masked from the expected value because
    // the text never holds it.
    for (THashTypes set = 0; set < (1u << HashTypeCount); ++set) {
        ASSERT_EQ(TextToHashTypes(HashTypesToText(set)), set & ~HashTypeBit(htNone)) << set;
    }
}

TEST(HashTypes, DigestToHex) {
    // DigestToHex writes two digits per byte and keeps leading zeros, so 0x0A gives "0A".
    // DigestToLowerHex differs only in case.
    const std::uint8_t bytes[] = {0x0A, 0xFF, 0x00, 0x9C};
    EXPECT_EQ(DigestToHex(bytes, 2), "0AFF");
    EXPECT_EQ(DigestToHex(bytes, 4), "0AFF009C");
    EXPECT_EQ(DigestToHex(bytes, 0), "");
    EXPECT_EQ(DigestToLowerHex(bytes, 4), "0aff009c");
}

// SameDigest drops whitespace and control bytes such as NUL and 0x01 from both ends, but not DEL
// or inner spaces. It folds ASCII letters only. Each pair is tried in both orders.
TEST(HashTypes, SameDigest) {
    const struct {
        std::string_view A, B;
        bool Same;
    } cases[] = {
        {" d41d8cd9 ", "D41D8CD9", true},
        {"d41d 8cd9", "d41d8cd9", false},
        {"\t\r\nabc\x01", "ABC", true},
        {std::string_view("\0abc \x20", 6), "abc", true},
        {"", "", true},
        {"   ", "", true},
        {"abc", "abcd", false},
        {"ab\xC3\xA9", "AB\xC3\xA9", true},
        {"\xC3\xA9", "\xC3\x89", false}, // only ASCII letters fold
        {"abc\x7F", "abc", false},       // DEL is not trimmed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TDigestor::SameDigest(c.A, c.B), c.Same) << "'" << c.A << "' vs '" << c.B << "'";
        EXPECT_EQ(TDigestor::SameDigest(c.B, c.A), c.Same);
    }
}
