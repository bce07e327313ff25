/*
 * Maps hash types to names and bit sets, converts digests between bytes and hex text, and
 * implements the digestors and the record of a file's results. TDigestor::CreateByType builds one
 * digestor per type, and TDigestorList keeps one of each. The list forwards Start, Update and
 * Finalize only to the types in its bit set, and CollectHashes then copies each result into a
 * THashList. Library digestors delegate to the adapter that TChosenAdapter picks for the type, and
 * ED2K chains two MD4 digestors over fixed-size blocks. THashList stores digests as bytes at
 * per-type offsets and keeps text only for values that do not parse as a digest of their type.
 */
#include "uDigestor.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "backends/CryptoppAdapters.h"
#include "backends/GcryptAdapters.h"
#include "backends/IsalAdapters.h"
#include "backends/RhashAdapters.h"
#include "uText.h"

// ---------------------------------------------------------------------------------------------
// Hash types

namespace {

// The index into the result is the hash type's value, the same index used for HashTypeInfos.
constexpr std::array<std::string_view, HashTypeCount> MakeHashTypeNames() {
    std::array<std::string_view, HashTypeCount> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = HashTypeInfos[i].Name;
    }
    return names;
}

// Only values from FirstHashType through LastHashType have digests, sizes and offsets to index.
constexpr bool IsAlgorithm(int type) {
    return type >= FirstHashType && type <= LastHashType;
}

// The high nibble comes first, so byte 0x3A with upper-case digits gives "3A"; the result is
// always twice count characters long.
std::string HexText(const std::uint8_t* bytes, std::size_t count, const char* digits) {
    std::string text(count * 2, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    return text;
}

// The letter case of a type's text comes from its table entry, so the same bytes print differently
// for different types.
std::string DigestText(THashType type, const std::uint8_t* bytes, std::size_t count) {
    return HashTypeInfos[type].UpperCase ? DigestToHex(bytes, count)
                                         : DigestToLowerHex(bytes, count);
}

[[noreturn]] void ThrowNotSupported(int type) {
    throw EDigestorError("Not supported hash type: " + std::to_string(type));
}

} // namespace

const std::array<std::string_view, HashTypeCount> HashTypeNames = MakeHashTypeNames();

// An out-of-range value returns an empty string instead of indexing past the array.
std::string HashTypeToName(THashType type) {
    if (type < 0 || type >= HashTypeCount) {
        return {};
    }
    return std::string(HashTypeNames[type]);
}

std::string HashTypeDisplayName(THashType type) {
    if (type < 0 || type >= HashTypeCount) {
        return {};
    }
    return std::string(HashTypeInfos[type].DisplayName);
}

// The search is linear, exact and case-sensitive, so "md5" does not match a name written in upper
// case; no match gives htNone.
THashType NameToHashType(std::string_view name) {
    for (int i = 0; i < HashTypeCount; ++i) {
        if (HashTypeNames[static_cast<std::size_t>(i)] == name) {
            return static_cast<THashType>(i);
        }
    }
    return htNone;
}

// Only bits of real algorithms are counted; any other bits in the set are ignored.
int CountHashTypes(THashTypes set) {
    int count = 0;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        count += InSet(set, static_cast<THashType>(t)) ? 1 : 0;
    }
    return count;
}

namespace {

// The member pointer selects which name field is joined; names follow type order, and the
// separator only goes between two names.
std::string JoinNames(THashTypes set, std::string_view THashTypeInfo::*name,
                      std::string_view separator) {
    std::string text;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (InSet(set, static_cast<THashType>(t))) {
            if (!text.empty()) {
                text += separator;
            }
            text += HashTypeInfos[static_cast<std::size_t>(t)].*name;
        }
    }
    return text;
}

} // namespace

std::string HashTypesToText(THashTypes set) {
    return JoinNames(set, &THashTypeInfo::Name, ",");
}

std::string HashTypesToDisplayText(THashTypes set) {
    return JoinNames(set, &THashTypeInfo::DisplayName, ", ");
}

// Empty pieces are skipped, so "MD5, ,SHA1," yields MD5 and SHA1; a name that is not recognised
// goes through as htNone.
THashTypes TextToHashTypes(std::string_view text) {
    THashTypes set = 0;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view piece = text.substr(0, comma);
        // Hand-edited lists ("MD5, SHA1") put blanks after the commas.
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) {
            piece.remove_suffix(1);
        }
        if (!piece.empty()) {
            set |= HashTypeBit(NameToHashType(piece));
        }
        // With no comma left, the whole remaining text is dropped, which ends the loop after the
        // last piece.
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    return set;
}

THashTypes AllHashTypes() {
    // If type t is bit 1 << t, then 2 << Last is the bit just above the last type, and subtracting
    // the first type's bit leaves exactly the run from First to Last; with First 1 and Last 3 that
    // is 16 - 2 = 0b1110.
    return (THashTypes{2} << LastHashType) - HashTypeBit(FirstHashType);
}

// Same run, ending at the last standard type; MoreHashTypes is whatever lies beyond it.
THashTypes StandardHashTypes() {
    return (THashTypes{2} << LastStandardHashType) - HashTypeBit(FirstHashType);
}

THashTypes MoreHashTypes() {
    return AllHashTypes() & ~StandardHashTypes();
}

// This matches on the length of the digest text, and every type of that length is set, so the
// result may offer several candidates.
THashTypes HashTypesOfDigestLength(std::size_t length) {
    THashTypes types = 0;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (DigestTextLength(static_cast<THashType>(t)) == length)
            types |= HashTypeBit(static_cast<THashType>(t));
    }
    return types;
}

std::string DigestToHex(const std::uint8_t* bytes, std::size_t count) {
    return HexText(bytes, count, "0123456789ABCDEF");
}

std::string DigestToLowerHex(const std::uint8_t* bytes, std::size_t count) {
    return HexText(bytes, count, "0123456789abcdef");
}

// bytes must hold the type's DigestBytes.
std::string DigestBytesToText(THashType type, const std::uint8_t* bytes) {
    return DigestText(type, bytes, static_cast<std::size_t>(HashTypeInfos[type].DigestBytes));
}

// Returns false for a non-algorithm, for a wrong length, or for any character that is not a digit
// of the type's case; on a bad character, bytes has still been written up to count.
bool DigestTextToBytes(THashType type, std::string_view text, std::uint8_t* bytes) {
    if (!IsAlgorithm(type)) {
        return false;
    }
    const auto count = static_cast<std::size_t>(HashTypeInfos[type].DigestBytes);
    if (text.size() != 2 * count) {
        return false;
    }
    // The value of each digit of one letter case, 16 for every other byte: the log turns every
    // digest of a million files into bytes, so this is a table, not a test per character.
    static constexpr auto Digits = [] {
        // Row 0 holds the lower-case digits and row 1 the upper-case digits; 16 marks every byte
        // that is not a digit of that row.
        std::array<std::array<std::uint8_t, 256>, 2> table{};
        for (auto& row : table) {
            row.fill(16);
        }
        for (int i = 0; i < 10; ++i) {
            table[0]['0' + i] = table[1]['0' + i] = static_cast<std::uint8_t>(i);
        }
        for (int i = 0; i < 6; ++i) {
            table[0]['a' + i] = table[1]['A' + i] = static_cast<std::uint8_t>(10 + i);
        }
        return table;
    }();
    // Only the digits of the type's own letter case: any other text would not be made again.
    const std::array<std::uint8_t, 256>& digits = Digits[HashTypeInfos[type].UpperCase ? 1 : 0];
    // There is no early exit: valid digits are 0 to 15 and never set bit 4, so any 16 from a bad
    // character leaves bad non-zero; "g7" gives 16 and the result is false.
    unsigned bad = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t high = digits[static_cast<unsigned char>(text[2 * i])];
        const std::uint8_t low = digits[static_cast<unsigned char>(text[2 * i + 1])];
        bad |= (high | low) & 16u;
        // Masking the low digit keeps a 16 from spilling into the high nibble.
        bytes[i] = static_cast<std::uint8_t>((high << 4) | (low & 15u));
    }
    return bad == 0;
}

// ---------------------------------------------------------------------------------------------
// Digestors

bool TDigestor::GetDigest(std::uint8_t* bytes) const {
    // The base class recovers bytes by parsing its own text, so it returns false if that text is
    // not a valid digest of HashType.
    return DigestTextToBytes(HashType, GetDigestText(), bytes);
}

void TDigestor::UpdateText(std::string_view text) {
    Update(reinterpret_cast<const std::uint8_t*>(text.data()),
           static_cast<std::uint32_t>(text.size()));
}

// Unknown types throw before the dereference below. HashType is set after construction, so a
// digestor's constructor cannot rely on it.
std::unique_ptr<TDigestor> TDigestor::CreateByType(int type) {
    std::unique_ptr<TDigestor> digestor;
    switch (type) {
    case htCRC32:
        digestor = std::make_unique<TDigestorCRC32>();
        break;
    case htMD2:
        digestor = std::make_unique<TDigestorMD2>();
        break;
    case htMD4:
        digestor = std::make_unique<TDigestorMD4>();
        break;
    case htMD5:
        digestor = std::make_unique<TDigestorMD5>();
        break;
    case htSHA1:
        digestor = std::make_unique<TDigestorSHA1>();
        break;
    case htSHA256:
        digestor = std::make_unique<TDigestorSHA256>();
        break;
    case htSHA512:
        digestor = std::make_unique<TDigestorSHA512>();
        break;
    case htRIPEMD128:
        digestor = std::make_unique<TDigestorRIPEMD128>();
        break;
    case htRIPEMD160:
        digestor = std::make_unique<TDigestorRIPEMD160>();
        break;
    case htED2K:
        digestor = std::make_unique<TDigestorED2K>();
        break;
    case htSHA224:
        digestor = std::make_unique<TDigestorSHA224>();
        break;
    case htSHA384:
        digestor = std::make_unique<TDigestorSHA384>();
        break;
    case htSHA3_256:
        digestor = std::make_unique<TDigestorSHA3_256>();
        break;
    case htSHA3_512:
        digestor = std::make_unique<TDigestorSHA3_512>();
        break;
    case htBLAKE2B:
        digestor = std::make_unique<TDigestorBLAKE2B>();
        break;
    case htBLAKE2S:
        digestor = std::make_unique<TDigestorBLAKE2S>();
        break;
    default:
        ThrowNotSupported(type);
    }
    digestor->HashType = static_cast<THashType>(type);
    return digestor;
}

// Blanks and control characters are trimmed and ASCII case is ignored, so " ab12\n" equals "AB12".
bool TDigestor::SameDigest(std::string_view a, std::string_view b) {
    return EqualIgnoringAsciiCase(TrimControlAndBlank(a), TrimControlAndBlank(b));
}

template <THashType Type>
TLibraryDigestor<Type>::TLibraryDigestor() : Engine(std::make_unique<TChosenAdapter<Type>>()) {
    // The adapter's size is checked against the type table at compile time; the runtime check in
    // Finalize covers the library's reported size.
    static_assert(TChosenAdapter<Type>::DigestBits == HashTypeInfos[Type].DigestBytes * 8,
                  "the chosen library's digest must have the size of the type's digest");
}

template <THashType Type> TLibraryDigestor<Type>::~TLibraryDigestor() = default;

template <THashType Type> std::string TLibraryDigestor<Type>::GetDigestText() const {
    return DigestText(Type, Digest.data(), Digest.size());
}

// Always succeeds: the bytes are copied directly from the buffer that Finalize filled.
template <THashType Type> bool TLibraryDigestor<Type>::GetDigest(std::uint8_t* bytes) const {
    std::copy(Digest.begin(), Digest.end(), bytes);
    return true;
}

template <THashType Type> void TLibraryDigestor<Type>::Reset() {
    Engine->Reset();
}

template <THashType Type>
void TLibraryDigestor<Type>::Update(const std::uint8_t* data, std::uint32_t size) {
    // Some libraries treat a null pointer as a request for their initial value.
    if (size > 0) {
        Engine->Update(data, size);
    }
}

template <THashType Type> void TLibraryDigestor<Type>::Finalize() {
    // A library that answered with another length would write past the fixed buffer.
    if (Engine->ReportedDigestBits() != Digest.size() * 8) {
        throw EDigestorError(std::string("Incorrect digest size for ") + ClassName());
    }
    Engine->Final(Digest.data());
}

// The member templates are defined only in this file, so every type that is used must be
// instantiated here or it will not link.
template class TLibraryDigestor<htMD2>;
template class TLibraryDigestor<htMD4>;
template class TLibraryDigestor<htMD5>;
template class TLibraryDigestor<htSHA1>;
template class TLibraryDigestor<htSHA256>;
template class TLibraryDigestor<htSHA512>;
template class TLibraryDigestor<htRIPEMD128>;
template class TLibraryDigestor<htRIPEMD160>;
template class TLibraryDigestor<htSHA224>;
template class TLibraryDigestor<htSHA384>;
template class TLibraryDigestor<htSHA3_256>;
template class TLibraryDigestor<htSHA3_512>;
template class TLibraryDigestor<htBLAKE2B>;
template class TLibraryDigestor<htBLAKE2S>;

TDigestorCRC32::TDigestorCRC32() : Engine(std::make_unique<TChosenAdapter<htCRC32>>()) {}

TDigestorCRC32::~TDigestorCRC32() = default;

// CRC-32 text is always upper case and most significant byte first, so 0xCBF43926 prints as
// "CBF43926".
std::string TDigestorCRC32::GetDigestText() const {
    std::array<std::uint8_t, 4> bytes{};
    GetDigest(bytes.data());
    return DigestToHex(bytes.data(), bytes.size());
}

bool TDigestorCRC32::GetDigest(std::uint8_t* bytes) const {
    const std::uint32_t value = Engine->Value();
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
    return true;
}

void TDigestorCRC32::Reset() {
    Engine->Reset();
}

// Zero-length updates are skipped, as in the library digestors.
void TDigestorCRC32::Update(const std::uint8_t* data, std::uint32_t size) {
    if (size > 0) {
        Engine->Update(data, size);
    }
}

// BlockMD4 hashes the current block, and ListMD4 hashes the sequence of block digests.
TDigestorED2K::TDigestorED2K()
    : BlockMD4(std::make_unique<TMD4>()), ListMD4(std::make_unique<TMD4>()) {}

TDigestorED2K::~TDigestorED2K() = default;

std::string TDigestorED2K::GetDigestText() const {
    return DigestText(htED2K, FinalDigest.data(), FinalDigest.size());
}

bool TDigestorED2K::GetDigest(std::uint8_t* bytes) const {
    std::copy(FinalDigest.begin(), FinalDigest.end(), bytes);
    return true;
}

// FinalDigest is not cleared, but Finished is, so the next Finalize computes it again.
void TDigestorED2K::Reset() {
    BlockMD4->Reset();
    ListMD4->Reset();
    BlockCount = 0;
    BlockFill = 0;
    Finished = false;
}

// Final and then Reset leaves BlockMD4 ready for the next block. The first block's digest is kept
// because a single-block input uses it as the result.
void TDigestorED2K::FinishBlock() {
    BlockMD4->Final(BlockDigest.data());
    BlockMD4->Reset();
    if (BlockCount == 0) {
        FirstBlockDigest = BlockDigest;
    }
    ListMD4->Update(BlockDigest.data(), BlockDigest.size());
    ++BlockCount;
    BlockFill = 0;
}

// Input is split at block boundaries: if a block lacks 10 bytes and 25 arrive, 10 close it and the
// other 15 start the next block.
void TDigestorED2K::Update(const std::uint8_t* data, std::uint32_t size) {
    std::uint32_t position = 0;
    while (position < size) {
        const std::uint32_t n =
            std::min(size - position, static_cast<std::uint32_t>(ED2KBlockSize - BlockFill));
        BlockMD4->Update(data + position, n);
        BlockFill += static_cast<std::int32_t>(n);
        position += n;
        if (BlockFill == ED2KBlockSize) {
            FinishBlock();
        } else if (BlockFill > ED2KBlockSize) {
            throw EDigestorError("ED2K went over the block size");
        }
    }
}

void TDigestorED2K::Finalize() {
    // The library's MD4 may not be finished twice, so a second call keeps the digest.
    if (Finished) {
        return;
    }
    // A length that is an exact multiple of the block size gets no digest of an empty block;
    // no data at all gets the MD4 of no data.
    if (BlockFill > 0 || BlockCount == 0) {
        FinishBlock();
    }
    // With one block, the result is that block's MD4 itself rather than the MD4 of the digest
    // list.
    if (BlockCount == 1) {
        FinalDigest = FirstBlockDigest;
    } else if (BlockCount > 1) {
        ListMD4->Final(FinalDigest.data());
    } else {
        throw EDigestorError("ED2K digest blocks are not available");
    }
    Finished = true;
}

// A digestor is built for every type, so switching types in Start never allocates; creation throws
// if any type is unsupported.
TDigestorList::TDigestorList() {
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        Items[static_cast<std::size_t>(t)] = TDigestor::CreateByType(t);
    }
}

TDigestorList::~TDigestorList() = default;

// Only the selected digestors are reset; the others are left as they are and are skipped by every
// later call.
void TDigestorList::Start(THashTypes types) {
    Types = types;
    ForEachActive([](THashType, TDigestor& digestor) { digestor.Reset(); });
}

void TDigestorList::Update(const std::uint8_t* data, std::uint32_t size) {
    ForEachActive([&](THashType, TDigestor& digestor) { digestor.Update(data, size); });
}

void TDigestorList::UpdateText(std::string_view text) {
    ForEachActive([&](THashType, TDigestor& digestor) { digestor.UpdateText(text); });
}

void TDigestorList::Finalize() {
    ForEachActive([](THashType, TDigestor& digestor) { digestor.Finalize(); });
}

void TDigestorList::CollectHashes(THashList& hashes) const {
    ForEachActive([&](THashType type, const TDigestor& digestor) {
        // The buffer is sized for the longest digest, so any type's GetDigest fits.
        std::array<std::uint8_t, MaxDigestBytes> bytes{};
        if (digestor.GetDigest(bytes.data())) {
            hashes.SetDigest(type, bytes.data());
        } else {
            // A digestor that cannot give bytes is stored by its text.
            hashes.SetHash(type, digestor.GetDigestText());
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Records

bool THashList::HasHash(THashType type) const {
    return IsAlgorithm(type) && InSet(Types, type);
}

// Text-only values are found by a linear search in Texts; all others are formatted from the bytes
// at the type's offset.
std::string THashList::GetHash(THashType type) const {
    if (!HasHash(type)) {
        return {};
    }
    if (InSet(TextTypes, type)) {
        for (const auto& [textType, text] : Texts) {
            if (textType == type) {
                return text;
            }
        }
        return {};
    }
    return DigestBytesToText(type, Bytes.data() + DigestOffsets[type]);
}

// Text that parses is stored as bytes. Any older entry left in Texts for this type is then
// ignored, because its TextTypes bit is cleared.
void THashList::SetHash(THashType type, std::string text) {
    if (!IsAlgorithm(type)) {
        ThrowNotSupported(type);
    }
    // A digest's text is kept as its bytes, which give the same text back.
    if (DigestTextToBytes(type, text, Bytes.data() + DigestOffsets[type])) {
        Types |= HashTypeBit(type);
        TextTypes &= ~HashTypeBit(type);
        return;
    }
    // A failed parse may have written into the byte slot, but the TextTypes bit makes every reader
    // use the kept text instead.
    Types |= HashTypeBit(type);
    TextTypes |= HashTypeBit(type);
    for (auto& [textType, kept] : Texts) {
        if (textType == type) {
            kept = std::move(text);
            return;
        }
    }
    Texts.emplace_back(type, std::move(text));
}

void THashList::SetDigest(THashType type, const std::uint8_t* bytes) {
    if (!IsAlgorithm(type)) {
        ThrowNotSupported(type);
    }
    // Exactly the type's DigestBytes are copied, so the source must hold that many.
    std::copy_n(bytes, HashTypeInfos[type].DigestBytes, Bytes.data() + DigestOffsets[type]);
    Types |= HashTypeBit(type);
    TextTypes &= ~HashTypeBit(type);
}

// Returns null for a missing type and for one held only as text.
const std::uint8_t* THashList::DigestOf(THashType type) const {
    return HasHash(type) && !InSet(TextTypes, type) ? Bytes.data() + DigestOffsets[type] : nullptr;
}

// Bytes are not zeroed; the cleared Types mask makes them unreachable.
void THashList::Clear() {
    Types = 0;
    TextTypes = 0;
    Texts.clear();
}

// Types are checked in type order, so the lowest type present wins.
std::string THashList::GetFirstHash() const {
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (HasHash(static_cast<THashType>(t))) {
            return GetHash(static_cast<THashType>(t));
        }
    }
    return {};
}

// A type in only one of the lists compares its text against an empty string and therefore counts
// as mismatched.
bool THashList::Compare(const THashList& other, THashTypes& matched, THashTypes& mismatched) const {
    matched = 0;
    mismatched = 0;
    bool same = true;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const auto type = static_cast<THashType>(t);
        if (!InSet(Types | other.Types, type)) {
            continue;
        }
        if (EqualIgnoringAsciiCase(GetHash(type), other.GetHash(type))) {
            matched |= HashTypeBit(type);
        } else {
            mismatched |= HashTypeBit(type);
            same = false;
        }
    }
    return same;
}

// Unlike Compare, this needs the same set of types and case-sensitive equal text.
bool THashList::operator==(const THashList& other) const {
    if (Types != other.Types) {
        return false;
    }
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const auto type = static_cast<THashType>(t);
        if (HasHash(type) && GetHash(type) != other.GetHash(type)) {
            return false;
        }
    }
    return true;
}

THashFile::THashFile(std::string fileName) : FileName(std::move(fileName)) {}

void THashFile::ReadProperties() {
    // Working on a copy leaves Properties unchanged when the read fails.
    TFileProperties properties = Properties;
    // Clearing errno first keeps an old error from being reported; if errno stays 0, the exception
    // carries no system text.
    errno = 0;
    if (!GetFileProperties(FileName, properties)) {
        const int error = errno;
        throw EDigestorError("Failed to read file properties",
                             error != 0 ? SystemErrorText(error) : std::string());
    }
    Properties = properties;
}

// This overload reads through an already open file and writes straight into Properties.
void THashFile::ReadProperties(const TOpenFile& file) {
    GetFileProperties(FileName, file, Properties);
}
