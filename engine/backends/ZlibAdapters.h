#pragma once

// zlib's crc32, the reference definition of the CRC-32 the program prints.
#include <zlib.h>

#include "uDigestor.h"

template <> struct TDigestAdapter<htCRC32, dbZlib> {
    void Reset() { Crc = 0; }
    void Update(const std::uint8_t* data, std::size_t size) {
        Crc = static_cast<std::uint32_t>(crc32_z(Crc, data, size));
    }
    std::uint32_t Value() const { return Crc; }

    std::uint32_t Crc = 0;
};
