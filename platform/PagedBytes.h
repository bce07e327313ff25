#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// Bytes in pieces that never move, like a byte arena, which the kernel may put out of the
/// process's memory once written: a log of millions of files keeps every digest of every file
/// (220 bytes a file for all the types), which would otherwise stay in memory for as long as
/// the log lives.
///
/// The first HeapBytes are kept in memory, so that a log of some ten thousand files never touches
/// a disk. The rest go to chunks of an unnamed file of the process's own (mode 0600, gone with the
/// process), mapped shared: a chunk written to its end is let go of from the process's memory; its
/// bytes stay in the file's pages, which the kernel writes out, and reads back (a page fault) when
/// a piece of it is read again. Every chunk's room in the file is reserved before it is mapped, so
/// that a full disk cannot fail a write later; where the file cannot be made, grown or mapped, a
/// chunk is kept in memory instead.
///
/// Pieces are written by one thread; a piece once written may be read from any thread holding
/// its address, until Clear.
class TPagedBytes {
public:
    /// Names a piece: its chunk in the high half, its offset in the low half.
    using TRef = std::uint64_t;
    static constexpr std::size_t DefaultHeapBytes = 8 * 1024 * 1024;
    static constexpr std::size_t HeapChunkSize = 64 * 1024;
    static constexpr std::size_t FileChunkSize = 2 * 1024 * 1024;

    /// `folder` holds the file: empty for $TMPDIR, or /var/tmp where that is not set (large
    /// temporary files belong there rather than in a /tmp that may be memory).
    explicit TPagedBytes(std::size_t heapBytes = DefaultHeapBytes, std::string folder = {});
    ~TPagedBytes();
    TPagedBytes(const TPagedBytes&) = delete;
    TPagedBytes& operator=(const TPagedBytes&) = delete;

    /// Room for `size` bytes in one piece, uninitialised; `data` points at it.
    TRef Allocate(std::size_t size, std::uint8_t*& data);
    const std::uint8_t* At(TRef ref) const {
        return Chunks[static_cast<std::size_t>(ref >> 32)].Data + (ref & 0xFFFFFFFFu);
    }

    /// The chunks of the file so far, for a reader on another thread to let their pages go
    /// (LetGoOfFilePages) while it goes through many pieces; valid until Clear.
    class TFilePages {
    public:
        void LetGo() const;

    private:
        friend class TPagedBytes;
        std::vector<std::pair<std::uint8_t*, std::size_t>> Chunks;
    };
    TFilePages FilePages() const;

    /// Lets every page of the file go from the process's memory, where reading pieces brought
    /// them back; a piece read later is mapped in again. Changes no piece.
    void LetGoOfFilePages() const;
    /// Gives every chunk back and closes the file.
    void Clear();
    /// Bytes of chunks kept in the file.
    std::size_t FileBytes() const { return FileSize; }

private:
    struct TChunk {
        std::uint8_t* Data = nullptr;
        std::size_t Size = 0;
        bool Mapped = false;
    };

    void AddChunk(std::size_t size);
    /// A chunk of `size` bytes at the file's end, or null where the file fails.
    std::uint8_t* MapChunk(std::size_t size);
    static void LetGo(const TChunk& chunk);
    static void Free(const TChunk& chunk);

    std::size_t HeapBytes;
    std::string Folder;
    std::vector<TChunk> Chunks;
    std::size_t Used = 0; ///< bytes used of the last chunk
    std::size_t InHeap = 0;
    std::size_t FileSize = 0;
    int File = -1;
    bool FileFailed = false;
};
