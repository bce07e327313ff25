#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include <QDateTime>

#include "Exception.h"
#include "Streams.h"
#include "uDigestor.h"

/// Layouts of a checksum file.
enum TVerificationFormat : int {
    vfNone = 0,
    vfSFV,
    vfSum,
};

/// How a checksum file names the files it lists.
enum TNameStyle : int {
    nsFileName = 0, ///< bare names: the files of one folder, the checksum file beside them
    nsFullPath,     ///< every path as it was logged
    nsRelative,     ///< from the checksum file's folder, as sha256sum run there names them
};

/// Identifiers stored in the settings, indexed by TVerificationFormat.
extern const std::array<std::string_view, 3> VerificationFormatNames;
/// Titles listed by the save dialog, indexed by TVerificationFormat.
extern const std::array<std::string_view, 3> VerificationFormatTitles;

/// The identifier of `format` (0 to 2).
std::string VerificationFormatToName(TVerificationFormat format);
/// Exact, case-sensitive look-up of an identifier; vfNone when nothing matches.
TVerificationFormat NameToVerificationFormat(std::string_view name);

/// Error of the checksum file writer.
DIGESTOR_DECLARE_EXCEPTION(ETVerificationError, Exception);

/// Hands out the next record to write: stores it in the argument and returns true, or returns
/// false when none is left.
using TVerificationNextItem = std::function<bool(THashFilePtr& item)>;

/// The folder part of `path`: up to and including its last "/", empty when it has none.
std::string FolderOf(const std::string& path);

/// The records of a save whose lines will not verify where the checksum file lies.
struct TUnverifiable {
    std::size_t Count = 0;
    /// The first one's name as the file lists it, and why it will not verify ("no SHA256
    /// digest", "a bare name of a file in another folder").
    std::string FirstName;
    std::string FirstReason;
};

/// Writes the log as a checksum file: a header comment line, then one line per record.
class TVerificationWriter {
public:
    /// Writes the whole content into a new or truncated file; the file is closed on every path.
    void SaveToFile(const std::string& fileName);
    /// Writes the whole content and fills Unverifiable.
    void SaveToStream(TStream& stream);
    /// Goes through the records as a save would, without writing, until one would verify: true
    /// when there are records and none would (Unverifiable then counts them all).
    bool NothingWouldVerify();
    /// Writes `text` and CR LF in one write.
    static void WriteLine(TStream& stream, std::string_view text);

    std::string GetHeader() const;
    std::string GetItemLine(const THashFile& item) const;
    std::string GetItemFileName(const THashFile& item) const;
    /// The digest in the letter case of the layout: upper case in SFV, lower case in sum files.
    std::string GetItemHash(const THashFile& item) const;

    THashType HashType = htNone; ///< htNone: each record's first digest (Auto)
    TVerificationFormat Format = vfNone;
    bool UseFullPath = false;
    /// With UseFullPath: the checksum file's folder; paths of files below it are written
    /// relative to it, all others stay as they are. Empty: every path as it is.
    std::string BaseFolder;
    /// Without UseFullPath: the folder the bare names stand for; a record of another folder is
    /// written all the same but counted as one that will not verify. Empty: not checked.
    std::string NamesFolder;
    TVerificationNextItem OnNextItem;
    /// The clock of the header's date and time; tests set a fixed one.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    /// Filled by the save: the records whose lines will not verify (written as comments when
    /// they have no digest or a name that no reader would read back as their own), for the
    /// user to hear of them.
    TUnverifiable Unverifiable;

private:
    /// GetItemLine; `problem` says why the line will not verify, empty when it will: the source
    /// text of the reason, "%1" standing for the hash type.
    std::string ItemLine(const THashFile& item, std::string& problem) const;
    void NoteProblem(const THashFile& item, std::string& problem);
    [[noreturn]] void RaiseUnsupportedFormat() const;
};
