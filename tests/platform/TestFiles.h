#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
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
