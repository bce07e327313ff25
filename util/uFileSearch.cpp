#include "uFileSearch.h"

#include "Exception.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <utility>
#include <vector>

namespace {

struct TFolderId {
    dev_t Device;
    ino_t Inode;
    bool operator==(const TFolderId&) const = default;
};

class TFolderSearch {
public:
    TFolderSearch(const TFileFoundProc& fileFound, const TFolderErrorProc& folderError,
                  const std::function<bool()>& stopped)
        : FileFound(fileFound), FolderError(folderError), Stopped(stopped) {}

    // `folder` ends with "/". One pass of readdir per folder: files are reported as they come,
    // subfolder names are kept for after the folder's files, so that a folder is listed once.
    void Search(std::string& folder) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            Failed(folder, errno);
            return;
        }
        struct stat folderStat {};
        if (fstat(fd, &folderStat) != 0) {
            Failed(folder, errno);
            close(fd);
            return;
        }
        const TFolderId id{folderStat.st_dev, folderStat.st_ino};
        for (const TFolderId& ancestor : SearchPath) {
            if (ancestor == id) {
                close(fd);
                return;
            }
        }
        DIR* dir = fdopendir(fd);
        if (dir == nullptr) {
            Failed(folder, errno);
            close(fd);
            return;
        }

        std::vector<std::string> subfolders;
        const std::size_t folderLength = folder.size();
        while (!IsStopped()) {
            // readdir tells its end from an error only by errno. What was listed before an error
            // is kept, subfolders included.
            errno = 0;
            const dirent* entry = readdir(dir);
            if (entry == nullptr) {
                if (errno != 0)
                    Failed(folder, errno);
                break;
            }
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            if (IsFolder(dirfd(dir), *entry)) {
                subfolders.emplace_back(name);
                continue;
            }
            folder.append(name);
            FileFound(folder);
            folder.resize(folderLength);
        }
        // The folder's descriptor is not needed while its subfolders are searched; releasing it
        // keeps the number of open descriptors constant however deep the tree is.
        closedir(dir);

        SearchPath.push_back(id);
        for (const std::string& subfolder : subfolders) {
            if (IsStopped())
                break;
            folder.append(subfolder);
            folder.push_back('/');
            Search(folder);
            folder.resize(folderLength);
        }
        SearchPath.pop_back();
    }

private:
    // The entry type from readdir spares a stat call per file; only links and file systems that
    // do not fill the type need one, which follows the link so that a link to a folder is a folder.
    static bool IsFolder(int dirFd, const dirent& entry) {
        if (entry.d_type == DT_DIR)
            return true;
        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
            return false;
        struct stat entryStat {};
        if (fstatat(dirFd, entry.d_name, &entryStat, 0) != 0)
            return false;
        return S_ISDIR(entryStat.st_mode);
    }

    bool IsStopped() const { return Stopped && Stopped(); }

    void Failed(const std::string& folder, int error) {
        if (FolderError)
            FolderError(folder, SystemErrorText(error));
    }

    const TFileFoundProc& FileFound;
    const TFolderErrorProc& FolderError;
    const std::function<bool()>& Stopped;
    std::vector<TFolderId> SearchPath;
};

} // namespace

void SearchFolder(const std::string& path, const TFileFoundProc& fileFound,
                  const TFolderErrorProc& folderError, const std::function<bool()>& stopped) {
    std::string folder = path;
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    TFolderSearch search(fileFound, folderError, stopped);
    search.Search(folder);
}

TPathKind GetPathKind(const std::string& path) {
    std::string reason;
    return GetPathKind(path, reason);
}

TPathKind GetPathKind(const std::string& path, std::string& reason) {
    reason.clear();
    struct stat pathStat {};
    if (path.empty())
        return pkNone;
    if (stat(path.c_str(), &pathStat) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            reason = SystemErrorText(errno);
        return pkNone;
    }
    return S_ISDIR(pathStat.st_mode) ? pkFolder : pkFile;
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return path;
    }
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            return path;
        }
        folder.resize(folder.size() * 2);
    }
    std::string absolute = folder.c_str();
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string_view part(path.data() + start, end - start);
        if (!part.empty() && part != ".") {
            if (!absolute.ends_with('/')) {
                absolute += '/';
            }
            absolute += part;
        }
        start = end + 1;
    }
    // A folder given with a final "/" keeps it.
    if (path.ends_with('/') && !absolute.ends_with('/')) {
        absolute += '/';
    }
    return absolute;
}
