// Known answers and the feeding protocol of every digestor.
#include <gtest/gtest.h>

#include <random>

#include "PublishedDigests.h"
#include "backends/CryptoppAdapters.h"
#include "backends/GcryptAdapters.h"
#include "backends/IsalAdapters.h"
#include "backends/RhashAdapters.h"
#include "uDigestor.h"

namespace {

// The 56-byte text leaves no room in a 64-byte block for the padding byte and the 8-byte length,
// so the 64-byte-block algorithms must finish in a second block.
constexpr std::string_view kFips448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
constexpr std::string_view kAlnum =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// 112 bytes, doing the same for the 128-byte blocks: the padding byte and a 16-byte length do not
// fit after it.
constexpr std::string_view kFips896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmn"
    "oijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

// RFC 1319/1320/1321 test suites, the FIPS 180 examples, the RIPEMD papers' vectors (with a
// million "a"), and the CRC-32 check value of "123456789". The ED2K digest of less than one block
// is the MD4 of the data.
const TKnownAnswer kStandardAnswers[] = {
    {htCRC32, "", 1, "00000000"},
    {htMD2, "", 1, "8350e5a3e24c153df2275c9f80692773"},
    {htMD4, "", 1, "31d6cfe0d16ae931b73c59d7e0c089c0"},
    {htMD5, "", 1, "d41d8cd98f00b204e9800998ecf8427e"},
    {htSHA1, "", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {htSHA256, "", 1, "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
    {htSHA512, "", 1,
     "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EE"
     "C2F63B931BD47417A81A538327AF927DA3E"},
    {htRIPEMD128, "", 1, "CDF26213A150DC3ECB610F18F6B38B46"},
    {htRIPEMD160, "", 1, "9C1185A5C5E9FC54612808977EE8F548B2258D31"},
    {htED2K, "", 1, "31d6cfe0d16ae931b73c59d7e0c089c0"},
    {htCRC32, "a", 1, "E8B7BE43"},
    {htMD2, "a", 1, "32ec01ec4a6dac72c0ab96fb34c0b5d1"},
    {htMD4, "a", 1, "bde52cb31de33e46245e05fbdbd6fb24"},
    {htMD5, "a", 1, "0cc175b9c0f1b6a831c399e269772661"},
    {htSHA1, "a", 1, "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},
    {htSHA256, "a", 1, "CA978112CA1BBDCAFAC231B39A23DC4DA786EFF8147C4E72B9807785AFEE48BB"},
    {htSHA512, "a", 1,
     "1F40FC92DA241694750979EE6CF582F2D5D7D28E18335DE05ABC54D0560E0F5302860C652BF08D560252AA5E74210"
     "546F369FBBBCE8C12CFC7957B2652FE9A75"},
    {htRIPEMD128, "a", 1, "86BE7AFA339D0FC7CFC785E72F578D33"},
    {htRIPEMD160, "a", 1, "0BDC9D2D256B3EE9DAAE347BE6F4DC835A467FFE"},
    {htED2K, "a", 1, "bde52cb31de33e46245e05fbdbd6fb24"},
    {htCRC32, "abc", 1, "352441C2"},
    {htMD2, "abc", 1, "da853b0d3f88d99b30283a69e6ded6bb"},
    {htMD4, "abc", 1, "a448017aaf21d8525fc10ae87aa6729d"},
    {htMD5, "abc", 1, "900150983cd24fb0d6963f7d28e17f72"},
    {htSHA1, "abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {htSHA256, "abc", 1, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
    {htSHA512, "abc", 1,
     "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEE"
     "BBD454D4423643CE80E2A9AC94FA54CA49F"},
    {htRIPEMD128, "abc", 1, "C14A12199C66E4BA84636B0F69144C77"},
    {htRIPEMD160, "abc", 1, "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
    {htED2K, "abc", 1, "a448017aaf21d8525fc10ae87aa6729d"},
    {htCRC32, "message digest", 1, "20159D7F"},
    {htMD2, "message digest", 1, "ab4f496bfb2a530b219ff33031fe06b0"},
    {htMD4, "message digest", 1, "d9130a8164549fe818874806e1c7014b"},
    {htMD5, "message digest", 1, "f96b697d7cb7938d525a2f31aaf161d0"},
    {htSHA1, "message digest", 1, "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
    {htSHA256, "message digest", 1,
     "F7846F55CF23E14EEBEAB5B4E1550CAD5B509E3348FBC4EFA3A1413D393CB650"},
    {htSHA512, "message digest", 1,
     "107DBF389D9E9F71A3A95F6C055B9251BC5268C2BE16D6C13492EA45B0199F3309E16455AB1E96118E8A905D5597B"
     "72038DDB372A89826046DE66687BB420E7C"},
    {htRIPEMD128, "message digest", 1, "9E327B3D6E523062AFC1132D7DF9D1B8"},
    {htRIPEMD160, "message digest", 1, "5D0689EF49D2FAE572B881B123A85FFA21595F36"},
    {htED2K, "message digest", 1, "d9130a8164549fe818874806e1c7014b"},
    {htCRC32, "abcdefghijklmnopqrstuvwxyz", 1, "4C2750BD"},
    {htMD2, "abcdefghijklmnopqrstuvwxyz", 1, "4e8ddff3650292ab5a4108c3aa47940b"},
    {htMD4, "abcdefghijklmnopqrstuvwxyz", 1, "d79e1c308aa5bbcdeea8ed63df412da9"},
    {htMD5, "abcdefghijklmnopqrstuvwxyz", 1, "c3fcd3d76192e4007dfb496cca67e13b"},
    {htSHA1, "abcdefghijklmnopqrstuvwxyz", 1, "32d10c7b8cf96570ca04ce37f2a19d84240d3a89"},
    {htSHA256, "abcdefghijklmnopqrstuvwxyz", 1,
     "71C480DF93D6AE2F1EFAD1447C66C9525E316218CF51FC8D9ED832F2DAF18B73"},
    {htSHA512, "abcdefghijklmnopqrstuvwxyz", 1,
     "4DBFF86CC2CA1BAE1E16468A05CB9881C97F1753BCE3619034898FAA1AABE429955A1BF8EC483D7421FE3C1646613"
     "A59ED5441FB0F321389F77F48A879C7B1F1"},
    {htRIPEMD128, "abcdefghijklmnopqrstuvwxyz", 1, "FD2AA607F71DC8F510714922B371834E"},
    {htRIPEMD160, "abcdefghijklmnopqrstuvwxyz", 1, "F71C27109C692C1B56BBDCEB5B9D2865B3708DBC"},
    {htED2K, "abcdefghijklmnopqrstuvwxyz", 1, "d79e1c308aa5bbcdeea8ed63df412da9"},
    {htCRC32, kFips448, 1, "171A3F5F"},
    {htMD4, kFips448, 1, "4691a9ec81b1a6bd1ab8557240b245c5"},
    {htMD5, kFips448, 1, "8215ef0796a20bcaaae116d3876c664a"},
    {htSHA1, kFips448, 1, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {htSHA256, kFips448, 1, "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
    {htSHA512, kFips448, 1,
     "204A8FC6DDA82F0A0CED7BEB8E08A41657C16EF468B228A8279BE331A703C33596FD15C13B1B07F9AA1D3BEA57789"
     "CA031AD85C7A71DD70354EC631238CA3445"},
    {htRIPEMD128, kFips448, 1, "A1AA0689D0FAFA2DDC22E88B49133A06"},
    {htRIPEMD160, kFips448, 1, "12A053384A9C0C88E405A06C27DCF49ADA62EB2B"},
    {htED2K, kFips448, 1, "4691a9ec81b1a6bd1ab8557240b245c5"},
    {htCRC32, kAlnum, 1, "1FC2E6D2"},
    {htMD2, kAlnum, 1, "da33def2a42df13975352846c30338cd"},
    {htMD4, kAlnum, 1, "043f8582f241db351ce627e153e7f0e4"},
    {htMD5, kAlnum, 1, "d174ab98d277d9f5a5611c2c9f419d9f"},
    {htSHA1, kAlnum, 1, "761c457bf73b14d27e9e9265c46f4b4dda11f940"},
    {htSHA256, kAlnum, 1, "DB4BFCBD4DA0CD85A60C3C37D3FBD8805C77F15FC6B1FDFE614EE0A7C8FDB4C0"},
    {htSHA512, kAlnum, 1,
     "1E07BE23C26A86EA37EA810C8EC7809352515A970E9253C26F536CFC7A9996C45C8370583E0A78FA4A90041D71A4C"
     "EAB7423F19C71B9D5A3E01249F0BEBD5894"},
    {htRIPEMD128, kAlnum, 1, "D1E959EB179C911FAEA4624C60C5C702"},
    {htRIPEMD160, kAlnum, 1, "B0E20B6E3116640286ED3A87A5713079B21F5189"},
    {htED2K, kAlnum, 1, "043f8582f241db351ce627e153e7f0e4"},
    {htCRC32, "1234567890", 8, "7CA94A72"},
    {htMD2, "1234567890", 8, "d5976f79d83d3a0dc9806c3c66f3efd8"},
    {htMD4, "1234567890", 8, "e33b4ddc9c38f2199c3e7b164fcc0536"},
    {htMD5, "1234567890", 8, "57edf4a22be3c955ac49da2e2107b67a"},
    {htSHA1, "1234567890", 8, "50abf5706a150990a08b2c5ea40fa0e585554732"},
    {htSHA256, "1234567890", 8, "F371BC4A311F2B009EEF952DD83CA80E2B60026C8E935592D0F9C308453C813E"},
    {htSHA512, "1234567890", 8,
     "72EC1EF1124A45B047E8B7C75A932195135BB61DE24EC0D1914042246E0AEC3A2354E093D76F3048B456764346900"
     "CB130D2A4FD5DD16ABB5E30BCB850DEE843"},
    {htRIPEMD128, "1234567890", 8, "3F45EF194732C2DBB2C4A2C769795FA3"},
    {htRIPEMD160, "1234567890", 8, "9B752E45573D4B39F4DBD3323CAB82BF63326BFB"},
    {htED2K, "1234567890", 8, "e33b4ddc9c38f2199c3e7b164fcc0536"},
    {htCRC32, kFips896, 1, "191F3349"},
    {htMD4, kFips896, 1, "2102d1d94bd58ebf5aa25c305bb783ad"},
    {htMD5, kFips896, 1, "03dd8807a93175fb062dfb55dc7d359c"},
    {htSHA1, kFips896, 1, "a49b2446a02c645bf419f995b67091253a04a259"},
    {htSHA256, kFips896, 1, "CF5B16A778AF8380036CE59E7B0492370B249B11E8F07A51AFAC45037AFEE9D1"},
    {htSHA512, kFips896, 1,
     "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018501D289E4900F7E4331B99DEC4B54"
     "33AC7D329EEB6DD26545E96E55B874BE909"},
    {htRIPEMD160, kFips896, 1, "6F3FA39B6B503C384F919A49A7AA5C2C08BDFB45"},
    {htED2K, kFips896, 1, "2102d1d94bd58ebf5aa25c305bb783ad"},
    {htCRC32, "a", 1000000, "DC25BFBC"},
    {htMD4, "a", 1000000, "bbce80cc6bb65e5c6745e30d4eeca9a4"},
    {htMD5, "a", 1000000, "7707d6ae4e027c70eea2a935c2296f21"},
    {htSHA1, "a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {htSHA256, "a", 1000000, "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    {htSHA512, "a", 1000000,
     "E718483D0CE769644E2E42C7BC15B4638E1F98B13B2044285632A803AFA973EBDE0FF244877EA60A4CB0432CE577C"
     "31BEB009C5C2C49AA2E4EADB217AD8CC09B"},
    {htRIPEMD128, "a", 1000000, "4A7F5723F954EBA1216C9D8F6320431F"},
    {htRIPEMD160, "a", 1000000, "52783243C1697BDBE16D37F97F68F08325DC1528"},
    {htED2K, "a", 1000000, "bbce80cc6bb65e5c6745e30d4eeca9a4"},
    {htCRC32, "123456789", 1, "CBF43926"},
    {htMD4, "123456789", 1, "2ae523785d0caf4d2fb557c12016185c"},
    {htMD5, "123456789", 1, "25f9e794323b453885f5181f1b624d0b"},
    {htSHA1, "123456789", 1, "f7c3bc1d808e04732adf679965ccc34ca7ae3441"},
    {htSHA256, "123456789", 1, "15E2B0D3C33891EBB0F1EF609EC419420C20E320CE94C65FBC8C3312448EB225"},
    {htSHA512, "123456789", 1,
     "D9E6762DD1C8EAF6D61B3C6192FC408D4D6D5F1176D0C29169BC24E71C3F274AD27FCD5811B313D681F7E55EC02D7"
     "3D499C95455B6B5BB503ACF574FBA8FFE85"},
    {htRIPEMD160, "123456789", 1, "D3D0379126C1E5E0BA70AD6E5E53FF6AEAB9F4FA"},
    {htED2K, "123456789", 1, "2ae523785d0caf4d2fb557c12016185c"},
};

// Joins the standard rows and the further types' rows into one vector, built once when the program
// starts. Every known-answer test walks this single table.
const std::vector<TKnownAnswer> kKnownAnswers = [] {
    std::vector<TKnownAnswer> rows(std::begin(kStandardAnswers), std::end(kStandardAnswers));
    rows.insert(rows.end(), std::begin(kMoreTypesAnswers), std::end(kMoreTypesAnswers));
    return rows;
}();

// Feeds Piece Repeat times as separate updates after a Reset. A row of a million "a" therefore
// also tests a million one-byte updates, not one big buffer.
std::string DigestOf(TDigestor& digestor, const TKnownAnswer& row) {
    digestor.Reset();
    for (int i = 0; i < row.Repeat; ++i) {
        digestor.UpdateText(row.Piece);
    }
    digestor.Finalize();
    return digestor.GetDigestText();
}

// Builds the failure label, cutting the piece to its first 20 characters so that the long texts
// stay readable, e.g. the alphabet row shows "abcdefghijklmnopqrst" x 1.
std::string Describe(const TKnownAnswer& row) {
    return HashTypeToName(row.Type) + " of \"" + std::string(row.Piece.substr(0, 20)) + "\" x " +
           std::to_string(row.Repeat);
}

// The fixed seed gives the same bytes on every run, so a failing digest can be reproduced. Each
// byte keeps the low 8 bits of one draw.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

// Feeds the listed pieces in order, each cut to the bytes still left, so a list whose sum runs
// past the data ends with zero-length updates. Whatever remains after the list goes in one last
// Update. An empty list hashes the data in one call, and {262'144} over 300,000 bytes ends with a
// 37,856-byte update.
std::string DigestInPieces(TDigestor& digestor, const std::vector<std::uint8_t>& data,
                           const std::vector<std::uint32_t>& pieces) {
    digestor.Reset();
    std::size_t position = 0;
    for (std::uint32_t piece : pieces) {
        const auto n =
            static_cast<std::uint32_t>(std::min<std::size_t>(piece, data.size() - position));
        digestor.Update(data.data() + position, n);
        position += n;
    }
    digestor.Update(data.data() + position, static_cast<std::uint32_t>(data.size() - position));
    digestor.Finalize();
    return digestor.GetDigestText();
}

// Parameterized by hash type; the instantiation at the end lists the values.
class DigestorsTest : public ::testing::TestWithParam<THashType> {};

// Detects a complete type: sizeof(T) is well-formed only when T is defined, so the partial
// specialization gives true only for adapters that exist. For any other the primary template's
// false applies.
template <class T, class = void> constexpr bool IsDefined = false;
template <class T> constexpr bool IsDefined<T, std::void_t<decltype(sizeof(T))>> = true;

/// Runs the known answers of one algorithm through one library's adapter, if it has one, so that
/// choosing another of the engine's libraries for a type cannot change a digest.
template <THashType Type, TDigestBackend Library> void CheckAdapter(int& checked) {
    using TAdapter = TDigestAdapter<Type, Library>;
    // With if constexpr, the body is not even instantiated for a library that lacks an adapter for
    // Type, and checked stays unchanged.
    if constexpr (IsDefined<TAdapter>) {
        for (const TKnownAnswer& row : kKnownAnswers) {
            if (row.Type != Type) {
                continue;
            }
            // A new adapter for each row. The junk input between two Resets proves that Reset
            // throws away earlier data.
            TAdapter adapter;
            adapter.Reset();
            adapter.Update(reinterpret_cast<const std::uint8_t*>("junk"), 4);
            adapter.Reset();
            for (int i = 0; i < row.Repeat; ++i) {
                adapter.Update(reinterpret_cast<const std::uint8_t*>(row.Piece.data()),
                               row.Piece.size());
            }
            std::string text;
            // Adapters with Value() give a running checksum, printed as eight upper-case hex
            // digits. The others report a digest of DigestBits/8 bytes, whose size is checked
            // against ReportedDigestBits before Final writes it and it is turned into lower-case
            // hex.
            if constexpr (requires { adapter.Value(); }) {
                char digits[9];
                std::snprintf(digits, sizeof digits, "%08X", unsigned{adapter.Value()});
                text = digits;
            } else {
                std::array<std::uint8_t, TAdapter::DigestBits / 8> digest{};
                EXPECT_EQ(adapter.ReportedDigestBits(), TAdapter::DigestBits);
                adapter.Final(digest.data());
                text = DigestToLowerHex(digest.data(), digest.size());
            }
            // Compared through SameDigest and not ==, because the adapter's text is lower-case hex
            // while many rows are written in upper case.
            EXPECT_TRUE(TDigestor::SameDigest(text, row.Expected))
                << DigestBackendNames[Library] << ": " << Describe(row) << " gave " << text;
            // Counts the rows run, so that the caller can require each library to have proved at
            // least one adapter.
            ++checked;
        }
    }
}

// Tries each of the fifteen algorithms listed against one library and returns how many rows ran, 0
// if the library has none of these adapters.
template <TDigestBackend Library> int CheckLibrary() {
    int checked = 0;
    CheckAdapter<htCRC32, Library>(checked);
    CheckAdapter<htMD2, Library>(checked);
    CheckAdapter<htMD4, Library>(checked);
    CheckAdapter<htMD5, Library>(checked);
    CheckAdapter<htSHA1, Library>(checked);
    CheckAdapter<htSHA256, Library>(checked);
    CheckAdapter<htSHA512, Library>(checked);
    CheckAdapter<htRIPEMD128, Library>(checked);
    CheckAdapter<htRIPEMD160, Library>(checked);
    CheckAdapter<htSHA224, Library>(checked);
    CheckAdapter<htSHA384, Library>(checked);
    CheckAdapter<htSHA3_256, Library>(checked);
    CheckAdapter<htSHA3_512, Library>(checked);
    CheckAdapter<htBLAKE2B, Library>(checked);
    CheckAdapter<htBLAKE2S, Library>(checked);
    return checked;
}

} // namespace

TEST(Digestors, KnownAnswers) {
    // One digestor per type, indexed by its value with slot 0 left empty. Each is reused for all
    // its rows, which relies on the Reset in DigestOf.
    std::array<std::unique_ptr<TDigestor>, HashTypeCount> digestors;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        digestors[static_cast<std::size_t>(t)] = TDigestor::CreateByType(t);
    }
    // The bits of every row's type are ORed together. The result must equal AllHashTypes, so no
    // type is left without a known answer.
    THashTypes covered = 0;
    for (const TKnownAnswer& row : kKnownAnswers) {
        EXPECT_EQ(DigestOf(*digestors[row.Type], row), row.Expected) << Describe(row);
        covered |= HashTypeBit(row.Type);
    }
    EXPECT_EQ(covered, AllHashTypes());
}

// Each library must contribute at least one adapter that passed its rows.
TEST(Digestors, KnownAnswersThroughEveryAdapterOfTheEngineLibraries) {
    EXPECT_GT(CheckLibrary<dbCryptopp>(), 0);
    EXPECT_GT(CheckLibrary<dbGcrypt>(), 0);
    EXPECT_GT(CheckLibrary<dbIsal>(), 0);
    EXPECT_GT(CheckLibrary<dbRhash>(), 0);
}

TEST(Digestors, KnownAnswersThroughOneList) {
    // The list drives all types over the same buffer; none may disturb another.
    TDigestorList list;
    // Every distinct input in the two tables has exactly one CRC32 row, so going through the CRC32
    // rows hashes each input once with all types at once.
    for (const TKnownAnswer& first : kKnownAnswers) {
        if (first.Type != htCRC32) {
            continue;
        }
        list.Start(AllHashTypes());
        for (int i = 0; i < first.Repeat; ++i) {
            list.UpdateText(first.Piece);
        }
        list.Finalize();
        THashList hashes;
        list.CollectHashes(hashes);
        // Every row with the same piece and repeat count, whatever its type, is checked against
        // that single shared pass.
        for (const TKnownAnswer& row : kKnownAnswers) {
            if (row.Piece == first.Piece && row.Repeat == first.Repeat) {
                EXPECT_EQ(hashes.GetHash(row.Type), row.Expected) << Describe(row);
            }
        }
    }
}

// CreateByType must set HashType and give the class named in the table below, which is indexed by
// type value; slot 0 stands for htNone.
TEST_P(DigestorsTest, CreatedByTypeWithItsClassAndType) {
    const THashType type = GetParam();
    const auto digestor = TDigestor::CreateByType(type);
    ASSERT_NE(digestor, nullptr);
    EXPECT_EQ(digestor->HashType, type);
    static const char* const kClassNames[] = {
        "",
        "TDigestorCRC32",
        "TDigestorMD2",
        "TDigestorMD4",
        "TDigestorMD5",
        "TDigestorSHA1",
        "TDigestorSHA256",
        "TDigestorSHA512",
        "TDigestorRIPEMD128",
        "TDigestorRIPEMD160",
        "TDigestorED2K",
        "TDigestorSHA224",
        "TDigestorSHA384",
        "TDigestorSHA3_256",
        "TDigestorSHA3_512",
        "TDigestorBLAKE2B",
        "TDigestorBLAKE2S",
    };
    EXPECT_STREQ(digestor->ClassName(), kClassNames[type]);
}

TEST_P(DigestorsTest, DigestTextHasTheTypesLengthAndCase) {
    // HashTypeInfos gives the digest length in bytes and the case. The text must have two hex
    // digits per byte, in that case only.
    const THashTypeInfo& info = HashTypeInfos[GetParam()];
    const auto digestor = TDigestor::CreateByType(GetParam());
    const auto data = RandomBytes(1000, 7);
    digestor->Reset();
    digestor->Update(data.data(), static_cast<std::uint32_t>(data.size()));
    digestor->Finalize();
    const std::string text = digestor->GetDigestText();
    EXPECT_EQ(text.size(), static_cast<std::size_t>(2 * info.DigestBytes));
    const std::string_view digits = info.UpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    EXPECT_EQ(text.find_first_not_of(digits), std::string::npos) << text;
}

TEST_P(DigestorsTest, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
    const auto digestor = TDigestor::CreateByType(GetParam());
    const auto data = RandomBytes(300'000, 11);
    // The reference: with no pieces, DigestInPieces feeds all 300,000 bytes in one Update.
    const std::string whole = DigestInPieces(*digestor, data, {});

    // Sizes around the 64- and 128-byte blocks of the algorithms, odd sizes, empty pieces and
    // the worker's 262,144-byte buffer.
    const std::vector<std::vector<std::uint32_t>> splits = {
        {1, 2, 3, 0, 61, 64, 127, 128, 129, 1000},
        {63, 65, 255, 257, 0, 0, 4096, 4095},
        {262'144},
        {262'143, 1},
    };
    for (const auto& split : splits) {
        EXPECT_EQ(DigestInPieces(*digestor, data, split), whole);
    }
    // Random splits with a fixed seed. Piece sizes run from 0 to 19,999 and are drawn until their
    // sum reaches the data size. The last piece may overshoot, and DigestInPieces cuts it.
    std::mt19937 random(5);
    for (int round = 0; round < 5; ++round) {
        std::vector<std::uint32_t> pieces;
        // The step reads pieces.back() after the push in the body, so total counts the piece just
        // drawn.
        for (std::size_t total = 0; total < data.size(); total += pieces.back()) {
            pieces.push_back(random() % 20'000);
        }
        EXPECT_EQ(DigestInPieces(*digestor, data, pieces), whole) << "round " << round;
    }
}

// A digestor that has already finished one computation and abandoned another must, after Reset,
// give the same text as a new one.
TEST_P(DigestorsTest, ResetStartsAFreshComputation) {
    const auto digestor = TDigestor::CreateByType(GetParam());
    const auto fresh = TDigestor::CreateByType(GetParam());
    const auto first = RandomBytes(5000, 1);
    const auto second = RandomBytes(3000, 2);

    // One finished and one abandoned computation before the one that counts.
    digestor->Reset();
    digestor->Update(first.data(), static_cast<std::uint32_t>(first.size()));
    digestor->Finalize();
    const std::string firstText = digestor->GetDigestText();
    // The abandoned computation: 100 bytes, then a Reset with no Finalize.
    digestor->Reset();
    digestor->Update(first.data(), 100);
    digestor->Reset();
    digestor->Update(second.data(), static_cast<std::uint32_t>(second.size()));
    digestor->Finalize();

    fresh->Reset();
    fresh->Update(second.data(), static_cast<std::uint32_t>(second.size()));
    fresh->Finalize();
    // Equal to the new digestor's text, and different from the first computation's, so nothing of
    // that one leaked through.
    EXPECT_EQ(digestor->GetDigestText(), fresh->GetDigestText());
    EXPECT_NE(digestor->GetDigestText(), firstText);
    // The text is formatted on request and does not change between requests.
    EXPECT_EQ(digestor->GetDigestText(), digestor->GetDigestText());
}

// Three empty feeds: an empty literal, a default string_view and a null pointer with length 0.
// Together they must give the same digest as a digestor that was reset and finalized with no
// input.
TEST_P(DigestorsTest, EmptyTextFeedsNothing) {
    const auto digestor = TDigestor::CreateByType(GetParam());
    const auto reference = TDigestor::CreateByType(GetParam());
    digestor->Reset();
    digestor->UpdateText("");
    digestor->UpdateText(std::string_view());
    digestor->Update(nullptr, 0);
    digestor->Finalize();
    reference->Reset();
    reference->Finalize();
    EXPECT_EQ(digestor->GetDigestText(), reference->GetDigestText());
}

// Where the text is split between UpdateText calls must not change the digest.
TEST_P(DigestorsTest, TextInTwoPartsEqualsTextAtOnce) {
    const auto digestor = TDigestor::CreateByType(GetParam());
    digestor->Reset();
    digestor->UpdateText("a");
    digestor->UpdateText("bc");
    digestor->Finalize();
    const std::string inParts = digestor->GetDigestText();
    digestor->Reset();
    digestor->UpdateText("abc");
    digestor->Finalize();
    EXPECT_EQ(inParts, digestor->GetDigestText());
}

// Each test is named after its type. Because gtest accepts only letters, digits and underscores in
// parameter names, '-' becomes '_'.
INSTANTIATE_TEST_SUITE_P(AllTypes, DigestorsTest,
                         ::testing::Values(htCRC32, htMD2, htMD4, htMD5, htSHA1, htSHA256, htSHA512,
                                           htRIPEMD128, htRIPEMD160, htED2K, htSHA224, htSHA384,
                                           htSHA3_256, htSHA3_512, htBLAKE2B, htBLAKE2S),
                         [](const auto& row) {
                             std::string name = HashTypeToName(row.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// htNone, one past LastHashType, a negative value and a large one must each throw EDigestorError,
// naming the value in its message. ADD_FAILURE is reached only when nothing was thrown.
TEST(Digestors, CreateByTypeRejectsValuesOutsideTheAlgorithms) {
    for (int type : {int(htNone), LastHashType + 1, -1, 1000}) {
        try {
            (void)TDigestor::CreateByType(type);
            ADD_FAILURE() << "no error for " << type;
        } catch (const EDigestorError& error) {
            EXPECT_EQ(error.Message, "Not supported hash type: " + std::to_string(type));
            EXPECT_STREQ(error.ClassName(), "EDigestorError");
        }
    }
}

// CRC32 gives its text without Finalize: "00000000" right after Reset, and after two updates the
// same check value as "123456789" fed at once.
TEST(Digestors, CRC32IsCompleteAfterEveryUpdate) {
    TDigestorCRC32 crc;
    crc.Reset();
    EXPECT_EQ(crc.GetDigestText(), "00000000");
    crc.UpdateText("12345");
    crc.UpdateText("6789");
    EXPECT_EQ(crc.GetDigestText(), "CBF43926");
}
