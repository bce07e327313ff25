/*
 * Provides byte streams and the file helpers built on them: a write-only stream over a newly
 * created file descriptor, an in-memory stream that reads back what was appended, and functions
 * that read a whole file or replace one whole. ReplaceFileContent writes a uniquely named sibling
 * file, syncs and closes it, copies the old permission bits, then renames it over the target.
 * Readers therefore see either the old content or the new, never a part. Failures become
 * EFOpenError or EWriteError carrying the system's error text.
 */
#include "uStreams.h"

#include "Exception.h"
#include "FileStream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
}

[[noreturn]] void RaiseWriteError(const std::string& fileName, int error) {
    throw EWriteError("Cannot write to file \"" + fileName + "\". " + ErrorText(error),
                      ErrorText(error));
}

} // namespace

// Read returning 0 ends the loop; 100000 bytes arrive as 65536, then 34464, then 0.
std::string TStream::ReadAll() {
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::size_t count = Read(buffer, sizeof buffer);
        if (count == 0) {
            return text;
        }
        text.append(buffer, count);
    }
}

TFileCreateStream::TFileCreateStream(std::string fileName, TMode mode) : Name(std::move(fileName)) {
    // fmCreate truncates an existing file; any other mode adds O_EXCL, so the open fails when the
    // file already exists.
    const int flags = mode == fmCreate ? O_TRUNC : O_EXCL;
    Handle = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (Handle < 0) {
        const std::string reason = ErrorText(errno);
        throw EFOpenError("Cannot create file \"" + Name + "\". " + reason, reason);
    }
}

TFileCreateStream::~TFileCreateStream() {
    if (Handle >= 0) {
        ::close(Handle);
    }
}

// The stream is write-only, so every read throws.
std::size_t TFileCreateStream::Read(void*, std::size_t) {
    throw EReadError("Stream read error");
}

void TFileCreateStream::WriteBuffer(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t count = ::write(Handle, bytes, size);
        // A write interrupted by a signal is retried.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte write sets no errno, so it is reported as ENOSPC instead of looping forever.
        if (count <= 0) {
            RaiseWriteError(Name, count < 0 ? errno : ENOSPC);
        }
        // Partial writes advance: if 4 of 10 bytes go out, the next round writes the other 6.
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
    // With 10 bytes held, Position 8 and size 5, only 2 bytes are copied.
    const std::size_t count = std::min(size, Data.size() - Position);
    std::memcpy(buffer, Data.data() + Position, count);
    Position += count;
    return count;
}

void TMemoryStream::WriteBuffer(const void* data, std::size_t size) {
    Data.append(static_cast<const char*>(data), size);
}

std::string ReadFileContent(const std::string& fileName) {
    TFileStream stream(fileName);
    std::string content;
    char buffer[65536];
    for (;;) {
        const std::size_t count = stream.Read(buffer, sizeof buffer);
        if (count == 0) {
            return content;
        }
        content.append(buffer, count);
    }
}

void ReplaceFileContent(const std::string& fileName, std::string_view content) {
    std::string target = fileName;
    // Resolving links makes the rename replace the file a link points to, not the link; if
    // resolving fails, the name is used as given.
    if (char* real = ::realpath(fileName.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;

    // The process id and counter keep the temporary names of concurrent saves apart.
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    TFileCreateStream stream(temporary, TFileCreateStream::fmCreateNew);
    // Removes the new file on every way out unless it has taken the old one's place.
    struct TRemoveGuard {
        // References temporary, which is declared earlier and so outlives the guard.
        const std::string& Path;
        bool Armed = true;
        ~TRemoveGuard() {
            if (Armed) {
                ::unlink(Path.c_str());
            }
        }
    } guard{temporary};
    stream.WriteBuffer(content.data(), content.size());
    // Syncing before the rename ensures the name never points at content still unwritten.
    stream.Sync();
    stream.Close();
    // Masking with 07777 keeps the permission and special bits and drops the file-type bits.
    if (hadOld && ::chmod(temporary.c_str(), old.st_mode & 07777) != 0) {
        RaiseWriteError(temporary, errno);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string reason = ErrorText(errno);
        throw EWriteError("Cannot replace file \"" + target + "\". " + reason, reason);
    }
    guard.Armed = false;
    // Makes the rename itself durable; the content is safe already, so a failure here is moot.
    const std::size_t slash = target.rfind('/');
    // "/a/b.txt" gives "/a/"; a bare "b.txt" gives ".".
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int folderHandle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderHandle >= 0) {
        ::fsync(folderHandle);
        ::close(folderHandle);
    }
}
