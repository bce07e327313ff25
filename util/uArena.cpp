/*
 * Stores byte pieces and length-prefixed texts in chunks that are never moved, and hands back
 * 64-bit references to them. Allocate is the only place the arena grows. When the last chunk has
 * too little room, it starts a new one of ChunkSize, or of the piece's own size if that is larger,
 * and the rest of the old chunk stays unused. Append and AppendText copy into the room Allocate
 * returns, and Text reads a length back through At. After Clear, earlier references name no chunk.
 */
#include "uArena.h"

#include <cstring>
#include <stdexcept>

std::size_t TextLengthBytes(std::size_t length) {
    // Lengths 0 to 127 take one byte, and every larger length takes four.
    return length < 0x80 ? 1 : 4;
}

std::uint8_t* WriteTextLength(std::uint8_t* to, std::size_t length) {
    if (length < 0x80) {
        *to++ = static_cast<std::uint8_t>(length);
        return to;
    }
    // Big-endian with the top bit set, so that the first byte tells the two forms apart.
    const auto value = static_cast<std::uint32_t>(length) | 0x80000000u;
    *to++ = static_cast<std::uint8_t>(value >> 24);
    *to++ = static_cast<std::uint8_t>(value >> 16);
    *to++ = static_cast<std::uint8_t>(value >> 8);
    *to++ = static_cast<std::uint8_t>(value);
    // For example, length 300 (0x12C) is written as 80 00 01 2C.
    return to;
}

std::size_t ReadTextLength(const std::uint8_t*& from) {
    if (from[0] < 0x80) {
        return *from++;
    }
    const std::uint32_t value = (std::uint32_t{from[0]} << 24) | (std::uint32_t{from[1]} << 16) |
                                (std::uint32_t{from[2]} << 8) | std::uint32_t{from[3]};
    from += 4;
    // Clearing the top bit undoes the marker set by WriteTextLength.
    return value & 0x7FFFFFFFu;
}

TByteArena::TRef TByteArena::Allocate(std::size_t size, std::uint8_t*& data) {
    if (Chunks.empty() || LastSize - Used < size) {
        // A piece larger than a chunk gets one of its own size.
        const std::size_t chunk = size > ChunkSize ? size : ChunkSize;
        // Both the offset and the chunk index must fit the 32 bits a TRef gives them.
        if (chunk > 0xFFFFFFFFu || Chunks.size() >= 0xFFFFFFFFu) {
            throw std::length_error("byte arena full");
        }
        Chunks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(chunk));
        Reserved += chunk;
        LastSize = chunk;
        Used = 0;
    }
    // Example: with two chunks and Used 100, the reference is (1 << 32) | 100.
    const TRef ref = (TRef{Chunks.size() - 1} << 32) | Used;
    data = Chunks.back().get() + Used;
    Used += size;
    return ref;
}

TByteArena::TRef TByteArena::Append(const void* bytes, std::size_t size) {
    std::uint8_t* data = nullptr;
    const TRef ref = Allocate(size, data);
    if (size > 0) {
        std::memcpy(data, bytes, size);
    }
    return ref;
}

TByteArena::TRef TByteArena::AppendText(std::string_view text) {
    // Lengths of 2^31 or more would reach the marker bit.
    if (text.size() > 0x7FFFFFFFu) {
        throw std::length_error("text too long for a byte arena");
    }
    std::uint8_t* data = nullptr;
    const TRef ref = Allocate(TextLengthBytes(text.size()) + text.size(), data);
    data = WriteTextLength(data, text.size());
    if (!text.empty()) {
        std::memcpy(data, text.data(), text.size());
    }
    return ref;
}

std::string_view TByteArena::Text(TRef ref) const {
    const std::uint8_t* data = At(ref);
    const std::size_t length = ReadTextLength(data);
    return {reinterpret_cast<const char*>(data), length};
}

void TByteArena::Clear() {
    // Swapping with an empty vector releases the vector's own storage too, which clear would keep.
    std::vector<std::unique_ptr<std::uint8_t[]>>().swap(Chunks);
    Used = 0;
    LastSize = 0;
    Reserved = 0;
}
