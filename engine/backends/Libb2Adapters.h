#pragma once

// libb2, the BLAKE2 designers' library, a candidate of the benchmark. Its states are plain
// records, so feeding data never allocates.
#include <blake2.h>

#include "uDigestor.h"

template <class TState, int (*InitFn)(TState*, size_t),
          int (*UpdateFn)(TState*, const std::uint8_t*, size_t),
          int (*FinalFn)(TState*, std::uint8_t*, size_t), unsigned Bits>
struct TLibb2Adapter {
    static constexpr unsigned DigestBits = Bits;

    TLibb2Adapter() { Reset(); }
    void Reset() { InitFn(&State, Bits / 8); }
    void Update(const std::uint8_t* data, std::size_t size) { UpdateFn(&State, data, size); }
    void Final(std::uint8_t* digest) { FinalFn(&State, digest, Bits / 8); }
    unsigned ReportedDigestBits() const { return Bits; }

    TState State{};
};

template <>
struct TDigestAdapter<htBLAKE2B, dbLibb2>
    : TLibb2Adapter<blake2b_state, blake2b_init, blake2b_update, blake2b_final, 512> {};
template <>
struct TDigestAdapter<htBLAKE2S, dbLibb2>
    : TLibb2Adapter<blake2s_state, blake2s_init, blake2s_update, blake2s_final, 256> {};
