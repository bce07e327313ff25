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

/// Writes the log as a checksum file: a header comment line, then one line per record.
class TVerificationWriter {
public:
    /// Writes the whole content into a new or truncated file; the file is closed on every path.
    void SaveToFile(const std::string& fileName);
    void SaveToStream(TStream& stream);
    /// Writes `text` and CR LF in one write.
    static void WriteLine(TStream& stream, std::string_view text);

    std::string GetHeader() const;
    std::string GetItemLine(const THashFile& item) const;
    std::string GetItemFileName(const THashFile& item) const;
    std::string GetItemHash(const THashFile& item) const;

    THashType HashType = htNone; ///< htNone: each record's first digest (Auto)
    TVerificationFormat Format = vfNone;
    bool UseFullPath = false;
    TVerificationNextItem OnNextItem;
    /// The clock of the header's date and time; tests set a fixed one.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    /// Filled by the save: how many records were written as comments because no reader would
    /// read their line back as their own name (a blank at the end of an SFV name, a line break
    /// in SFV, no name), and the first of those names. The user must hear of them.
    std::size_t UnfaithfulCount = 0;
    std::string FirstUnfaithfulName;

private:
    /// GetItemLine; `faithful` tells whether the line reads back as the record's own name.
    std::string ItemLine(const THashFile& item, bool& faithful) const;
    [[noreturn]] void RaiseUnsupportedFormat() const;
};
