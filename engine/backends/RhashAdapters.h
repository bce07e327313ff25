#pragma once

// librhash behind the digestors. Its contexts are opaque and made by the library, so an
// adapter allocates once when it is built, never while data is fed.
#include <rhash.h>

#include <memory>
#include <mutex>

#include "uDigestor.h"

template <unsigned HashId, unsigned Bits> struct TRhashAdapter {
    static constexpr unsigned DigestBits = Bits;

    TRhashAdapter() : Context(NewContext()) {}
    void Reset() { rhash_reset(Context.get()); }
    void Update(const std::uint8_t* data, std::size_t size) {
        rhash_update(Context.get(), data, size);
    }
    void Final(std::uint8_t* digest) { rhash_final(Context.get(), digest); }
    unsigned ReportedDigestBits() const {
        return static_cast<unsigned>(rhash_get_digest_size(HashId)) * 8;
    }

private:
    struct TFree {
        void operator()(rhash_context* context) const { rhash_free(context); }
    };
    static rhash_context* NewContext() {
        static std::once_flag initialised;
        std::call_once(initialised, rhash_library_init);
        rhash_context* context = rhash_init(HashId);
        if (context == nullptr) {
            throw EDigestorError("librhash could not create a context");
        }
        return context;
    }

    std::unique_ptr<rhash_context, TFree> Context;
};

template <> struct TDigestAdapter<htCRC32, dbRhash> {
    void Reset() { Hash.Reset(); }
    void Update(const std::uint8_t* data, std::size_t size) { Hash.Update(data, size); }
    /// librhash writes the CRC most significant byte first. Finishing resets the context, so a
    /// copy of the state is not available; the value is only read at the end of a computation.
    std::uint32_t Value() {
        std::uint8_t bytes[4];
        Hash.Final(bytes);
        return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
               (std::uint32_t{bytes[2]} << 8) | bytes[3];
    }

    TRhashAdapter<RHASH_CRC32, 32> Hash;
};
template <> struct TDigestAdapter<htMD4, dbRhash> : TRhashAdapter<RHASH_MD4, 128> {};
template <> struct TDigestAdapter<htMD5, dbRhash> : TRhashAdapter<RHASH_MD5, 128> {};
template <> struct TDigestAdapter<htSHA1, dbRhash> : TRhashAdapter<RHASH_SHA1, 160> {};
template <> struct TDigestAdapter<htSHA256, dbRhash> : TRhashAdapter<RHASH_SHA256, 256> {};
template <> struct TDigestAdapter<htSHA512, dbRhash> : TRhashAdapter<RHASH_SHA512, 512> {};
template <> struct TDigestAdapter<htRIPEMD160, dbRhash> : TRhashAdapter<RHASH_RIPEMD160, 160> {};
template <> struct TDigestAdapter<htSHA224, dbRhash> : TRhashAdapter<RHASH_SHA224, 224> {};
template <> struct TDigestAdapter<htSHA384, dbRhash> : TRhashAdapter<RHASH_SHA384, 384> {};
template <> struct TDigestAdapter<htSHA3_256, dbRhash> : TRhashAdapter<RHASH_SHA3_256, 256> {};
template <> struct TDigestAdapter<htSHA3_512, dbRhash> : TRhashAdapter<RHASH_SHA3_512, 512> {};
template <> struct TDigestAdapter<htBLAKE2B, dbRhash> : TRhashAdapter<RHASH_BLAKE2B, 512> {};
template <> struct TDigestAdapter<htBLAKE2S, dbRhash> : TRhashAdapter<RHASH_BLAKE2S, 256> {};
