#pragma once

#include <functional>
#include <string>

/// Receives the full path of each file the search finds; the text is valid only during the call.
using TFileFoundProc = std::function<void(const std::string& path)>;
/// Receives the path of a folder that cannot be listed (ending with "/") and the system's reason.
using TFolderErrorProc = std::function<void(const std::string& folder, const std::string& reason)>;

/// Searches the folder `path` recursively and reports every entry that is not a folder, whatever
/// its kind (regular file, hidden file, link to a file, dangling link, FIFO, socket, device).
///
/// Order: a folder's own files first, then each of its subfolders completely, both in the order the
/// file system lists the entries; nothing is sorted. Paths are bytes: `path`, with "/" appended
/// unless it ends with one, followed by the entry names as the file system gives them. A link to a
/// folder is searched like a folder, but a folder already on the current search path (same device
/// and inode) is not entered again, so link loops end. A folder that cannot be listed, wholly or
/// in part, contributes what was listed, goes to `folderError` and does not end the search.
/// `stopped`, asked before each entry, ends the search early when it says true.
void SearchFolder(const std::string& path, const TFileFoundProc& fileFound,
                  const TFolderErrorProc& folderError = {},
                  const std::function<bool()>& stopped = {});

/// What a path names, as the adding of paths tells files from folders.
enum TPathKind : int {
    pkNone,   ///< nothing (or a link that leads nowhere)
    pkFile,   ///< an entry that is not a folder: file, device, FIFO, socket
    pkFolder, ///< a folder, or a link to one
};

/// The kind of entry `path` names, following a final symbolic link; a relative path is taken
/// from the current working folder.
TPathKind GetPathKind(const std::string& path);
/// GetPathKind, and for pkNone why: `reason` stays empty when there is no such entry (nor where a
/// link leads), and is the system's reason when the path cannot be looked up (a link loop, a
/// folder that may not be searched).
TPathKind GetPathKind(const std::string& path, std::string& reason);

/// `path` from the root: a relative path is joined to the current working folder, without its
/// "." parts and doubled "/" (".." stays: a link before it would make dropping it name another
/// file). An absolute path, or any path while the working folder cannot be found, is returned
/// as it is.
std::string AbsolutePath(const std::string& path);
