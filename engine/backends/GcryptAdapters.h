#pragma once

// libgcrypt behind the digestors. Its hash handles are made by the library, so an adapter opens
// one when it is built and only resets it afterwards; writing and finishing never allocate.
#include <gcrypt.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "uDigestor.h"

template <int Algorithm, unsigned Bits> struct TGcryptAdapter {
    static constexpr unsigned DigestBits = Bits;

    TGcryptAdapter() : Handle(Open()) {}
    void Reset() { gcry_md_reset(Handle.get()); }
    void Update(const std::uint8_t* data, std::size_t size) {
        gcry_md_write(Handle.get(), data, size);
    }
    void Final(std::uint8_t* digest) {
        gcry_md_final(Handle.get());
        const unsigned char* result = gcry_md_read(Handle.get(), Algorithm);
        std::copy(result, result + Bits / 8, digest);
    }
    unsigned ReportedDigestBits() const { return gcry_md_get_algo_dlen(Algorithm) * 8; }

private:
    struct TClose {
        void operator()(gcry_md_hd_t handle) const { gcry_md_close(handle); }
    };
    static gcry_md_hd_t Open() {
        static std::once_flag initialised;
        std::call_once(initialised, [] {
            // A library must not finish the initialisation that the program or another library
            // may do its own way; hashing needs neither secure memory nor more than this.
            gcry_check_version(nullptr);
            if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
                gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
                gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
            }
        });
        gcry_md_hd_t handle = nullptr;
        if (gcry_md_open(&handle, Algorithm, 0) != 0 || handle == nullptr) {
            throw EDigestorError("libgcrypt could not create a context");
        }
        return handle;
    }

    std::unique_ptr<gcry_md_handle, TClose> Handle;
};

template <> struct TDigestAdapter<htSHA224, dbGcrypt> : TGcryptAdapter<GCRY_MD_SHA224, 224> {};
template <> struct TDigestAdapter<htSHA384, dbGcrypt> : TGcryptAdapter<GCRY_MD_SHA384, 384> {};
template <> struct TDigestAdapter<htSHA3_256, dbGcrypt> : TGcryptAdapter<GCRY_MD_SHA3_256, 256> {};
template <> struct TDigestAdapter<htSHA3_512, dbGcrypt> : TGcryptAdapter<GCRY_MD_SHA3_512, 512> {};
template <>
struct TDigestAdapter<htBLAKE2B, dbGcrypt> : TGcryptAdapter<GCRY_MD_BLAKE2B_512, 512> {};
template <>
struct TDigestAdapter<htBLAKE2S, dbGcrypt> : TGcryptAdapter<GCRY_MD_BLAKE2S_256, 256> {};
