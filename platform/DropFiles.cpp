/*
 * Turns dropped or typed file references into local paths kept as raw bytes. UriListToPaths walks
 * a text/uri-list line by line, keeps only "file:" URIs whose host is empty, localhost or this
 * machine, and percent-decodes their paths. TypedTextToPath reuses it for a single pasted URI;
 * otherwise it expands a leading "~/" from HOME. HasDroppedFiles lets through only drops in the
 * URI-list format.
 */
#include "DropFiles.h"

#include <QMimeData>
#include <QString>
#include <QSysInfo>

#include <cctype>

namespace {

// Value 0 to 15 of a hexadecimal digit in either case; -1 for any other character, which
// PercentDecode then takes as no escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%41" is the byte 0x41; a "%" not followed by two hexadecimal digits stands for itself.
std::string PercentDecode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The check i + 2 < size makes sure both digits exist: in "a%2F", i = 1 and 3 < 4, so 0x2F
        // becomes '/' and i jumps past the two digits.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}

// Only the text is lowered, so `prefix` must be written in lower case, as "file:" is.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::vector<std::string> UriListToPaths(const QByteArray& uriList) {
    std::vector<std::string> paths;
    const std::string_view text(uriList.constData(), static_cast<std::size_t>(uriList.size()));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Moves past the newline; after the last line, start becomes size + 1 and the loop stops.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#' || !StartsWithNoCase(line, "file:"))
            continue;
        // Drops the five characters of "file:", which leaves "//host/path" or "/path".
        line.remove_prefix(5);
        if (line.starts_with("//")) {
            // "file://host/path": only this machine's files can be opened.
            line.remove_prefix(2);
            const std::size_t slash = line.find('/');
            if (slash == std::string_view::npos)
                continue;
            const std::string_view host = line.substr(0, slash);
            if (!host.empty() && host != "localhost" &&
                host != QSysInfo::machineHostName().toStdString())
                continue;
            // Keeps the slash, so the path stays absolute.
            line.remove_prefix(slash);
        }
        // Rejects relative forms such as "file:a".
        if (line.empty() || line.front() != '/')
            continue;
        paths.push_back(PercentDecode(line));
    }
    return paths;
}

std::string TypedTextToPath(const QString& text) {
    // A URI never holds blanks of its own, so those around a pasted one are not part of it.
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const std::vector<std::string> paths = UriListToPaths(trimmed.toUtf8());
        // Only a single local URI counts; no URI or several fall through, and the text is then
        // taken as it stands.
        if (paths.size() == 1)
            return paths.front();
    }
    std::string path = text.toStdString();
    if (path.starts_with("~/")) {
        const QByteArray home = qgetenv("HOME");
        if (!home.isEmpty())
            path.replace(0, 1, home.toStdString());
    }
    return path;
}

bool HasDroppedFiles(const QMimeData* mimeData) {
    return mimeData != nullptr && mimeData->hasFormat(UriListMimeType);
}
