#pragma once

// A temporary folder of small files that a measurement makes for itself and removes afterwards,
// so that a count of files can be asked for without a tree at hand.

#include <cstddef>
#include <string>

class TBenchTree {
public:
    /// Makes `files` files of `bytesPerFile` bytes each, `FilesPerFolder` to a folder, in a new
    /// folder under TMPDIR (or /tmp); each file's bytes differ from the others'. Throws
    /// std::runtime_error with the system's reason when something cannot be made.
    explicit TBenchTree(std::size_t files, std::size_t bytesPerFile = 1024);
    /// Removes the folder and everything in it.
    ~TBenchTree();
    TBenchTree(const TBenchTree&) = delete;
    TBenchTree& operator=(const TBenchTree&) = delete;

    const std::string& Path() const { return Root; }

    static constexpr std::size_t FilesPerFolder = 100;

private:
    std::string Root;
};
