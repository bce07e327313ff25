#include "FileStream.h"

#include "Translations.h"

#include "Exception.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void RaiseOpenError(const std::string& path, std::string reason) {
    throw EFOpenError(Arg(Tr("FileStream", "Unable to open file \"%1\""), path), std::move(reason));
}

[[noreturn]] void RaiseReadError(std::string reason) {
    throw EReadError(Tr("FileStream", "Stream read error"), std::move(reason));
}

// Read by the worker for every buffer while a test may swap it: atomic, not locked.
std::atomic<TFileStream::TReadCall> ReadCall{nullptr};

// The file-sharing rule of the field: we read, others may read, nobody may write meanwhile. A
// conflicting write lock refuses the open; a file system that keeps no locks at all does not.
bool LockForReading(int handle) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (fcntl(handle, F_OFD_SETLK, &lock) == 0) {
        return true;
    }
    return errno != EAGAIN && errno != EACCES;
}

// A file this large is read in many buffers: the kernel is told to read far ahead of them.
constexpr off_t LargeFileSize = 4 << 20;

// What the system says of a lock conflict (EAGAIN, EACCES) would mislead the user.
const char* const LockedReason =
    QT_TRANSLATE_NOOP("FileStream", "The file is locked for writing by another program");

// The same every way a stream opens: a FIFO or device never makes the open wait.
constexpr int OpenFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

} // namespace

TOpenFile::~TOpenFile() {
    if (Descriptor >= 0) {
        close(Descriptor);
    }
}

void TOpenFolder::Close() {
    if (Descriptor >= 0) {
        close(Descriptor);
    }
    Descriptor = -1;
    Path.clear();
}

int TOpenFolder::Open(std::string_view folder) {
    if (Path != folder) {
        Close();
        Path = folder;
        // A folder that cannot be opened stays the one remembered: its files are opened by their
        // paths, which tell their own errors.
        Descriptor = open(Path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return Descriptor;
}

bool TOpenFile::Open(const std::string& path) {
    return OpenIn(path, nullptr);
}

bool TOpenFile::Open(const std::string& path, TOpenFolder& folder) {
    return OpenIn(path, &folder);
}

bool TOpenFile::OpenIn(const std::string& path, TOpenFolder* folder) {
    if (Descriptor >= 0) {
        close(std::exchange(Descriptor, -1));
    }
    // A NUL inside the path would silently name a different file to the system calls.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    int at = AT_FDCWD;
    const char* name = path.c_str();
    const std::size_t slash = path.rfind('/');
    if (folder != nullptr && slash != std::string::npos && slash + 1 < path.size()) {
        const int opened = folder->Open(std::string_view(path).substr(0, slash + 1));
        if (opened >= 0) {
            at = opened;
            name += slash + 1;
        }
    }
    const int handle = openat(at, name, OpenFlags | O_NOFOLLOW);
    if (handle < 0) {
        return false;
    }
    if (statx(handle, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &Entry) != 0) {
        close(handle);
        return false;
    }
    Descriptor = handle;
    return true;
}

TFileStream::TFileStream(const std::string& path) {
    Handle = open(path.c_str(), OpenFlags);
    if (Handle < 0) {
        RaiseOpenError(path, SystemErrorText(errno));
    }
    struct stat status {};
    if (fstat(Handle, &status) != 0) {
        const int error = errno;
        close(Handle);
        RaiseOpenError(path, SystemErrorText(error));
    }
    Begin(path, status.st_mode, status.st_size);
}

TFileStream::TFileStream(const std::string& path, TOpenFile&& file)
    : Handle(std::exchange(file.Descriptor, -1)) {
    Begin(path, file.Entry.stx_mode, static_cast<std::int64_t>(file.Entry.stx_size));
}

void TFileStream::Begin(const std::string& path, mode_t mode, std::int64_t size) {
    std::string reason;
    // A folder opens for reading on Linux but holds no bytes to hash; it is no file to open.
    if (S_ISDIR(mode)) {
        reason = SystemErrorText(EISDIR);
    } else if (!LockForReading(Handle)) {
        reason = LockedReason;
    }
    if (!reason.empty()) {
        close(Handle);
        RaiseOpenError(path, std::move(reason));
    }
    Regular = S_ISREG(mode);
    OpenedSize = size;
    if (Regular) {
        // A regular file ends where its size says; two calls fewer per file count when a
        // folder holds a million small ones. Read-ahead only helps a file of many reads.
        StreamSize = size;
        if (StreamSize > LargeFileSize) {
            posix_fadvise(Handle, 0, 0, POSIX_FADV_SEQUENTIAL);
        }
    } else {
        // A block device's size is its end; a FIFO or socket cannot seek, its size is then 0,
        // as a stream over it reports.
        const off_t end = lseek(Handle, 0, SEEK_END);
        if (end > 0 && lseek(Handle, 0, SEEK_SET) == 0) {
            StreamSize = end;
        }
    }
}

TFileStream::~TFileStream() {
    close(Handle);
}

std::size_t TFileStream::ReadAhead(std::size_t count) {
    return ReadAhead(count, nullptr, 0);
}

std::size_t TFileStream::ReadAhead(std::size_t count, std::unique_ptr<char[]> buffer,
                                   std::size_t capacity) {
    AheadLent = buffer && capacity >= count;
    if (AheadLent) {
        Ahead = std::move(buffer);
        AheadCapacity = capacity;
    } else {
        Ahead = std::make_unique_for_overwrite<char[]>(count);
        AheadCapacity = count;
    }
    try {
        AheadSize = ReadFile(Ahead.get(), count);
        // Fewer bytes than asked for: the file ended, and Read need not ask the system again.
        // Whoever wants the end seen here asks for a byte more than the size (a small file is
        // then done without a read on the hashing thread).
        Ended = AheadSize < count;
    } catch (...) {
        AheadError = std::current_exception();
    }
    return AheadSize;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    // What was read ahead comes first; once it is all taken, the file itself.
    std::size_t done = std::min(count, AheadSize - AheadTaken);
    if (done > 0) {
        std::memcpy(bytes, Ahead.get() + AheadTaken, done);
        AheadTaken += done;
        // A buffer of its own is of no more use; one handed in goes back to whoever lent it.
        if (AheadTaken == AheadSize && !AheadLent) {
            Ahead.reset();
            AheadCapacity = 0;
        }
    }
    if (done < count) {
        if (AheadError) {
            StreamPosition += static_cast<std::int64_t>(done);
            std::rethrow_exception(std::exchange(AheadError, nullptr));
        }
        done += ReadFile(bytes + done, count - done);
    }
    StreamPosition += static_cast<std::int64_t>(done);
    return done;
}

std::unique_ptr<char[]> TFileStream::TakeAheadBuffer(std::size_t& capacity) {
    capacity = Ahead ? std::exchange(AheadCapacity, 0) : 0;
    AheadSize = AheadTaken = 0;
    AheadLent = false;
    return std::move(Ahead);
}

std::size_t TFileStream::ReadFile(char* bytes, std::size_t count) {
    if (Ended) {
        return 0;
    }
    if (!Regular) {
        // /dev/zero would never end, and a FIFO's data says nothing about a file.
        count = std::min<std::size_t>(
            count, static_cast<std::size_t>(std::max<std::int64_t>(StreamSize - FilePosition, 0)));
    }
    const TReadCall call = ReadCall.load();
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = call ? call(Handle, bytes + done, count - done)
                                 : read(Handle, bytes + done, count - done);
        if (got > 0) {
            const std::size_t asked = count - done;
            done += static_cast<std::size_t>(got);
            // A regular file whose read stops short at the size it gave has ended there: asking
            // again would only learn that (what was appended meanwhile is not read anyway). A
            // pseudo-file gives a page or so a read whatever it holds; it is asked until it ends.
            if (Regular && static_cast<std::size_t>(got) < asked &&
                FilePosition + static_cast<std::int64_t>(done) == StreamSize) {
                Ended = true;
                break;
            }
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            // The end, or a FIFO or device without data now: waiting could last forever.
            break;
        } else {
            RaiseReadError(SystemErrorText(errno));
        }
    }
    const std::int64_t end = FilePosition + static_cast<std::int64_t>(done);
    // A pseudo-file's size is no length (0 for /proc, a page for sysfs) and it stays what it was.
    // A file that changed its size meanwhile was written to: it is read as it was opened. A
    // device that stops short of its size is cut off, whatever its size says now.
    if (Regular && end > StreamSize && SizeChanged()) {
        done = static_cast<std::size_t>(std::max<std::int64_t>(StreamSize - FilePosition, 0));
        Ended = true;
    } else if (done < count && end < StreamSize && (!Regular || SizeChanged())) {
        RaiseReadError(Arg(Tr("FileStream", "The file ended after %1 of %2 bytes"),
                           std::to_string(end), std::to_string(StreamSize)));
    }
    FilePosition += static_cast<std::int64_t>(done);
    return done;
}

bool TFileStream::SizeChanged() const {
    struct stat status {};
    return fstat(Handle, &status) != 0 || status.st_size != OpenedSize;
}

void TFileStream::ReadBuffer(void* buffer, std::size_t count) {
    const std::int64_t start = StreamPosition;
    if (Read(buffer, count) != count) {
        // No system error: the stream ended before `count` bytes.
        RaiseReadError(Arg(Tr("FileStream", "The file ended after %1 of %2 bytes"),
                           std::to_string(StreamPosition),
                           std::to_string(std::max(StreamSize, start + std::int64_t(count)))));
    }
}

void TFileStream::SetReadCall(TReadCall call) {
    ReadCall.store(call);
}
