#include "PagedBytes.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

std::string DefaultFolder() {
    const char* temporary = std::getenv("TMPDIR");
    if (temporary != nullptr && *temporary != '\0')
        return temporary;
    return "/var/tmp";
}

/// An unnamed file in `folder` that only this process can reach, or -1.
int MakeUnnamedFile(const std::string& folder) {
    int file = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (file >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return file;
    // A file system without unnamed files: a named one, its name removed at once.
    std::string name = folder + "/.digestor-XXXXXX";
    file = mkostemp(name.data(), O_CLOEXEC);
    if (file >= 0)
        unlink(name.c_str());
    return file;
}

// The pages of a shared file mapping keep what was written in the file's cache, from where the
// kernel writes them out; a later read maps them again.
void LetGoOfPages(std::uint8_t* data, std::size_t size) {
    madvise(data, size, MADV_DONTNEED);
}

} // namespace

TPagedBytes::TPagedBytes(std::size_t heapBytes, std::string folder)
    : HeapBytes(heapBytes), Folder(folder.empty() ? DefaultFolder() : std::move(folder)) {}

TPagedBytes::~TPagedBytes() {
    Clear();
}

TPagedBytes::TRef TPagedBytes::Allocate(std::size_t size, std::uint8_t*& data) {
    if (Chunks.empty() || Chunks.back().Size - Used < size) {
        if (Chunks.size() >= 0xFFFFFFFFu || size > 0xFFFFFFFFu)
            throw std::length_error("paged bytes full");
        const bool inHeap = InHeap < HeapBytes || FileFailed;
        const std::size_t chunk = inHeap ? HeapChunkSize : FileChunkSize;
        AddChunk(size > chunk ? size : chunk);
    }
    const TRef ref = (TRef{Chunks.size() - 1} << 32) | Used;
    data = Chunks.back().Data + Used;
    Used += size;
    return ref;
}

void TPagedBytes::AddChunk(std::size_t size) {
    // Room first, so that the chunk made below cannot be lost to a failing push_back.
    if (Chunks.size() == Chunks.capacity())
        Chunks.reserve(2 * Chunks.size() + 16);
    TChunk chunk;
    chunk.Size = size;
    if (InHeap >= HeapBytes && !FileFailed && size == FileChunkSize) {
        chunk.Data = MapChunk(size);
        chunk.Mapped = chunk.Data != nullptr;
    }
    if (chunk.Data == nullptr) {
        chunk.Data = new std::uint8_t[size];
        InHeap += size;
    }
    // The chunk before is written to its end: only what is read again comes back in.
    if (!Chunks.empty())
        LetGo(Chunks.back());
    Chunks.push_back(chunk);
    Used = 0;
}

std::uint8_t* TPagedBytes::MapChunk(std::size_t size) {
    if (File < 0) {
        File = MakeUnnamedFile(Folder);
        if (File < 0) {
            FileFailed = true;
            return nullptr;
        }
    }
    // Reserved now, so that writing to the mapped pages cannot meet a full disk (a fault that
    // would end the process).
    if (posix_fallocate(File, static_cast<off_t>(FileSize), static_cast<off_t>(size)) != 0)
        return nullptr;
    void* data =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, File, static_cast<off_t>(FileSize));
    if (data == MAP_FAILED)
        return nullptr;
    FileSize += size;
    return static_cast<std::uint8_t*>(data);
}

void TPagedBytes::LetGo(const TChunk& chunk) {
    if (chunk.Mapped)
        LetGoOfPages(chunk.Data, chunk.Size);
}

void TPagedBytes::LetGoOfFilePages() const {
    for (const TChunk& chunk : Chunks)
        LetGo(chunk);
}

TPagedBytes::TFilePages TPagedBytes::FilePages() const {
    TFilePages pages;
    for (const TChunk& chunk : Chunks) {
        if (chunk.Mapped)
            pages.Chunks.emplace_back(chunk.Data, chunk.Size);
    }
    return pages;
}

void TPagedBytes::TFilePages::LetGo() const {
    for (const auto& [data, size] : Chunks)
        LetGoOfPages(data, size);
}

void TPagedBytes::Free(const TChunk& chunk) {
    if (chunk.Mapped) {
        munmap(chunk.Data, chunk.Size);
    } else {
        delete[] chunk.Data;
    }
}

void TPagedBytes::Clear() {
    for (const TChunk& chunk : Chunks)
        Free(chunk);
    std::vector<TChunk>().swap(Chunks);
    Used = 0;
    InHeap = 0;
    FileSize = 0;
    FileFailed = false;
    if (File >= 0) {
        close(File);
        File = -1;
    }
}
