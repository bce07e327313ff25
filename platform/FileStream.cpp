#include "FileStream.h"

#include "Exception.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseOpenError(const std::string& path, std::string reason) {
    throw EFOpenError("Unable to open file \"" + path + "\"", std::move(reason));
}

[[noreturn]] void RaiseReadError() {
    throw EReadError("Stream read error");
}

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

} // namespace

TFileStream::TFileStream(const std::string& path) {
    Handle = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Handle < 0) {
        RaiseOpenError(path, std::strerror(errno));
    }
    struct stat status {};
    // A folder opens for reading on Linux but holds no bytes to hash; it is no file to open.
    const char* refusal = nullptr;
    if (fstat(Handle, &status) != 0) {
        refusal = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        refusal = std::strerror(EISDIR);
    } else if (!LockForReading(Handle)) {
        refusal = "another program holds it open for writing";
    }
    if (refusal != nullptr) {
        close(Handle);
        RaiseOpenError(path, refusal);
    }
    // A FIFO or socket cannot seek; its size is then 0, as a stream over it reports.
    const off_t end = lseek(Handle, 0, SEEK_END);
    if (end > 0 && lseek(Handle, 0, SEEK_SET) == 0) {
        StreamSize = end;
    }
    if (S_ISREG(status.st_mode)) {
        posix_fadvise(Handle, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

TFileStream::~TFileStream() {
    close(Handle);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = read(Handle, bytes + done, count - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break; // a FIFO or device without data now: waiting could last forever
        } else {
            RaiseReadError();
        }
    }
    StreamPosition += static_cast<std::int64_t>(done);
    return done;
}

void TFileStream::ReadBuffer(void* buffer, std::size_t count) {
    if (Read(buffer, count) != count) {
        RaiseReadError();
    }
}
