#include "uVerificationReader.h"

#include <algorithm>
#include <array>

#include "Exception.h"
#include "Streams.h"
#include "uFileSearch.h"
#include "uText.h"
#include "uVerificationFile.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// What one line says before its type is decided.
struct TLineFields {
    std::string Name;
    std::string Digest;
    THashType Tagged = htNone;
    bool Escaped = false; ///< a backslash in the name is a backslash, never a separator
    bool UnknownTag = false;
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
// do not know is taken (Tagged htNone) so that it is not mistaken for another layout.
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
    if (tag.empty() || !std::all_of(tag.begin(), tag.end(), IsTagCharacter)) {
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
    fields.UnknownTag = fields.Tagged == htNone;
    fields.Digest = line.substr(digestStart);
    fields.Escaped = escaped;
    return TakeName(line.substr(open + 1, p - 1 - (open + 1)), escaped, fields.Name);
}

// "digest  name" or "digest *name" (the binary marker).
bool ParseSum(std::string_view line, bool escaped, TLineFields& fields) {
    std::size_t digestEnd = 0;
    while (digestEnd < line.size() && IsHexDigit(line[digestEnd])) {
        ++digestEnd;
    }
    if (digestEnd + 2 > line.size() || line[digestEnd] != ' ' ||
        (line[digestEnd + 1] != ' ' && line[digestEnd + 1] != '*')) {
        return false;
    }
    fields.Tagged = htNone;
    fields.UnknownTag = false;
    fields.Digest = line.substr(0, digestEnd);
    fields.Escaped = escaped;
    return TakeName(line.substr(digestEnd + 2), escaped, fields.Name);
}

// "name digest": the digest is the last blank-separated word; the name may hold blanks.
bool ParseSFV(std::string_view line, TLineFields& fields) {
    const std::size_t blank = line.find_last_of(" \t");
    if (blank == std::string_view::npos) {
        return false;
    }
    std::size_t nameEnd = blank;
    while (nameEnd > 0 && IsBlank(line[nameEnd - 1])) {
        --nameEnd;
    }
    fields.Tagged = htNone;
    fields.UnknownTag = false;
    fields.Escaped = false;
    fields.Digest = line.substr(blank + 1);
    fields.Name = line.substr(0, nameEnd);
    return true;
}

// Whether the line has the shape of an entry of any layout; a BSD line of an unknown tag has
// one (UnknownTag), so that the caller refuses it rather than taking it for an SFV line.
bool ParseFields(std::string_view line, bool sfvFirst, TLineFields& fields) {
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped) {
        const std::string_view rest = line.substr(1);
        if (ParseTagged(rest, true, fields) || ParseSum(rest, true, fields)) {
            return true;
        }
    }
    if (ParseTagged(line, false, fields)) {
        return true;
    }
    if (sfvFirst) {
        return ParseSFV(line, fields) || ParseSum(line, false, fields);
    }
    return ParseSum(line, false, fields) || ParseSFV(line, fields);
}

bool DigestFits(THashType type, const std::string& digest) {
    return type != htNone && digest.size() == DigestTextLength(type) &&
           std::all_of(digest.begin(), digest.end(), IsHexDigit);
}

std::string FolderOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.front() == '/') {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

bool TVerificationList::HasAmbiguousTypes() const {
    return std::any_of(Entries.begin(), Entries.end(), [](const TVerificationEntry& entry) {
        return entry.TypeSource == tsAmbiguous;
    });
}

THashType TagToHashType(std::string_view tag) {
    struct TTag {
        std::string_view Name;
        THashType Type;
    };
    // The names written by coreutils (--tag), rhash (--bsd) and OpenSSL (1.x and 3.x).
    static constexpr std::array<TTag, 18> Tags{{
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
    }};
    const std::string upper = AsciiUpperCase(tag);
    for (const TTag& entry : Tags) {
        if (entry.Name == upper) {
            return entry.Type;
        }
    }
    return htNone;
}

THashType FileNameToHashType(std::string_view fileName) {
    const std::size_t slash = fileName.rfind('/');
    const std::string name =
        AsciiUpperCase(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
    struct TSuffix {
        std::string_view Text;
        THashType Type;
    };
    static constexpr std::array<TSuffix, 7> Extensions{{
        {".SFV", htCRC32},
        {".MD2", htMD2},
        {".MD4", htMD4},
        {".MD5", htMD5},
        {".SHA1", htSHA1},
        {".SHA256", htSHA256},
        {".SHA512", htSHA512},
    }};
    for (const TSuffix& suffix : Extensions) {
        if (name.ends_with(suffix.Text) || name.ends_with(std::string(suffix.Text) + "SUM")) {
            return suffix.Type;
        }
    }
    if (name.ends_with(".ED2K")) {
        return htED2K;
    }
    // "SHA256SUMS", "MD5SUM", "SHA1SUMS.txt": the type's name and "SUM" begin the name.
    for (THashType type : {htMD5, htSHA1, htSHA256, htSHA512, htMD4, htMD2}) {
        if (name.starts_with(AsciiUpperCase(HashTypeInfos[type].Name) + "SUM")) {
            return type;
        }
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

TVerificationList ParseVerificationText(std::string_view text, const std::string& fileName,
                                        THashType ambiguousType) {
    TVerificationList list;
    list.FileName = fileName;
    const THashType fileType = FileNameToHashType(fileName);
    const std::string folder = FolderOf(fileName);
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::int64_t lineNumber = 0;
    TLineFields fields;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (std::all_of(line.begin(), line.end(), [](char c) { return IsBlank(c); }) ||
            line.front() == ';') {
            continue;
        }
        const bool read = line.size() <= MaxVerificationLine &&
                          ParseFields(line, fileType == htCRC32, fields) && !fields.UnknownTag &&
                          !fields.Name.empty() && !fields.Digest.empty() &&
                          fields.Name.find('\0') == std::string::npos;
        const bool tagged = read && fields.Tagged != htNone;
        TVerificationEntry entry;
        if (tagged) {
            entry.HashType = fields.Tagged;
            entry.TypeSource = tsTag;
        } else if (read && DigestFits(fileType, fields.Digest)) {
            entry.HashType = fileType;
            entry.TypeSource = tsFileName;
        } else if (read) {
            bool ambiguous = false;
            entry.HashType = LengthToHashType(fields.Digest.size(), ambiguous);
            entry.TypeSource = ambiguous ? tsAmbiguous : tsLength;
            if (ambiguous && DigestFits(ambiguousType, fields.Digest)) {
                entry.HashType = ambiguousType;
            }
            if (ambiguous) {
                entry.Candidates =
                    HashTypesOfDigestLength(fields.Digest.size()) & ~HashTypeBit(htMD2);
            }
        }
        entry.Candidates |= HashTypeBit(entry.HashType);
        if (!DigestFits(entry.HashType, fields.Digest) || !read) {
            ++list.UnreadLines;
            if (list.UnreadLineNumbers.size() < MaxUnreadLineNumbers) {
                list.UnreadLineNumbers.push_back(lineNumber);
            }
            continue;
        }
        entry.Name = std::move(fields.Name);
        entry.Path =
            fields.Escaped ? JoinPath(folder, entry.Name) : ResolveEntryPath(folder, entry.Name);
        entry.Digest = std::move(fields.Digest);
        entry.Line = lineNumber;
        list.Entries.push_back(std::move(entry));
    }
    return list;
}

TVerificationList ReadVerificationFile(const std::string& fileName, THashType ambiguousType) {
    std::string text;
    try {
        text = ReadFileContent(fileName, static_cast<std::size_t>(MaxVerificationFileSize));
    } catch (const std::exception& error) {
        throw ETVerificationError("Cannot read the checksum file \"" + fileName +
                                      "\": " + error.what(),
                                  ExceptionReason(error));
    }
    return ParseVerificationText(text, fileName, ambiguousType);
}
