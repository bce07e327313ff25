#include "uVerificationReader.h"

#include "Translations.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "Exception.h"
#include "Streams.h"
#include "uFileSearch.h"
#include "uText.h"
#include "uVerificationFile.h"

namespace {

// One name of a hash type, in a table of them.
struct TTypeName {
    std::string_view Name;
    THashType Type;
};

template <std::size_t Count>
THashType FindTypeName(const std::array<TTypeName, Count>& names, std::string_view name) {
    const auto found = std::find_if(names.begin(), names.end(),
                                    [name](const TTypeName& entry) { return entry.Name == name; });
    return found == names.end() ? htNone : found->Type;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Whether some type's digest has `length` hex digits. A table: the writer asks for every line.
bool IsDigestLength(std::size_t length) {
    static constexpr std::size_t Longest = [] {
        std::size_t longest = 0;
        for (int type = FirstHashType; type <= LastHashType; ++type) {
            longest = std::max<std::size_t>(longest, 2 * HashTypeInfos[type].DigestBytes);
        }
        return longest;
    }();
    static constexpr std::array<bool, Longest + 1> Lengths = [] {
        std::array<bool, Longest + 1> lengths{};
        for (int type = FirstHashType; type <= LastHashType; ++type) {
            lengths[2 * static_cast<std::size_t>(HashTypeInfos[type].DigestBytes)] = true;
        }
        return lengths;
    }();
    return length < Lengths.size() && Lengths[length];
}

// The length of the digest that `text` begins with: its leading hex digits when some type's
// digest has that many and a blank or the end follows, else 0.
std::size_t LeadingDigest(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && IsHexDigit(text[end])) {
        ++end;
    }
    return (end == text.size() || IsBlank(text[end])) && IsDigestLength(end) ? end : 0;
}

// The digest that `text` ends with, after a blank or alone: its position, or npos.
std::size_t TrailingDigest(std::string_view text) {
    std::size_t start = text.size();
    while (start > 0 && IsHexDigit(text[start - 1])) {
        --start;
    }
    return (start == 0 || IsBlank(text[start - 1])) && IsDigestLength(text.size() - start)
               ? start
               : std::string_view::npos;
}

// How the sum lines of one file separate digest and name. The GNU tools learn it from the first
// such line: two characters ("  " or " *") in their own layout, one blank in the BSD tools'
// reversed one ("digest name", written by -r); a file does not mix them.
enum TSumLayout : int { slUnknown, slMarked, slOneBlank };

// What one line says before its type is decided.
struct TLineFields {
    std::string Name;
    std::string Digest;
    THashType Tagged = htNone;
    bool Escaped = false; ///< a backslash in the name is a backslash, never a separator
    bool Refused = false; ///< shaped as an entry that cannot be one: an unknown tag, two digests
};

// The sum tools escape a name holding a line break or a backslash, and mark such a line with a
// leading backslash; only these three escapes exist.
bool Unescape(std::string_view text, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            name += text[i];
            continue;
        }
        if (++i == text.size()) {
            return false;
        }
        switch (text[i]) {
        case '\\':
            name += '\\';
            break;
        case 'n':
            name += '\n';
            break;
        case 'r':
            name += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool TakeName(std::string_view text, bool escaped, std::string& name) {
    if (escaped) {
        return Unescape(text, name);
    }
    name = text;
    return true;
}

bool IsTagCharacter(char c) {
    return (c >= '0' && c <= '9') || IsAsciiLetter(c) || c == '-';
}

// "TAG (name) = digest", also OpenSSL's "TAG(name)= digest". The digest is the trailing run of
// hex digits, so that a name may hold parentheses and " = ". A line of this shape with a tag we
// do not know is refused so that it is not mistaken for another layout; a digest is no tag.
bool ParseTagged(std::string_view line, bool escaped, TLineFields& fields) {
    const std::size_t open = line.find('(');
    if (open == std::string_view::npos || open == 0) {
        return false;
    }
    std::size_t tagEnd = open;
    while (tagEnd > 0 && IsBlank(line[tagEnd - 1])) {
        --tagEnd;
    }
    const std::string_view tag = line.substr(0, tagEnd);
    if (tag.empty() || !std::all_of(tag.begin(), tag.end(), IsTagCharacter) ||
        LeadingDigest(tag) == tag.size()) {
        return false;
    }
    std::size_t digestStart = line.size();
    while (digestStart > open && IsHexDigit(line[digestStart - 1])) {
        --digestStart;
    }
    std::size_t p = digestStart;
    while (p > open && IsBlank(line[p - 1])) {
        --p;
    }
    if (p == open || line[p - 1] != '=') {
        return false;
    }
    --p;
    while (p > open && IsBlank(line[p - 1])) {
        --p;
    }
    if (p == open + 1 || line[p - 1] != ')') {
        return false;
    }
    fields.Tagged = TagToHashType(tag);
    fields.Refused = fields.Tagged == htNone;
    fields.Digest = line.substr(digestStart);
    fields.Escaped = escaped;
    return TakeName(line.substr(open + 1, p - 1 - (open + 1)), escaped, fields.Name);
}

// "digest  name" or "digest *name" (the binary marker), or "digest name" in a file of the
// reversed layout, where the name starts after the one blank whatever follows. A name that
// starts with another digest and goes on makes a line of several digests.
bool ParseSum(std::string_view line, bool escaped, TSumLayout& layout, TLineFields& fields) {
    const std::size_t digestEnd = LeadingDigest(line);
    if (digestEnd == 0 || digestEnd == line.size()) {
        return false;
    }
    std::size_t nameStart = digestEnd + 1;
    // One character after the blank is a name in the reversed layout, as the GNU tools take it.
    const bool marked =
        line.size() - nameStart > 1 && (line[nameStart] == ' ' || line[nameStart] == '*');
    if (marked && layout != slOneBlank) {
        layout = slMarked;
        ++nameStart;
    } else if (!marked) {
        if (layout == slMarked) {
            return false;
        }
        layout = slOneBlank;
    }
    const std::string_view name = line.substr(nameStart);
    const std::size_t second = LeadingDigest(name);
    fields.Tagged = htNone;
    fields.Refused = second > 0 && name.find_first_not_of(" \t", second) != std::string_view::npos;
    fields.Digest = line.substr(0, digestEnd);
    fields.Escaped = escaped;
    return TakeName(name, escaped, fields.Name);
}

// "name digest": the digest is the last blank-separated word; the name may hold blanks, and the
// blanks before the digest are no part of it. A name that ends with another digest after other
// text makes a line of several digests.
bool ParseSFV(std::string_view line, TLineFields& fields) {
    const std::size_t digestStart = TrailingDigest(line);
    if (digestStart == std::string_view::npos || digestStart == 0) {
        return false;
    }
    std::size_t nameEnd = digestStart;
    while (nameEnd > 0 && IsBlank(line[nameEnd - 1])) {
        --nameEnd;
    }
    const std::string_view name = line.substr(0, nameEnd);
    const std::size_t second = TrailingDigest(name);
    fields.Tagged = htNone;
    fields.Refused = second != std::string_view::npos &&
                     name.substr(0, second).find_first_not_of(" \t") != std::string_view::npos;
    fields.Escaped = false;
    fields.Digest = line.substr(digestStart);
    fields.Name = name;
    return true;
}

// Whether the line has the shape of an entry of any layout. An SFV file is read name first,
// unless its line is of no other shape than digest first; any other file the other way round.
bool ParseFields(std::string_view line, bool sfvFile, TSumLayout& layout, TLineFields& fields) {
    if (line.front() == '\\') {
        const std::string_view rest = line.substr(1);
        if (ParseTagged(rest, true, fields) || ParseSum(rest, true, layout, fields)) {
            return true;
        }
    }
    if (!sfvFile && ParseSum(line, false, layout, fields)) {
        return true;
    }
    if (ParseTagged(line, false, fields) || ParseSFV(line, fields)) {
        return true;
    }
    return sfvFile && ParseSum(line, false, layout, fields);
}

enum TLineKind : int { lkBlank, lkComment, lkEntry, lkUnread };

// What one line is, without the line end. Blanks before it are skipped as the GNU tools skip
// them; ";" (SFV, our own header) and "#" (sum files, signed lists) begin comments.
TLineKind ReadLine(std::string_view line, bool sfvFile, TSumLayout& layout, TLineFields& fields) {
    while (!line.empty() && IsBlank(line.front())) {
        line.remove_prefix(1);
    }
    if (line.empty()) {
        return lkBlank;
    }
    if (line.front() == ';' || line.front() == '#') {
        return lkComment;
    }
    const bool read = line.size() <= MaxVerificationLine &&
                      ParseFields(line, sfvFile, layout, fields) && !fields.Refused &&
                      !fields.Name.empty() && !fields.Digest.empty() &&
                      fields.Name.find('\0') == std::string::npos;
    return read ? lkEntry : lkUnread;
}

bool DigestFits(THashType type, const std::string& digest) {
    return type != htNone && digest.size() == DigestTextLength(type) &&
           std::all_of(digest.begin(), digest.end(), IsHexDigit);
}

// Decides the type of an entry whose digest is `digest`: its tag, the checksum file's name, or
// the digest's length. False when none fits.
bool DecideType(THashType tagged, THashType fileType, THashType ambiguousType,
                const std::string& digest, TVerificationEntry& entry) {
    if (tagged != htNone) {
        entry.HashType = tagged;
        entry.TypeSource = tsTag;
    } else if (DigestFits(fileType, digest)) {
        entry.HashType = fileType;
        entry.TypeSource = tsFileName;
    } else {
        bool ambiguous = false;
        entry.HashType = LengthToHashType(digest.size(), ambiguous);
        entry.TypeSource = ambiguous ? tsAmbiguous : tsLength;
        if (ambiguous && DigestFits(ambiguousType, digest)) {
            entry.HashType = ambiguousType;
        }
        if (ambiguous) {
            entry.Candidates = HashTypesOfDigestLength(digest.size()) & ~HashTypeBit(htMD2);
        }
    }
    entry.Candidates |= HashTypeBit(entry.HashType);
    return DigestFits(entry.HashType, digest);
}

std::string BaseName(std::string_view fileName) {
    const std::size_t slash = fileName.rfind('/');
    return std::string(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
}

// The type an extension names (".MD5", ".SHA256SUM", ".MD5SUMS"; in capitals), or htNone.
THashType ExtensionToHashType(std::string_view extension) {
    static constexpr std::array<TTypeName, 14> Extensions{{
        {".SFV", htCRC32},
        {".MD2", htMD2},
        {".MD4", htMD4},
        {".MD5", htMD5},
        {".SHA1", htSHA1},
        {".SHA256", htSHA256},
        {".SHA512", htSHA512},
        {".ED2K", htED2K},
        {".SHA224", htSHA224},
        {".SHA384", htSHA384},
        {".SHA3-256", htSHA3_256},
        {".SHA3-512", htSHA3_512},
        // Either SHA-3 length: the 128-digit digests then go by their length.
        {".SHA3", htSHA3_256},
        {".B2", htBLAKE2B},
    }};
    // "x.md5sum", and the system's package lists' "x.md5sums".
    if (extension.ends_with("SUMS")) {
        extension.remove_suffix(4);
    } else if (extension.ends_with("SUM")) {
        extension.remove_suffix(3);
    }
    return FindTypeName(Extensions, extension);
}

// The file that a checksum file holding nothing but one digest stands for: its own name without
// the extension that names the type ("image.iso.sha256" checks "image.iso"); empty if none.
std::string CheckedFileName(std::string_view fileName) {
    const std::string name = BaseName(fileName);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 ||
        ExtensionToHashType(AsciiUpperCase(std::string_view(name).substr(dot))) == htNone) {
        return {};
    }
    return name.substr(0, dot);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.front() == '/') {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

namespace {

TDigestForm FormOf(std::string_view digest) {
    const bool lower =
        std::none_of(digest.begin(), digest.end(), [](char c) { return c >= 'A' && c <= 'F'; });
    const bool upper =
        std::none_of(digest.begin(), digest.end(), [](char c) { return c >= 'a' && c <= 'f'; });
    return lower ? dfLower : upper ? dfUpper : dfText;
}

} // namespace

TVerificationEntry::TVerificationEntry(const TVerificationEntry& other)
    : HashType(other.HashType), TypeSource(other.TypeSource), Candidates(other.Candidates),
      Line(other.Line), PathSize(other.PathSize), NameSize(other.NameSize),
      DigestSize(other.DigestSize), Form(other.Form), NameApart(other.NameApart) {
    if (other.Block) {
        Block = std::make_unique_for_overwrite<char[]>(other.BlockSize());
        std::copy_n(other.Block.get(), other.BlockSize(), Block.get());
    }
}

TVerificationEntry& TVerificationEntry::operator=(const TVerificationEntry& other) {
    if (this != &other) {
        TVerificationEntry copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::size_t TVerificationEntry::BlockSize() const {
    return std::size_t{PathSize} + (NameApart ? NameSize : 0) + DigestSize;
}

void TVerificationEntry::SetTexts(std::string_view name, std::string_view path,
                                  std::string_view digest) {
    // Entries come from lines of at most MaxVerificationLine characters.
    if (name.size() > UINT32_MAX || path.size() > UINT32_MAX || digest.size() > 2 * UINT8_MAX) {
        throw std::length_error("checksum entry too long");
    }
    const bool apart = !path.ends_with(name);
    const TDigestForm form =
        digest.size() % 2 == 0 && std::all_of(digest.begin(), digest.end(), IsHexDigit)
            ? FormOf(digest)
            : dfText;
    const std::size_t digestSize = form == dfText ? digest.size() : digest.size() / 2;
    if (digestSize > UINT8_MAX) {
        throw std::length_error("checksum entry too long");
    }
    auto block = std::make_unique_for_overwrite<char[]>(path.size() + (apart ? name.size() : 0) +
                                                        digestSize);
    char* out = std::copy(path.begin(), path.end(), block.get());
    if (apart) {
        out = std::copy(name.begin(), name.end(), out);
    }
    if (form == dfText) {
        std::copy(digest.begin(), digest.end(), out);
    } else {
        for (std::size_t i = 0; i < digestSize; ++i) {
            out[i] = static_cast<char>(HexDigitValue(digest[2 * i]) * 16 +
                                       HexDigitValue(digest[2 * i + 1]));
        }
    }
    Block = std::move(block);
    PathSize = static_cast<std::uint32_t>(path.size());
    NameSize = static_cast<std::uint32_t>(name.size());
    DigestSize = static_cast<std::uint8_t>(digestSize);
    Form = form;
    NameApart = apart;
}

std::string_view TVerificationEntry::Path() const {
    return {Block.get(), PathSize};
}

std::string_view TVerificationEntry::Name() const {
    return NameApart ? std::string_view(Block.get() + PathSize, NameSize)
                     : std::string_view(Block.get() + PathSize - NameSize, NameSize);
}

std::string TVerificationEntry::Digest() const {
    const char* bytes = Block.get() + PathSize + (NameApart ? NameSize : 0);
    if (Form == dfText) {
        return {bytes, DigestSize};
    }
    const auto* digest = reinterpret_cast<const std::uint8_t*>(bytes);
    return Form == dfUpper ? DigestToHex(digest, DigestSize) : DigestToLowerHex(digest, DigestSize);
}

bool TVerificationEntry::Matches(std::string_view digest) const {
    return TDigestor::SameDigest(Digest(), digest);
}

bool TVerificationList::HasAmbiguousTypes() const {
    return std::any_of(Entries.begin(), Entries.end(), [](const TVerificationEntry& entry) {
        return entry.TypeSource == tsAmbiguous;
    });
}

THashType TagToHashType(std::string_view tag) {
    // The names written by coreutils (--tag), rhash (--bsd) and OpenSSL (1.x and 3.x).
    static constexpr std::array<TTypeName, 32> Tags{{
        {"CRC32", htCRC32},
        {"MD2", htMD2},
        {"MD4", htMD4},
        {"MD5", htMD5},
        {"SHA1", htSHA1},
        {"SHA-1", htSHA1},
        {"SHA256", htSHA256},
        {"SHA2-256", htSHA256},
        {"SHA-256", htSHA256},
        {"SHA512", htSHA512},
        {"SHA2-512", htSHA512},
        {"SHA-512", htSHA512},
        {"RMD128", htRIPEMD128},
        {"RIPEMD128", htRIPEMD128},
        {"RMD160", htRIPEMD160},
        {"RIPEMD160", htRIPEMD160},
        {"RIPEMD-160", htRIPEMD160},
        {"ED2K", htED2K},
        {"SHA224", htSHA224},
        {"SHA2-224", htSHA224},
        {"SHA-224", htSHA224},
        {"SHA384", htSHA384},
        {"SHA2-384", htSHA384},
        {"SHA-384", htSHA384},
        {"SHA3-256", htSHA3_256},
        {"SHA3-512", htSHA3_512},
        // b2sum writes "BLAKE2b" for its full length only; "BLAKE2b-256" is another digest.
        {"BLAKE2B", htBLAKE2B},
        {"BLAKE2B-512", htBLAKE2B},
        {"BLAKE2B512", htBLAKE2B},
        {"BLAKE2S", htBLAKE2S},
        {"BLAKE2S-256", htBLAKE2S},
        {"BLAKE2S256", htBLAKE2S},
    }};
    return FindTypeName(Tags, AsciiUpperCase(tag));
}

THashType FileNameToHashType(std::string_view fileName) {
    const std::string name = AsciiUpperCase(BaseName(fileName));
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        const THashType type = ExtensionToHashType(std::string_view(name).substr(dot));
        if (type != htNone) {
            return type;
        }
    }
    // "SHA256SUMS", "MD5SUM", "SHA1SUMS.txt": the type's name and "SUM" begin the name.
    for (THashType type : {htMD5, htSHA1, htSHA256, htSHA512, htMD4, htMD2, htSHA224, htSHA384,
                           htSHA3_256, htSHA3_512}) {
        if (name.starts_with(AsciiUpperCase(HashTypeInfos[type].Name) + "SUM")) {
            return type;
        }
    }
    // b2sum's own list, "B2SUMS" or "b2sums.txt".
    if (name.starts_with("B2SUM")) {
        return htBLAKE2B;
    }
    return htNone;
}

THashType LengthToHashType(std::size_t length, bool& ambiguous) {
    const THashTypes types = HashTypesOfDigestLength(length);
    THashType found = htNone;
    for (int type = LastHashType; type >= FirstHashType; --type) {
        if (InSet(types, static_cast<THashType>(type))) {
            found = static_cast<THashType>(type);
        }
    }
    ambiguous = CountHashTypes(types) > 1;
    // Of the types that share a length, the one the sum tools of the field write.
    if (length == 32) {
        found = htMD5;
    } else if (length == 40) {
        found = htSHA1;
    }
    return found;
}

std::string ResolveEntryPath(const std::string& folder, const std::string& name) {
    const std::string asWritten = JoinPath(folder, name);
    if (name.find('\\') == std::string::npos || GetPathKind(asWritten) != pkNone) {
        return asWritten;
    }
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return JoinPath(folder, slashed);
}

namespace {

// Makes a checksum file into entries as its bytes arrive, a line at a time, so that the text of
// a big list is never held whole beside its entries.
class TListParser {
public:
    TListParser(const std::string& fileName, THashType ambiguousType)
        : FileType(FileNameToHashType(fileName)), Folder(FolderOf(fileName)),
          AmbiguousType(ambiguousType) {
        List.FileName = fileName;
    }

    void Feed(std::string_view text) {
        if (AtStart) {
            // A byte order mark is dropped; it may arrive split over pieces.
            const std::size_t size = std::min(text.size(), Utf8Mark.size() - Head.size());
            Head.append(text.substr(0, size));
            text.remove_prefix(size);
            if (Head.size() < Utf8Mark.size()) {
                return;
            }
            AtStart = false;
            Append(Head == Utf8Mark ? std::string_view() : std::string_view(Head));
        }
        Append(text);
    }

    TVerificationList Finish() {
        if (AtStart) {
            AtStart = false;
            Append(Head);
        }
        if (InLine) {
            EndLine();
        }
        // A download's published digest alone, in a file named after the download.
        TVerificationEntry single;
        const std::string name = CheckedFileName(List.FileName);
        if (List.Entries.empty() && List.UnreadLines == 1 && !BareDigest.empty() && !name.empty() &&
            DecideType(htNone, FileType, AmbiguousType, BareDigest, single)) {
            single.SetTexts(name, JoinPath(Folder, name), BareDigest);
            single.Line = List.UnreadLineNumbers.front();
            List.Entries.push_back(std::move(single));
            List.UnreadLines = 0;
            List.UnreadLineNumbers.clear();
        }
        return std::move(List);
    }

private:
    // Adds bytes to the line being read and reads every line they end. Blanks that begin a line
    // are dropped as they come, and a line grown beyond any entry's length keeps only its first
    // character, which tells a comment from a line not understood.
    void Append(std::string_view text) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            std::string_view piece = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            InLine = true;
            if (Pending.empty() && !Overlong) {
                while (!piece.empty() && IsBlank(piece.front())) {
                    piece.remove_prefix(1);
                }
            }
            if (!Overlong) {
                Pending.append(piece);
                // One character more for a CR that ends the line.
                if (Pending.size() > MaxVerificationLine + 1) {
                    Pending.resize(1);
                    Overlong = true;
                }
            }
            if (end != std::string_view::npos) {
                EndLine();
            }
        }
    }

    void EndLine() {
        ++LineNumber;
        std::string_view line = Pending;
        if (!Overlong && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        TLineKind kind = lkUnread;
        if (Overlong) {
            kind = line.front() == ';' || line.front() == '#' ? lkComment : lkUnread;
        } else {
            kind = ReadLine(line, FileType == htCRC32, Layout, Fields);
        }
        TVerificationEntry entry;
        if (kind == lkBlank) {
            ++List.BlankLines;
        } else if (kind == lkComment) {
            ++List.CommentLines;
        } else if (kind == lkUnread ||
                   !DecideType(Fields.Tagged, FileType, AmbiguousType, Fields.Digest, entry)) {
            ++List.UnreadLines;
            if (List.UnreadLineNumbers.size() < MaxUnreadLineNumbers) {
                List.UnreadLineNumbers.push_back(LineNumber);
            }
            const std::string_view word =
                Overlong ? std::string_view() : line.substr(0, line.find_last_not_of(" \t") + 1);
            BareDigest = LeadingDigest(word) == word.size() ? word : std::string_view();
        } else {
            entry.SetTexts(Fields.Name,
                           Fields.Escaped ? JoinPath(Folder, Fields.Name)
                                          : ResolveEntryPath(Folder, Fields.Name),
                           Fields.Digest);
            entry.Line = LineNumber;
            List.Entries.push_back(std::move(entry));
        }
        Pending.clear();
        Overlong = false;
        InLine = false;
    }

    const THashType FileType;
    const std::string Folder;
    const THashType AmbiguousType;
    TVerificationList List;
    std::int64_t LineNumber = 0;
    TSumLayout Layout = slUnknown;
    TLineFields Fields;
    static constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
    bool AtStart = true;
    std::string Head;    ///< the first bytes, until they tell whether a byte order mark begins
    bool InLine = false; ///< bytes of a line after the last line end arrived
    bool Overlong = false;
    /// The line being read, from its first character that is not a blank.
    std::string Pending;
    /// The last line that held a digest and nothing else.
    std::string BareDigest;
};

} // namespace

TVerificationList ParseVerificationText(std::string_view text, const std::string& fileName,
                                        THashType ambiguousType) {
    TListParser parser(fileName, ambiguousType);
    parser.Feed(text);
    return parser.Finish();
}

bool LineReadsAs(std::string_view line, std::string_view name, std::string_view digest) {
    if (std::any_of(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; })) {
        return false;
    }
    for (const bool sfvFile : {false, true}) {
        TSumLayout layout = slUnknown;
        TLineFields fields;
        if (ReadLine(line, sfvFile, layout, fields) != lkEntry || fields.Name != name ||
            fields.Digest != digest) {
            return false;
        }
    }
    return true;
}

std::size_t LeaveOutMissingEntries(TVerificationList& list) {
    const auto missing = [](const TVerificationEntry& entry) {
        std::string reason;
        return GetPathKind(std::string(entry.Path()), reason) == pkNone && reason.empty();
    };
    const auto left = std::remove_if(list.Entries.begin(), list.Entries.end(), missing);
    const auto count = static_cast<std::size_t>(list.Entries.end() - left);
    list.Entries.erase(left, list.Entries.end());
    list.MissingLeftOut += static_cast<std::int64_t>(count);
    return count;
}

TVerificationList ReadVerificationFile(const std::string& fileName, THashType ambiguousType) {
    // Parsed as its pieces arrive: the list's text is never held whole beside its entries.
    TListParser parser(fileName, ambiguousType);
    try {
        ReadFilePieces(fileName, static_cast<std::size_t>(MaxVerificationFileSize),
                       [&parser](std::string_view piece) { parser.Feed(piece); });
    } catch (const std::exception& error) {
        throw ETVerificationError(
            Arg(Tr("TVerificationReader", "Cannot read the checksum file \"%1\": %2"), fileName,
                error.what()),
            ExceptionReason(error));
    }
    return parser.Finish();
}
