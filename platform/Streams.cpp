#include "Streams.h"

#include "Translations.h"

#include "Exception.h"
#include "FileStream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseWriteError(const std::string& fileName, int error) {
    throw EWriteError(Arg(Tr("Streams", "Cannot write to file \"%1\"."), fileName) + " " +
                          SystemErrorText(error),
                      SystemErrorText(error));
}

// Hands what `read` delivers to `take` until it delivers nothing; false as soon as `take` says
// no more.
template <typename TRead, typename TTake> bool ReadToEnd(TRead read, TTake take) {
    char buffer[65536];
    for (;;) {
        const std::size_t count = read(buffer, sizeof buffer);
        if (count == 0) {
            return true;
        }
        if (!take(std::string_view(buffer, count))) {
            return false;
        }
    }
}

} // namespace

std::string TStream::ReadAll() {
    std::string text;
    ReadToEnd([this](char* buffer, std::size_t size) { return Read(buffer, size); },
              [&text](std::string_view piece) {
                  text.append(piece);
                  return true;
              });
    return text;
}

TFileCreateStream::TFileCreateStream(const std::string& fileName, TMode mode,
                                     const std::string& shownName)
    : Name(shownName.empty() ? fileName : shownName) {
    const int flags = mode == fmCreate ? O_TRUNC : O_EXCL;
    Handle = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (Handle < 0) {
        const std::string reason = SystemErrorText(errno);
        throw EFOpenError(Arg(Tr("Streams", "Cannot create file \"%1\"."), Name) + " " + reason,
                          reason);
    }
}

TFileCreateStream::~TFileCreateStream() {
    if (Handle >= 0) {
        ::close(Handle);
    }
}

std::size_t TFileCreateStream::Read(void*, std::size_t) {
    throw EReadError("Stream read error");
}

void TFileCreateStream::WriteBuffer(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t count = ::write(Handle, bytes, size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            RaiseWriteError(Name, count < 0 ? errno : ENOSPC);
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
}

void TFileCreateStream::Sync() {
    if (::fsync(Handle) != 0) {
        RaiseWriteError(Name, errno);
    }
}

void TFileCreateStream::Close() {
    if (Handle < 0) {
        return;
    }
    const int handle = Handle;
    Handle = -1;
    // The descriptor is released even when close reports an error, so it is never closed twice.
    if (::close(handle) != 0 && errno != EINTR) {
        RaiseWriteError(Name, errno);
    }
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t size) {
    if (Position >= Data.size()) {
        return 0;
    }
    const std::size_t count = std::min(size, Data.size() - Position);
    std::memcpy(buffer, Data.data() + Position, count);
    Position += count;
    return count;
}

void TMemoryStream::WriteBuffer(const void* data, std::size_t size) {
    Data.append(static_cast<const char*>(data), size);
}

TBufferedWriteStream::TBufferedWriteStream(TStream& target, std::size_t blockSize)
    : Target(target), BlockSize(std::max<std::size_t>(blockSize, 1)) {
    Block.reserve(BlockSize);
}

std::size_t TBufferedWriteStream::Read(void*, std::size_t) {
    throw EReadError("Stream read error");
}

void TBufferedWriteStream::WriteBuffer(const void* data, std::size_t size) {
    if (Block.size() + size > BlockSize) {
        Flush();
        // A write of a block or more goes on whole: copying it first would gain nothing.
        if (size >= BlockSize) {
            Target.WriteBuffer(data, size);
            return;
        }
    }
    Block.append(static_cast<const char*>(data), size);
}

void TBufferedWriteStream::Flush() {
    if (Block.empty()) {
        return;
    }
    // Emptied on every way out: after a failed write the same bytes are not offered again.
    struct TEmpty {
        std::string& Block;
        ~TEmpty() { Block.clear(); }
    } empty{Block};
    Target.WriteBuffer(Block.data(), Block.size());
}

std::string ReadFileContent(const std::string& fileName, std::size_t maxSize) {
    std::string content;
    ReadFilePieces(fileName, maxSize,
                   [&content](std::string_view piece) { content.append(piece); });
    return content;
}

void ReadFilePieces(const std::string& fileName, std::size_t maxSize,
                    const std::function<void(std::string_view)>& take) {
    const auto tooLarge = [&] {
        return EReadError(
            Arg(Tr("Streams", "File \"%1\" is too large"), fileName),
            Arg(Tr("Streams", "It holds more than %1 bytes"), std::to_string(maxSize)));
    };
    TFileStream stream(fileName);
    // A device never ends (/dev/zero) and a FIFO may never deliver: neither is a file to load.
    if (!stream.IsRegular()) {
        throw EFOpenError(Arg(Tr("FileStream", "Unable to open file \"%1\""), fileName),
                          Tr("Streams", "Not a regular file"));
    }
    // Refused before a byte is read; the loop still stops a file that grows while it is read.
    if (static_cast<std::uint64_t>(stream.Size()) > maxSize) {
        throw tooLarge();
    }
    std::size_t total = 0;
    const bool whole =
        ReadToEnd([&stream](char* buffer, std::size_t size) { return stream.Read(buffer, size); },
                  [&](std::string_view piece) {
                      total += piece.size();
                      if (total <= maxSize)
                          take(piece);
                      return total <= maxSize;
                  });
    if (!whole) {
        throw tooLarge();
    }
}

namespace {

// The path that a chain of symbolic links ends at; the path itself when it is no link. The end
// need not exist: a link that names nothing yet is followed to where its file would be.
std::string FollowLinks(const std::string& fileName) {
    std::string path = fileName;
    // The kernel's own limit for one path lookup: beyond it a chain is taken for a loop.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::string link(static_cast<std::size_t>(info.st_size) + 256, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) {
            RaiseWriteError(fileName, errno);
        }
        link.resize(static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        path = link.starts_with('/') || slash == std::string::npos
                   ? link
                   : path.substr(0, slash + 1) + link;
    }
    RaiseWriteError(fileName, ELOOP);
}

// The temporary name of a save of `target` by this process: NAME.tmp-PID-N.
std::string TemporaryName(const std::string& target, unsigned number) {
    return target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(number);
}

// The process that wrote `suffix` ("PID-N" of a temporary name), or 0 when it is not of that
// shape.
pid_t WriterOf(std::string_view suffix) {
    const std::size_t dash = suffix.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 9 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || !digits(suffix.substr(0, dash)) ||
        !digits(suffix.substr(dash + 1))) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(std::string(suffix.substr(0, dash))));
}

// A save killed before its rename leaves its temporary file behind. The next save of the same
// file removes such files of ours: named as we name them, owned by this user, regular, and
// written by a process that no longer exists (one that still runs may be saving right now).
void RemoveStaleTemporaries(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp-";
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) {
            continue;
        }
        const pid_t writer = WriterOf(name.substr(prefix.size()));
        if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        const std::string path = (slash == std::string::npos ? "" : folder) + std::string(name);
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid()) {
            ::unlink(path.c_str());
        }
    }
    ::closedir(listing);
}

} // namespace

void ReplaceFileContent(const std::string& fileName, std::string_view content) {
    ReplaceFileContent(fileName, [content](TStream& stream) {
        stream.WriteBuffer(content.data(), content.size());
    });
}

void ReplaceFileContent(const std::string& fileName,
                        const std::function<void(TStream& stream)>& write) {
    // Without this check the empty name would put the new file into the current folder under a
    // name of its own and fail only at the rename.
    if (fileName.empty()) {
        throw EFOpenError(Arg(Tr("Streams", "Cannot create file \"%1\"."), "") + " " +
                              SystemErrorText(ENOENT),
                          SystemErrorText(ENOENT));
    }
    const std::string target = FollowLinks(fileName);
    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    // A rename would put a regular file in the place of a device or FIFO (as root even of
    // /dev/null), and a folder cannot take a file's place: refuse both before writing anything.
    if (hadOld && S_ISDIR(old.st_mode)) {
        throw EFOpenError(Arg(Tr("Streams", "Cannot create file \"%1\"."), fileName) + " " +
                          SystemErrorText(EISDIR));
    }
    if (hadOld && !S_ISREG(old.st_mode)) {
        throw EFOpenError(Arg(Tr("Streams", "Cannot create file \"%1\"."), fileName) + " " +
                          Tr("Streams", "It is not a regular file."));
    }

    RemoveStaleTemporaries(target);
    static std::atomic<unsigned> counter{0};
    std::string temporary = TemporaryName(target, ++counter);
    // One left by an earlier process of the same number is not ours to remove, nor to reuse.
    struct stat taken {};
    while (::lstat(temporary.c_str(), &taken) == 0) {
        temporary = TemporaryName(target, ++counter);
    }
    // Its errors name the file the user chose: the temporary name would only puzzle.
    TFileCreateStream stream(temporary, TFileCreateStream::fmCreateNew, fileName);
    // Removes the new file on every way out unless it has taken the old one's place.
    struct TRemoveGuard {
        const std::string& Path;
        bool Armed = true;
        ~TRemoveGuard() {
            if (Armed) {
                ::unlink(Path.c_str());
            }
        }
    } guard{temporary};
    write(stream);
    stream.Sync();
    stream.Close();
    if (hadOld && ::chmod(temporary.c_str(), old.st_mode & 07777) != 0) {
        RaiseWriteError(fileName, errno);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string reason = SystemErrorText(errno);
        throw EWriteError(Arg(Tr("Streams", "Cannot replace file \"%1\"."), target) + " " + reason,
                          reason);
    }
    guard.Armed = false;
    // Makes the rename itself durable; the content is safe already, so a failure here is moot.
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int folderHandle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderHandle >= 0) {
        ::fsync(folderHandle);
        ::close(folderHandle);
    }
}
