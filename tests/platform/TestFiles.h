#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "digestor-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        Path = pattern;
    }
    ~TTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    /// The path of `name` inside the folder (bytes, used unchanged).
    std::string operator/(const std::string& name) const { return Path + "/" + name; }

    /// Writes `content` to `name` and returns the path.
    std::string Write(const std::string& name, const std::string& content) const {
        const std::string path = *this / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return path;
    }

    std::string Path;
};

/// The whole content of a file, as bytes.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// `size` bytes of a pattern that differs from buffer to buffer, so that a misplaced buffer shows.
inline std::string PatternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + i / 4093) & 0xFF);
    }
    return bytes;
}

/// Holds an open-file-description lock of its own on a file, as another program would.
class TLockHolder {
public:
    TLockHolder(const std::string& path, short type) {
        Handle = open(path.c_str(), (type == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        EXPECT_EQ(fcntl(Handle, F_OFD_SETLK, &lock), 0);
    }
    ~TLockHolder() { close(Handle); }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;

private:
    int Handle = -1;
};

/// Makes a socket file at `path` (which opens for nobody) and returns `path`.
inline std::string MakeSocketFile(const std::string& path) {
    const int socketHandle = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    EXPECT_EQ(bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(socketHandle); // the socket file stays
    return path;
}

/// A connection to the socket file at `path`; -1 when it is refused.
inline int ConnectToSocket(const std::string& path) {
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}

/// For its lifetime, the calling thread meets file permissions as an ordinary user does: the
/// super-user's rights to read any file and list any folder (CAP_DAC_OVERRIDE,
/// CAP_DAC_READ_SEARCH) leave its effective set. Capabilities belong to a thread, and a thread
/// started inside the scope inherits the reduced set, so a worker must be started inside it to be
/// refused too. The permitted set stays, which is what lets the end of the scope take the rights
/// back; a thread that outlives the scope simply keeps fewer rights. Where the thread never had
/// these rights (any ordinary user), nothing changes.
class TOrdinaryFileAccess {
public:
    TOrdinaryFileAccess() {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header, Saved) != 0) {
            Active = geteuid() != 0; // unknown rights: only an ordinary user is surely bound
            return;
        }
        if ((Saved[Index].effective & Rights) == 0) {
            Active = true;
            return;
        }
        __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
        reduced[Index].effective &= ~Rights;
        Dropped = syscall(SYS_capset, &header, reduced) == 0;
        Active = Dropped;
    }
    ~TOrdinaryFileAccess() {
        if (!Dropped) {
            return;
        }
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capset, &header, Saved) != 0) {
            ADD_FAILURE() << "could not take back the file access rights";
        }
    }
    // Restoring must happen on the thread that dropped: the object stays where it was made.
    TOrdinaryFileAccess(const TOrdinaryFileAccess&) = delete;
    TOrdinaryFileAccess& operator=(const TOrdinaryFileAccess&) = delete;

    /// Whether file permissions bind the calling thread; false only when the rights would not go.
    bool Holds() const { return Active; }

private:
    static_assert(CAP_TO_INDEX(CAP_DAC_OVERRIDE) == CAP_TO_INDEX(CAP_DAC_READ_SEARCH));
    static constexpr int Index = CAP_TO_INDEX(CAP_DAC_OVERRIDE);
    static constexpr __u32 Rights =
        CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH);

    __user_cap_data_struct Saved[2]{};
    bool Dropped = false;
    bool Active = false;
};
