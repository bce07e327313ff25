#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

class QMimeData;

/// MIME type of the file lists that file managers drop.
inline constexpr char UriListMimeType[] = "text/uri-list";

/// The local paths of a "text/uri-list" text, in order, as bytes: the percent-escapes of each
/// "file:" URI are decoded to the bytes they stand for, so a file name that is not UTF-8 arrives
/// unchanged. Comment lines ("#") and URIs of other schemes or of other hosts are skipped.
std::vector<std::string> UriListToPaths(const QByteArray& uriList);

/// What a Linux user types or pastes into a path field, as a path of bytes: a "file:" URI is
/// decoded as UriListToPaths decodes it (to the exact bytes of its escapes), a leading "~/" stands
/// for the home folder, and anything else is the text's UTF-8 as it stands.
std::string TypedTextToPath(const QString& text);

/// True when `mimeData` carries a URI list, the only drop the windows accept.
bool HasDroppedFiles(const QMimeData* mimeData);
