#pragma once

// Intel ISA-L's CRC-32, folded with carry-less multiplication. crc32_gzip_refl is the reflected
// ISO-HDLC CRC with zlib's conventions: 0 starts it and each result continues it.
#include <isa-l/crc.h>

#include "uDigestor.h"

template <> struct TDigestAdapter<htCRC32, dbIsal> {
    void Reset() { Crc = 0; }
    void Update(const std::uint8_t* data, std::size_t size) {
        Crc = crc32_gzip_refl(Crc, data, size);
    }
    std::uint32_t Value() const { return Crc; }

    std::uint32_t Crc = 0;
};
