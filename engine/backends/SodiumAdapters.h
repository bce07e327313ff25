#pragma once

// libsodium's BLAKE2b (its generic hash), a candidate of the benchmark. Its state is a plain
// record, so feeding data never allocates.
#include <sodium.h>

#include <mutex>

#include "uDigestor.h"

template <> struct TDigestAdapter<htBLAKE2B, dbSodium> {
    static constexpr unsigned DigestBits = 512;

    TDigestAdapter() {
        static std::once_flag initialised;
        // Picks the code for the processor; the hash works without it, only slower.
        std::call_once(initialised, [] {
            if (sodium_init() < 0) {
                throw EDigestorError("libsodium could not be initialised");
            }
        });
        Reset();
    }
    void Reset() { crypto_generichash_init(&State, nullptr, 0, DigestBits / 8); }
    void Update(const std::uint8_t* data, std::size_t size) {
        crypto_generichash_update(&State, data, size);
    }
    void Final(std::uint8_t* digest) { crypto_generichash_final(&State, digest, DigestBits / 8); }
    unsigned ReportedDigestBits() const { return DigestBits; }

    crypto_generichash_state State{};
};
