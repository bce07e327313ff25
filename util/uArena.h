#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

/// Bytes kept in chunks that never move: a piece keeps its place until Clear, so references to
/// it stay valid while more is appended, and growing never copies what is there. Records of a
/// million files keep their texts here at the cost of the bytes themselves, where a string each
/// would cost its header and an allocation.
///
/// Chunks are of one size, below the size at which the C library maps memory of its own, so
/// that memory given back by one arena (or by the file queue, which uses the same size) serves
/// the next chunk of another instead of staying with the process unused.
class TByteArena {
public:
    /// Names a piece: its chunk in the high half, its offset in the low half.
    using TRef = std::uint64_t;
    static constexpr std::size_t ChunkSize = 64 * 1024;

    TByteArena() = default;
    TByteArena(TByteArena&&) noexcept = default;
    TByteArena& operator=(TByteArena&&) noexcept = default;
    TByteArena(const TByteArena&) = delete;
    TByteArena& operator=(const TByteArena&) = delete;

    /// Room for `size` bytes in one piece, uninitialised; `data` points at it.
    TRef Allocate(std::size_t size, std::uint8_t*& data);
    TRef Append(const void* bytes, std::size_t size);
    const std::uint8_t* At(TRef ref) const {
        return Chunks[static_cast<std::size_t>(ref >> 32)].get() + (ref & 0xFFFFFFFFu);
    }
    std::uint8_t* At(TRef ref) {
        return Chunks[static_cast<std::size_t>(ref >> 32)].get() + (ref & 0xFFFFFFFFu);
    }

    /// A text with its length in front (1 byte below 128, else 4 bytes).
    TRef AppendText(std::string_view text);
    std::string_view Text(TRef ref) const;

    /// Gives every chunk back.
    void Clear();
    /// Bytes of memory the chunks take.
    std::size_t Capacity() const { return Reserved; }

private:
    std::vector<std::unique_ptr<std::uint8_t[]>> Chunks;
    std::size_t Used = 0;     ///< bytes used of the last chunk
    std::size_t LastSize = 0; ///< size of the last chunk
    std::size_t Reserved = 0;
};

/// A text's length as a TByteArena writes it in front of the text: the number of bytes that
/// `length` takes, and writing them.
std::size_t TextLengthBytes(std::size_t length);
std::uint8_t* WriteTextLength(std::uint8_t* to, std::size_t length);
/// Reads a length written by WriteTextLength and moves `from` past it.
std::size_t ReadTextLength(const std::uint8_t*& from);
