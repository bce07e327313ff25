#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uDigestor.h"

// Reads checksum files: SFV ("name CRC32"), the sum layout of the GNU tools ("digest  name",
// "digest *name", and its escaped form), the BSD tools' reversed one ("digest name"), the tagged
// BSD layout ("SHA256 (name) = digest"), a file holding one digest for the file it is named
// after, and every file our own writer makes. Nothing here touches a window or writes a file.

/// How an entry's hash type was decided, strongest first.
enum TTypeSource : int {
    tsTag = 0,   ///< a BSD tag named it
    tsFileName,  ///< the checksum file's name or extension
    tsLength,    ///< the digest's length fits exactly one type
    tsAmbiguous, ///< the length fits several types; the reader's guess (or the user's choice)
};

/// How an entry keeps its expected digest.
enum TDigestForm : std::uint8_t {
    dfLower = 0, ///< as bytes, written in lower case
    dfUpper,     ///< as bytes, written in upper case
    dfText,      ///< as written: letters of both cases
};

/// One line of a checksum file that names a file and its expected digest. A list may hold
/// millions of them, so the texts of one entry share a single block: its path, its name where the
/// path does not end with it, and its digest as bytes where the letter case allows.
class TVerificationEntry {
public:
    TVerificationEntry() = default;
    ~TVerificationEntry() = default;
    TVerificationEntry(const TVerificationEntry& other);
    TVerificationEntry& operator=(const TVerificationEntry& other);
    TVerificationEntry(TVerificationEntry&& other) noexcept = default;
    TVerificationEntry& operator=(TVerificationEntry&& other) noexcept = default;

    /// Sets the texts: `name` as written (escapes undone), `path` where the file is looked for,
    /// `digest` the expected digest's hexadecimal text.
    void SetTexts(std::string_view name, std::string_view path, std::string_view digest);

    /// As written, escapes undone (bytes).
    std::string_view Name() const;
    /// Where the file is looked for.
    std::string_view Path() const;
    /// The expected digest text as written.
    std::string Digest() const;
    /// Whether `digest` is the expected one, letter case ignored.
    bool Matches(std::string_view digest) const;

    THashType HashType = htNone;
    TTypeSource TypeSource = tsTag;
    /// The types the file is hashed with: HashType, and where the length is ambiguous the other
    /// types of that length too (MD2 only when chosen: it is slow), so that a list of RIPEMD-160
    /// or MD4 digests still checks in one read.
    THashTypes Candidates = 0;
    std::int64_t Line = 0; ///< 1-based line number in the checksum file

private:
    std::size_t BlockSize() const;

    std::unique_ptr<char[]> Block;
    std::uint32_t PathSize = 0;
    std::uint32_t NameSize = 0;
    std::uint8_t DigestSize = 0; ///< bytes of the digest in the block
    TDigestForm Form = dfLower;
    bool NameApart = false; ///< the name follows the path in the block, which does not end with it
};

/// What a checksum file holds.
struct TVerificationList {
    std::string FileName; ///< the checksum file
    std::vector<TVerificationEntry> Entries;
    std::int64_t BlankLines = 0;
    /// Lines that begin with ";" or "#".
    std::int64_t CommentLines = 0;
    /// Lines that are neither blank, a comment nor an entry (one of several digests, say).
    std::int64_t UnreadLines = 0;
    /// The first few of those line numbers, for the messages.
    std::vector<std::int64_t> UnreadLineNumbers;
    /// Entries left out by LeaveOutMissingEntries.
    std::int64_t MissingLeftOut = 0;
    /// Whether any entry's type was guessed from an ambiguous digest length.
    bool HasAmbiguousTypes() const;
};

/// The largest checksum file read: far beyond any list of files, small enough to hold in memory.
constexpr std::int64_t MaxVerificationFileSize = std::int64_t{256} << 20;
/// The longest line taken for an entry; longer lines are counted as not understood.
constexpr std::size_t MaxVerificationLine = 65536;
/// How many unread line numbers a list keeps.
constexpr std::size_t MaxUnreadLineNumbers = 10;

/// The type a BSD tag names ("SHA256", "RMD160", "SHA2-256", case ignored); htNone if none.
THashType TagToHashType(std::string_view tag);
/// The type a checksum file's name stands for ("x.sfv", "x.md5", "SHA256SUMS"); htNone if none.
THashType FileNameToHashType(std::string_view fileName);
/// The type assumed for a digest of `length` hex digits, and whether other types share that
/// length; htNone when no type has it.
THashType LengthToHashType(std::size_t length, bool& ambiguous);

/// Where `name` is looked for: as it is when absolute, else inside `folder` (empty: the current
/// folder). A name with "\" separators is tried as written first, then with "/".
std::string ResolveEntryPath(const std::string& folder, const std::string& name);

/// Parses checksum text. `fileName` decides the type by its name and is the base of the entries'
/// paths. `ambiguousType`, when set, is taken for entries whose digest length fits it and does
/// not decide the type by itself (MD5 for 32 digits, SHA1 for 40 otherwise).
TVerificationList ParseVerificationText(std::string_view text, const std::string& fileName,
                                        THashType ambiguousType = htNone);

/// Whether `line`, as an entry of a checksum file of any name (an SFV file or another), reads as
/// the entry of `name` (escapes undone) with `digest`. The writer asks before it writes a line.
bool LineReadsAs(std::string_view line, std::string_view name, std::string_view digest);

/// Leaves out the entries whose files do not exist, as the GNU tools' --ignore-missing does, so
/// that one download can be checked against a mirror's whole list; counts them in
/// MissingLeftOut and returns how many. An entry that cannot be looked up (a link loop) stays,
/// to be reported with its reason. One file-system look-up per entry.
std::size_t LeaveOutMissingEntries(TVerificationList& list);

/// Reads and parses a checksum file; ETVerificationError with a clear message if it cannot be
/// read or is larger than MaxVerificationFileSize.
TVerificationList ReadVerificationFile(const std::string& fileName,
                                       THashType ambiguousType = htNone);
