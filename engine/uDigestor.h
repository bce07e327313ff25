#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Exception.h"
#include "uFunctions.h"

// ---------------------------------------------------------------------------------------------
// Hash types

enum THashType : int {
    htNone = 0,
    htCRC32,
    htMD2,
    htMD4,
    htMD5,
    htSHA1,
    htSHA256,
    htSHA512,
    htRIPEMD128,
    htRIPEMD160,
    htED2K,
    // The types beyond the window's ten fixed rows, chosen with "More hash types...".
    htSHA224,
    htSHA384,
    htSHA3_256,
    htSHA3_512,
    htBLAKE2B,
    htBLAKE2S,
};
constexpr int HashTypeCount = 17; ///< htNone included
constexpr THashType FirstHashType = htCRC32;
/// The last of the ten types that the main window always has a row for.
constexpr THashType LastStandardHashType = htED2K;
constexpr THashType LastHashType = htBLAKE2S;

/// A set of hash types: bit n stands for type n.
using THashTypes = std::uint32_t;

constexpr THashTypes HashTypeBit(THashType type) {
    return THashTypes{1} << type;
}
constexpr bool InSet(THashTypes set, THashType type) {
    return (set & HashTypeBit(type)) != 0;
}

/// The libraries a digestor can take its algorithm from.
enum TDigestBackend : int {
    dbNone = 0,
    dbCryptopp,
    dbOpenSSL,
    dbZlib,
    dbIsal,
    dbRhash,
    dbGcrypt,
    dbSodium,
    dbLibb2,
};
constexpr int DigestBackendCount = 9;

/// Display names of the back-end libraries, indexed by TDigestBackend.
constexpr std::array<std::string_view, DigestBackendCount> DigestBackendNames{
    "", "Crypto++", "OpenSSL", "zlib", "ISA-L", "librhash", "libgcrypt", "libsodium", "libb2"};

/// What the engine knows about a hash type apart from how to compute it.
struct THashTypeInfo {
    THashType Type;
    std::string_view Name;        ///< as settings and the save-log choice store it
    std::string_view DisplayName; ///< as every window, menu and copied text shows it
    int DigestBytes;
    bool UpperCase; ///< letter case of the digest text as produced
    /// Library that computes it; the one place where back-ends are chosen (for ED2K: its MD4).
    TDigestBackend Backend;
};

/// Metadata of every hash type, indexed by THashType.
inline constexpr std::array<THashTypeInfo, HashTypeCount> HashTypeInfos{{
    {htNone, "", "", 0, false, dbNone},
    {htCRC32, "CRC32", "CRC32", 4, true, dbIsal},
    {htMD2, "MD2", "MD2", 16, false, dbCryptopp},
    {htMD4, "MD4", "MD4", 16, false, dbRhash},
    {htMD5, "MD5", "MD5", 16, false, dbRhash},
    {htSHA1, "SHA1", "SHA1", 20, false, dbRhash},
    {htSHA256, "SHA256", "SHA256", 32, true, dbRhash},
    {htSHA512, "SHA512", "SHA512", 64, true, dbRhash},
    {htRIPEMD128, "RipeMD128", "RMD128", 16, true, dbCryptopp},
    {htRIPEMD160, "RipeMD160", "RMD160", 20, true, dbRhash},
    {htED2K, "ED2K", "ED2K", 16, false, dbRhash},
    {htSHA224, "SHA224", "SHA224", 28, false, dbRhash},
    {htSHA384, "SHA384", "SHA384", 48, false, dbRhash},
    {htSHA3_256, "SHA3-256", "SHA3-256", 32, false, dbGcrypt},
    {htSHA3_512, "SHA3-512", "SHA3-512", 64, false, dbGcrypt},
    {htBLAKE2B, "BLAKE2b-512", "BLAKE2b-512", 64, false, dbGcrypt},
    {htBLAKE2S, "BLAKE2s-256", "BLAKE2s-256", 32, false, dbGcrypt},
}};

constexpr bool HashTypeInfosMatchEnumeration() {
    for (int i = 0; i < HashTypeCount; ++i) {
        if (HashTypeInfos[static_cast<std::size_t>(i)].Type != i) {
            return false;
        }
    }
    return HashTypeCount == LastHashType + 1;
}
static_assert(HashTypeInfosMatchEnumeration(),
              "HashTypeInfos must hold one row per THashType, in the order of its values");
static_assert(LastHashType < 32, "a THashTypes mask must hold a bit for every type");

constexpr bool EveryHashTypeHasDisplayName() {
    for (int i = FirstHashType; i <= LastHashType; ++i) {
        if (HashTypeInfos[static_cast<std::size_t>(i)].DisplayName.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(EveryHashTypeHasDisplayName(), "every hash type needs the name the windows show");

/// Where each type's digest lies among the bytes of all types' digests (THashList), indexed by
/// THashType, and those bytes' count at the end.
inline constexpr std::array<std::size_t, HashTypeCount + 1> DigestOffsets = [] {
    std::array<std::size_t, HashTypeCount + 1> offsets{};
    for (std::size_t i = 0; i < HashTypeCount; ++i) {
        offsets[i + 1] = offsets[i] + static_cast<std::size_t>(HashTypeInfos[i].DigestBytes);
    }
    return offsets;
}();

/// The most bytes a digest has.
inline constexpr std::size_t MaxDigestBytes = [] {
    std::size_t most = 0;
    for (const THashTypeInfo& info : HashTypeInfos) {
        most = std::max(most, static_cast<std::size_t>(info.DigestBytes));
    }
    return most;
}();

/// Names by which types are stored in settings and shown, indexed by THashType.
extern const std::array<std::string_view, HashTypeCount> HashTypeNames;

std::string HashTypeToName(THashType type);
/// The one name by which windows, menus and copied texts show `type` (empty for htNone).
std::string HashTypeDisplayName(THashType type);
/// Display names of the members in ascending order joined by ", ".
std::string HashTypesToDisplayText(THashTypes set);
/// Exact, case-sensitive look-up; htNone when nothing matches.
THashType NameToHashType(std::string_view name);
int CountHashTypes(THashTypes set);
/// Member names in ascending order joined by ",".
std::string HashTypesToText(THashTypes set);
/// Splits at ","; blanks around a piece are ignored, empty pieces are skipped, an unknown piece
/// adds htNone.
THashTypes TextToHashTypes(std::string_view text);
/// Every type the engine computes, CRC32 to BLAKE2s-256.
THashTypes AllHashTypes();
/// CRC32 to ED2K: the ten types the main window always has a row for, all ticked by default.
THashTypes StandardHashTypes();
/// The types after ED2K, which get a row in the main window only when chosen.
THashTypes MoreHashTypes();
/// Upper-case hexadecimal text of `count` bytes.
std::string DigestToHex(const std::uint8_t* bytes, std::size_t count);
/// Lower-case hexadecimal text of `count` bytes.
std::string DigestToLowerHex(const std::uint8_t* bytes, std::size_t count);
/// The digest text of `type` (1 to LastHashType) for its DigestBytes bytes, in the letter case
/// its digestor writes.
std::string DigestBytesToText(THashType type, const std::uint8_t* bytes);
/// The bytes of `text` when it is exactly what DigestBytesToText makes of them (the type's length
/// and letter case); false, and `bytes` undefined, for any other text.
bool DigestTextToBytes(THashType type, std::string_view text, std::uint8_t* bytes);
/// True for the digits of hexadecimal text, letters in either case.
constexpr bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
/// Length of a type's digest text: two hexadecimal digits a byte.
constexpr std::size_t DigestTextLength(THashType type) {
    return 2 * static_cast<std::size_t>(HashTypeInfos[type].DigestBytes);
}
/// The types whose digest texts have `length` characters; none for 0.
THashTypes HashTypesOfDigestLength(std::size_t length);

// ---------------------------------------------------------------------------------------------
// Digestors

/// Error of the digest engine.
DIGESTOR_DECLARE_EXCEPTION(EDigestorError, Exception);

/// Computes one digest over data fed in pieces: Reset, Update..., Finalize, GetDigestText.
class TDigestor {
public:
    virtual ~TDigestor() = default;

    /// The digest as text, in the letter case fixed for the type.
    virtual std::string GetDigestText() const = 0;
    /// Writes the digest's DigestBytes bytes to `bytes`; false when it has no such bytes (a text
    /// that is no digest of HashType).
    virtual bool GetDigest(std::uint8_t* bytes) const;
    /// Starts a new computation.
    virtual void Reset() {}
    /// Feeds `size` bytes; never allocates.
    virtual void Update(const std::uint8_t* data, std::uint32_t size) = 0;
    /// Completes the computation and fixes the digest.
    virtual void Finalize() {}
    /// Name of the concrete class, as error messages show it.
    virtual const char* ClassName() const { return "TDigestor"; }

    /// Feeds the bytes of an already encoded text.
    void UpdateText(std::string_view text);

    /// New digestor for any type of AllHashTypes(); EDigestorError for any other value.
    static std::unique_ptr<TDigestor> CreateByType(int type);
    /// Equal after trimming characters 0..32 at both ends and ignoring ASCII letter case.
    static bool SameDigest(std::string_view a, std::string_view b);

    THashType HashType = htNone;
};

/// One library's implementation of one algorithm (defined beside each library's adapters).
template <THashType Type, TDigestBackend Backend> struct TDigestAdapter;

/// The adapter the engine uses for a type.
template <THashType Type> using TChosenAdapter = TDigestAdapter<Type, HashTypeInfos[Type].Backend>;

/// A digestor whose whole algorithm comes from the library chosen for its type.
template <THashType Type> class TLibraryDigestor : public TDigestor {
public:
    TLibraryDigestor();
    ~TLibraryDigestor() override;
    TLibraryDigestor(const TLibraryDigestor&) = delete;
    TLibraryDigestor& operator=(const TLibraryDigestor&) = delete;

    std::string GetDigestText() const override;
    bool GetDigest(std::uint8_t* bytes) const override;
    void Reset() override;
    void Update(const std::uint8_t* data, std::uint32_t size) override;
    /// Raises "Incorrect digest size for <class>" if the library's digest does not fit.
    void Finalize() override;

private:
    std::unique_ptr<TChosenAdapter<Type>> Engine;
    std::array<std::uint8_t, HashTypeInfos[Type].DigestBytes> Digest{};
};

class TDigestorCRC32 final : public TDigestor {
public:
    TDigestorCRC32();
    ~TDigestorCRC32() override;
    std::string GetDigestText() const override;
    bool GetDigest(std::uint8_t* bytes) const override;
    void Reset() override;
    void Update(const std::uint8_t* data, std::uint32_t size) override;
    const char* ClassName() const override { return "TDigestorCRC32"; }

private:
    std::unique_ptr<TChosenAdapter<htCRC32>> Engine;
};

class TDigestorMD2 final : public TLibraryDigestor<htMD2> {
public:
    const char* ClassName() const override { return "TDigestorMD2"; }
};
class TDigestorMD4 final : public TLibraryDigestor<htMD4> {
public:
    const char* ClassName() const override { return "TDigestorMD4"; }
};
class TDigestorMD5 final : public TLibraryDigestor<htMD5> {
public:
    const char* ClassName() const override { return "TDigestorMD5"; }
};
class TDigestorSHA1 final : public TLibraryDigestor<htSHA1> {
public:
    const char* ClassName() const override { return "TDigestorSHA1"; }
};
class TDigestorSHA256 final : public TLibraryDigestor<htSHA256> {
public:
    const char* ClassName() const override { return "TDigestorSHA256"; }
};
class TDigestorSHA512 final : public TLibraryDigestor<htSHA512> {
public:
    const char* ClassName() const override { return "TDigestorSHA512"; }
};
class TDigestorRIPEMD128 final : public TLibraryDigestor<htRIPEMD128> {
public:
    const char* ClassName() const override { return "TDigestorRIPEMD128"; }
};
class TDigestorRIPEMD160 final : public TLibraryDigestor<htRIPEMD160> {
public:
    const char* ClassName() const override { return "TDigestorRIPEMD160"; }
};
class TDigestorSHA224 final : public TLibraryDigestor<htSHA224> {
public:
    const char* ClassName() const override { return "TDigestorSHA224"; }
};
class TDigestorSHA384 final : public TLibraryDigestor<htSHA384> {
public:
    const char* ClassName() const override { return "TDigestorSHA384"; }
};
class TDigestorSHA3_256 final : public TLibraryDigestor<htSHA3_256> {
public:
    const char* ClassName() const override { return "TDigestorSHA3_256"; }
};
class TDigestorSHA3_512 final : public TLibraryDigestor<htSHA3_512> {
public:
    const char* ClassName() const override { return "TDigestorSHA3_512"; }
};
class TDigestorBLAKE2B final : public TLibraryDigestor<htBLAKE2B> {
public:
    const char* ClassName() const override { return "TDigestorBLAKE2B"; }
};
class TDigestorBLAKE2S final : public TLibraryDigestor<htBLAKE2S> {
public:
    const char* ClassName() const override { return "TDigestorBLAKE2S"; }
};

/// Bytes of one ED2K block.
constexpr std::int32_t ED2KBlockSize = 9'728'000;

/// ED2K: MD4 of each block of ED2KBlockSize bytes; the digest is the only block's MD4, or the MD4
/// of all block digests in data order.
class TDigestorED2K final : public TDigestor {
public:
    TDigestorED2K();
    ~TDigestorED2K() override;
    std::string GetDigestText() const override;
    bool GetDigest(std::uint8_t* bytes) const override;
    void Reset() override;
    void Update(const std::uint8_t* data, std::uint32_t size) override;
    void Finalize() override;
    const char* ClassName() const override { return "TDigestorED2K"; }

private:
    using TMD4 = TDigestAdapter<htMD4, HashTypeInfos[htED2K].Backend>;
    void FinishBlock();

    std::unique_ptr<TMD4> BlockMD4; ///< over the current block
    /// Over the block digests as they are finished, so that no list of them has to grow while
    /// data is fed; only used when there is more than one block.
    std::unique_ptr<TMD4> ListMD4;
    std::array<std::uint8_t, 16> BlockDigest{};
    std::array<std::uint8_t, 16> FirstBlockDigest{};
    std::array<std::uint8_t, 16> FinalDigest{};
    std::int64_t BlockCount = 0; ///< blocks finished so far
    bool Finished = false;       ///< FinalDigest holds the digest of the data since Reset
    std::int32_t BlockFill = 0;  ///< bytes in the current block, below ED2KBlockSize between calls
};

class THashList;

/// One digestor of every type, driving the members of a chosen set over one pass of the data.
class TDigestorList {
public:
    TDigestorList();
    ~TDigestorList();
    TDigestorList(const TDigestorList&) = delete;
    TDigestorList& operator=(const TDigestorList&) = delete;

    /// Activates `types` (which must not hold htNone) and resets their members.
    void Start(THashTypes types);
    void Update(const std::uint8_t* data, std::uint32_t size);
    void UpdateText(std::string_view text);
    void Finalize();
    /// Stores every active member's digest text into `hashes`.
    void CollectHashes(THashList& hashes) const;

    THashTypes Types = 0;
    std::array<std::unique_ptr<TDigestor>, HashTypeCount> Items;

private:
    /// Calls `action(type, digestor)` for every active member, in ascending type order.
    template <class TAction> void ForEachActive(TAction&& action) const {
        for (int t = FirstHashType; t <= LastHashType; ++t) {
            if (InSet(Types, static_cast<THashType>(t)))
                action(static_cast<THashType>(t), *Items[static_cast<std::size_t>(t)]);
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Records

/// The digests of one input, by hash type: as their bytes, whose texts are made when asked for,
/// or as texts where a text is no digest of its type (only tests and typed fields store such).
/// Keeps the bytes within itself, so that a record costs no allocation for them.
class THashList {
public:
    bool HasHash(THashType type) const;
    /// The digest's text, as its digestor writes it, or the text stored; empty for none.
    std::string GetHash(THashType type) const;
    void SetHash(THashType type, std::string text);
    /// Stores the digest of `type` as its DigestBytes bytes.
    void SetDigest(THashType type, const std::uint8_t* bytes);
    /// The bytes of the digest of `type`; null when it holds none or holds a text that is none.
    const std::uint8_t* DigestOf(THashType type) const;
    /// Holds no type any more.
    void Clear();
    /// Text of the lowest type present, or empty.
    std::string GetFirstHash() const;
    /// Compares type by type over the union of both sets; true when every compared type matches.
    bool Compare(const THashList& other, THashTypes& matched, THashTypes& mismatched) const;
    /// The same types, each with the same text.
    bool operator==(const THashList& other) const;

    /// The types it holds.
    THashTypes Types = 0;

private:
    /// Every type's digest at its DigestOffsets place; only those of Types outside TextTypes
    /// hold one. Left as they are: a record's bytes are written before they are read.
    std::array<std::uint8_t, DigestOffsets[HashTypeCount]> Bytes;
    /// The types held as text, and their texts.
    THashTypes TextTypes = 0;
    std::vector<std::pair<THashType, std::string>> Texts;
};

/// How far the worker has come with a record's file, as the run learned it from the worker's
/// events; kept on the run's thread only.
enum TRecordState : std::uint8_t {
    rsStarted = 0, ///< started, and not yet reported hashed, failed or cancelled
    rsHashed,      ///< its digests are stored
    rsFailed,      ///< an error ended it
    rsCancelled,   ///< skipped or cancelled
};

/// The record of one file, as the worker fills it. Shared by the worker and the events that name
/// it, so that neither can free it under the other; the log keeps a compact copy of what it needs
/// (THashFileList).
class THashFile {
public:
    explicit THashFile(std::string fileName);

    /// Reads the file's properties; EDigestorError "Failed to read file properties" if not found.
    void ReadProperties();
    /// Reads the properties from `file`, which is FileName opened (TOpenFile::Open).
    void ReadProperties(const TOpenFile& file);

    /// Its index in the log; set by the log as it adds the record, or before by whoever reads a
    /// logged file again into its record's place (with LogSerial and FillsLogItem).
    std::int32_t LogItem = 0;
    /// Names the log (and the log's generation: a cleared log is a new one) that LogItem is an
    /// index of; 0 until a log adds the record.
    std::uint64_t LogSerial = 0;
    /// The file is read again: the log fills the place LogItem names anew instead of adding one.
    bool FillsLogItem = false;
    /// Written and read on the run's thread only; the worker never touches it.
    TRecordState State = rsStarted;
    /// Names the checksum-file entry this record verifies; 0 for a file hashed for itself.
    std::uint64_t Tag = 0;
    std::string FileName;
    std::string ErrorMessage;
    /// The system's reason for the error, when it gave one ("Input/output error").
    std::string ErrorReason;
    THashList Hashes;
    TFileProperties Properties;
};
using THashFilePtr = std::shared_ptr<THashFile>;
