/*
 * Builds a temporary tree for measurements: a uniquely named folder under TMPDIR or /tmp, with
 * subfolders d0, d1 and so on, each holding up to FilesPerFolder files named f<i>.bin. Each file
 * is filled from a generator seeded by its number. A failure throws with errno's text after
 * removing what was made, and the destructor removes the whole tree.
 */
#include "BenchTree.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// It reads errno when it throws, so it has to be called straight after the failing system call.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

} // namespace

TBenchTree::TBenchTree(std::size_t files, std::size_t bytesPerFile) {
    const char* temp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp rewrites the X's in place, so the pattern goes into
    // a writable, null-terminated buffer.
    std::string pattern =
        std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/digestor-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        Fail("cannot make the folder", pattern);
    Root = name.data();

    try {
        std::vector<unsigned char> bytes(bytesPerFile);
        std::string folder;
        for (std::size_t i = 0; i < files; ++i) {
            // With 100 files to a folder, file 250 lands in d2, which was made when i reached 200.
            if (i % FilesPerFolder == 0) {
                folder = Root + "/d" + std::to_string(i / FilesPerFolder);
                if (mkdir(folder.c_str(), 0700) != 0)
                    Fail("cannot make the folder", folder);
            }
            // A cheap sequence seeded by the file's number, so that no two files are alike.
            std::uint64_t state = (i + 1) * 0x9E3779B97F4A7C15ULL;
            // Each byte is the top 8 bits of one 64-bit linear congruential step.
            for (unsigned char& byte : bytes) {
                state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                byte = static_cast<unsigned char>(state >> 56);
            }
            const std::string path = folder + "/f" + std::to_string(i) + ".bin";
            // O_EXCL makes an existing path an error instead of overwriting it.
            const int handle = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (handle < 0)
                Fail("cannot make the file", path);
            const ssize_t written = write(handle, bytes.data(), bytes.size());
            close(handle);
            // A short write also fails. The handle is already closed here, so the throw leaks no
            // descriptor.
            if (written != static_cast<ssize_t>(bytes.size()))
                Fail("cannot write the file", path);
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the partial tree is removed here
        // before rethrowing.
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
        throw;
    }
}

TBenchTree::~TBenchTree() {
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
}
