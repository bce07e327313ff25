#include "uVerificationFile.h"

#include "Translations.h"

#include "BuildSettings.h"
#include "uText.h"
#include "uVerificationReader.h"

#include <QLocale>

#include <algorithm>

const std::array<std::string_view, 3> VerificationFormatNames = {"", "SFV", "SUM"};
const std::array<std::string_view, 3> VerificationFormatTitles = {
    "", QT_TRANSLATE_NOOP("TFormSaveLog", "Simple file verification (SFV)"),
    QT_TRANSLATE_NOOP("TFormSaveLog", "Sum file (MD5SUM, SHA1SUM, etc)")};

std::string VerificationFormatToName(TVerificationFormat format) {
    return std::string(VerificationFormatNames.at(static_cast<std::size_t>(format)));
}

TVerificationFormat NameToVerificationFormat(std::string_view name) {
    for (std::size_t index = 0; index < VerificationFormatNames.size(); ++index) {
        if (VerificationFormatNames[index] == name) {
            return static_cast<TVerificationFormat>(index);
        }
    }
    return vfNone;
}

namespace {

bool HasLineBreak(std::string_view name) {
    // Not find_first_of: that looks each byte up in the set with a call of its own.
    return std::any_of(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; });
}

// A name that holds a line break is written the way GNU coreutils writes it, so that its sum
// tools read it back: the line starts with a backslash, and backslash, LF and CR in the name
// become "\\", "\n" and "\r". Other names stand as they are, backslashes included.
std::string EscapeSumName(std::string_view name) {
    std::string escaped;
    escaped.reserve(name.size() + 8);
    for (const char c : name) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The line of `name` and `hash` as the layout writes it. A sum line of a name with a line break
// is escaped; the SFV layout knows no escaping, and a break would split the line, so it shows as
// "?" there (as a terminal listing shows it), in a line that cannot stand for the file.
std::string LayoutLine(TVerificationFormat format, std::string name, const std::string& hash) {
    if (format == vfSum) {
        return HasLineBreak(name) ? '\\' + hash + "  " + EscapeSumName(name) : hash + "  " + name;
    }
    for (char& c : name) {
        if (c == '\r' || c == '\n') {
            c = '?';
        }
    }
    return name + ' ' + hash;
}

// A comment line of the layout: SFV readers skip lines that start with ";", the sum tools (GNU
// coreutils, rhash) lines that start with "#", which their strict check also accepts.
std::string_view CommentPrefix(TVerificationFormat format) {
    return format == vfSum ? "# " : "; ";
}

// The locale's long time form without a time zone. Qt's long form ends with the zone ("t"),
// which the time text of a checksum header never carried; quoted text of the form is kept.
QString LongTimeFormatWithoutZone(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('t')) {
            continue;
        }
        kept += c;
    }
    return kept.trimmed();
}

} // namespace

void TVerificationWriter::SaveToFile(const std::string& fileName) {
    TFileCreateStream stream(fileName, TFileCreateStream::fmCreate);
    SaveToStream(stream);
    stream.Close();
}

void TVerificationWriter::SaveToStream(TStream& stream) {
    // Lines are short and a log may hold millions: they go to the stream in blocks.
    TBufferedWriteStream buffered(stream);
    WriteLine(buffered, GetHeader());
    Unverifiable = {};
    if (OnNextItem) {
        THashFilePtr item;
        while (OnNextItem(item)) {
            std::string problem;
            WriteLine(buffered, ItemLine(*item, problem));
            NoteProblem(*item, problem);
        }
    }
    buffered.Flush();
}

bool TVerificationWriter::NothingWouldVerify() {
    if (Format != vfSFV && Format != vfSum) {
        RaiseUnsupportedFormat();
    }
    Unverifiable = {};
    if (!OnNextItem) {
        return false;
    }
    THashFilePtr item;
    while (OnNextItem(item)) {
        std::string problem;
        ItemLine(*item, problem);
        if (problem.empty()) {
            return false;
        }
        NoteProblem(*item, problem);
    }
    return Unverifiable.Count > 0;
}

void TVerificationWriter::NoteProblem(const THashFile& item, std::string& problem) {
    if (problem.empty()) {
        return;
    }
    if (Unverifiable.Count++ == 0) {
        Unverifiable.FirstName = GetItemFileName(item);
        // Shown to the user: in the user's language, made for the first record only, so that a
        // log of a million such records costs no translation each.
        Unverifiable.FirstReason =
            Arg(Tr("TVerificationWriter", problem.c_str()), HashTypeDisplayName(HashType));
    }
}

void TVerificationWriter::WriteLine(TStream& stream, std::string_view text) {
    stream.WriteBuffer(text.data(), text.size());
    stream.WriteBuffer("\r\n", 2);
}

std::string TVerificationWriter::GetHeader() const {
    if (Format != vfSFV && Format != vfSum) {
        RaiseUnsupportedFormat();
    }
    const QDateTime now = Now();
    const QLocale locale = QLocale::system();
    QString stamp = locale.toString(now.date(), QLocale::ShortFormat);
    const QTime time = now.time();
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
        stamp += QLatin1Char(' ') + locale.toString(now, LongTimeFormatWithoutZone(locale));
    }
    return std::string(CommentPrefix(Format)) +
           "Generated by Digestor (" DIGESTOR_MAKER_HOST ") on " + stamp.toStdString();
}

std::string TVerificationWriter::GetItemLine(const THashFile& item) const {
    std::string problem;
    return ItemLine(item, problem);
}

std::string TVerificationWriter::ItemLine(const THashFile& item, std::string& problem) const {
    if (Format != vfSFV && Format != vfSum) {
        RaiseUnsupportedFormat();
    }
    problem.clear();
    const std::string hash = GetItemHash(item);
    const std::string name = GetItemFileName(item);
    // Without its digest the line would leave the name where a reader looks for the digest: a
    // file named "<digest>  other" would then vouch for "other". The record stays visible, as a
    // comment that no reader verifies.
    if (hash.empty()) {
        problem = HashType == htNone ? QT_TRANSLATE_NOOP("TVerificationWriter", "no digest")
                                     : QT_TRANSLATE_NOOP("TVerificationWriter", "no %1 digest");
        return std::string(CommentPrefix(Format)) + LayoutLine(Format, name, hash);
    }
    std::string line = LayoutLine(Format, name, hash);
    // A bare "-" makes the sum tools read their standard input instead of the file.
    if ((Format == vfSum && name == "-") || !LineReadsAs(line, name, hash)) {
        // "./" names the same file, and keeps readers from taking the name's start for a
        // comment (";", "#"), blanks to skip, a digest or a tag.
        bool faithful = !name.empty() && !name.starts_with('/');
        if (faithful) {
            const std::string dotted = "./" + name;
            line = LayoutLine(Format, dotted, hash);
            faithful = LineReadsAs(line, dotted, hash);
        }
        // What no reader would take for this file (a blank at the end of an SFV name, which
        // readers strip, a line break in SFV, no name at all) must not stand for another one.
        if (!faithful) {
            problem = name.empty()
                          ? QT_TRANSLATE_NOOP("TVerificationWriter", "no file name")
                          : QT_TRANSLATE_NOOP("TVerificationWriter",
                                              "a name no reader would read back as its own");
            return std::string(CommentPrefix(Format)) + LayoutLine(Format, name, hash);
        }
    }
    // A bare name stands for a file beside the checksum file: one from another folder points at
    // nothing there, or at another file of the same name.
    if (!UseFullPath && !NamesFolder.empty() && FolderOf(item.FileName) != NamesFolder) {
        problem = QT_TRANSLATE_NOOP("TVerificationWriter",
                                    "a file of another folder, named without its folder");
    }
    return line;
}

std::string TVerificationWriter::GetItemFileName(const THashFile& item) const {
    if (UseFullPath) {
        // Below the checksum file's folder, the path from there, as sha256sum run in that folder
        // writes it; anything else keeps its absolute path, which still names the same file
        // after the folder and its checksum file moved together ("../" would then name whatever
        // lies beside the new place).
        if (!BaseFolder.empty()) {
            const std::string prefix = BaseFolder.ends_with('/') ? BaseFolder : BaseFolder + '/';
            if (item.FileName.size() > prefix.size() && item.FileName.starts_with(prefix)) {
                return item.FileName.substr(prefix.size());
            }
        }
        return item.FileName;
    }
    // Only "/" separates folders on Linux; "\" and ":" are ordinary characters of a name.
    const std::size_t delimiter = item.FileName.rfind('/');
    return delimiter == std::string::npos ? item.FileName : item.FileName.substr(delimiter + 1);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TVerificationWriter::GetItemHash(const THashFile& item) const {
    // Each layout's digests in the case its own tools write them: cksfv writes SFV's in upper
    // case, md5sum and its kin write lower case. Both read either.
    return WithLetterCase(HashType == htNone ? item.Hashes.GetFirstHash()
                                             : item.Hashes.GetHash(HashType),
                          Format == vfSFV);
}

void TVerificationWriter::RaiseUnsupportedFormat() const {
    throw ETVerificationError("Not supported verification format (" +
                              std::to_string(static_cast<int>(Format)) + ")");
}
