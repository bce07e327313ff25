#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
};
constexpr int HashTypeCount = 11; ///< htNone included
constexpr THashType FirstHashType = htCRC32;
constexpr THashType LastHashType = htED2K;

/// A set of hash types: bit n stands for type n.
using THashTypes = std::uint32_t;

constexpr THashTypes HashTypeBit(THashType type) { return THashTypes{1} << type; }
constexpr bool InSet(THashTypes set, THashType type) { return (set & HashTypeBit(type)) != 0; }

/// Names by which types are stored in settings and shown, indexed by THashType.
extern const std::array<std::string_view, HashTypeCount> HashTypeNames;

std::string HashTypeToName(THashType type);
/// Exact, case-sensitive look-up; htNone when nothing matches.
THashType NameToHashType(std::string_view name);
int CountHashTypes(THashTypes set);
/// Member names in ascending order joined by ",".
std::string HashTypesToText(THashTypes set);
/// Splits at ","; empty pieces are skipped, an unknown piece adds htNone.
THashTypes TextToHashTypes(std::string_view text);
/// CRC32 to ED2K.
THashTypes AllHashTypes();
/// Upper-case hexadecimal text of `count` bytes.
std::string DigestToHex(const std::uint8_t* bytes, std::size_t count);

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
    /// Starts a new computation.
    virtual void Reset() {}
    /// Feeds `size` bytes; never allocates.
    virtual void Update(const std::uint8_t* data, std::uint32_t size) = 0;
    /// Completes the computation and fixes the digest.
    virtual void Finalize() {}

    /// Feeds the bytes of an already encoded text.
    void UpdateText(std::string_view text);

    /// New digestor for types 1 to 10; EDigestorError for any other value.
    static std::unique_ptr<TDigestor> CreateByType(int type);
    /// Equal after trimming characters 0..32 at both ends and ignoring ASCII letter case.
    static bool SameDigest(std::string_view a, std::string_view b);

    THashType HashType = htNone;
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
};

// ---------------------------------------------------------------------------------------------
// Records

/// The digest texts of one input, by hash type.
class THashList {
public:
    bool HasHash(THashType type) const;
    std::string GetHash(THashType type) const;
    void SetHash(THashType type, const std::string& text);
    /// Text of the lowest type present, or empty.
    std::string GetFirstHash() const;
    /// Compares type by type over the union of both sets; true when every compared type matches.
    bool Compare(const THashList& other, THashTypes& matched, THashTypes& mismatched) const;

    THashTypes Types = 0;
    std::array<std::string, HashTypeCount> Hashes;
};

/// The record of one file of the log. Shared by the log, the worker and the events that name it,
/// so that none of them can free it under another.
class THashFile {
public:
    explicit THashFile(std::string fileName);

    /// Reads the file's properties; EDigestorError "Failed to read file properties" if not found.
    void ReadProperties();

    std::int32_t LogItem = 0;
    std::string FileName;
    std::string ErrorMessage;
    THashList Hashes;
    TFileProperties Properties;
};
using THashFilePtr = std::shared_ptr<THashFile>;

/// The log: every record of the run, in the order the worker started on them.
class THashFileList {
public:
    int Count() const { return static_cast<int>(Records.size()); }
    const THashFilePtr& Items(int index) const { return Records.at(static_cast<std::size_t>(index)); }
    /// Appends the record and returns its index.
    int Add(THashFilePtr record);
    void Clear();
    /// The record added just before `record`, or null when it is the first or not in the log.
    THashFilePtr GetPrevious(const THashFile* record) const;

private:
    std::vector<THashFilePtr> Records;
};
