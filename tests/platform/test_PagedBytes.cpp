#include "PagedBytes.h"

#include "TestFiles.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

struct TPiece {
    TPagedBytes::TRef Ref;
    const std::uint8_t* Address;
    std::string Bytes;
};

// Fills `store` with pieces of odd sizes (one larger than a chunk among them) until it holds
// `total` bytes, each with a pattern of its own.
std::vector<TPiece> Fill(TPagedBytes& store, std::size_t total) {
    std::vector<TPiece> pieces;
    std::size_t held = 0;
    for (std::size_t i = 0; held < total; ++i) {
        const std::size_t size = i == 20000 ? TPagedBytes::FileChunkSize + 5 : 1 + (i * 37) % 221;
        std::string bytes = PatternBytes(size + i % 7).substr(i % 7);
        std::uint8_t* data = nullptr;
        const TPagedBytes::TRef ref = store.Allocate(size, data);
        std::memcpy(data, bytes.data(), size);
        pieces.push_back({ref, data, std::move(bytes)});
        held += size;
    }
    return pieces;
}

void ExpectKept(const TPagedBytes& store, const std::vector<TPiece>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TPiece& piece = pieces[i];
        ASSERT_EQ(store.At(piece.Ref), piece.Address) << i;
        ASSERT_EQ(std::memcmp(piece.Address, piece.Bytes.data(), piece.Bytes.size()), 0) << i;
    }
}

} // namespace

// Pieces keep their place and their bytes while the store grows from memory into its file, and
// after the chunks written to their end were let go of; a cleared store starts again.
TEST(PagedBytes, PiecesKeepTheirPlaceAndBytesInMemoryAndInTheFile) {
    TTempFolder folder;
    TPagedBytes store(TPagedBytes::HeapChunkSize, folder.Path);
    for (int round = 0; round < 2; ++round) {
        const std::vector<TPiece> pieces = Fill(store, 3 * TPagedBytes::FileChunkSize);
        EXPECT_GE(store.FileBytes(), 2 * TPagedBytes::FileChunkSize);
        ExpectKept(store, pieces);
        store.Clear();
        EXPECT_EQ(store.FileBytes(), 0u);
    }
    // The file had no name: nothing is left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path));
}

// Where no file can be made, every chunk stays in memory and nothing is lost.
TEST(PagedBytes, WithoutAFileEveryChunkStaysInMemory) {
    TTempFolder folder;
    TPagedBytes store(0, folder / "missing");
    const std::vector<TPiece> pieces = Fill(store, TPagedBytes::FileChunkSize + 1000);
    EXPECT_EQ(store.FileBytes(), 0u);
    ExpectKept(store, pieces);
}

// A disk that fills up: what the file cannot hold stays in memory, and nothing is lost. The file
// is kept from growing past one chunk as a full disk would keep it.
TEST(PagedBytes, ChunksTheFileCannotHoldStayInMemory) {
    TTempFolder folder;
    TPagedBytes store(0, folder.Path);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limited = before;
    limited.rlim_cur = TPagedBytes::FileChunkSize;
    setrlimit(RLIMIT_FSIZE, &limited);
    const std::vector<TPiece> pieces = Fill(store, 3 * TPagedBytes::FileChunkSize);
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(store.FileBytes(), TPagedBytes::FileChunkSize);
    ExpectKept(store, pieces);
}
