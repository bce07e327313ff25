/*
 * Adapts OpenSSL's libcrypto digests to the adapter shape the digestors use: a DigestBits constant
 * plus Reset, Update, Final and ReportedDigestBits. One template binds a low-level context record
 * and its three functions; the other fetches an EVP algorithm by name and keeps one fetched digest
 * and one context. Each TDigestAdapter specialisation picks one of them. Both constructors leave
 * the context initialised, so data can be fed without a first Reset, and Final writes Bits / 8
 * bytes into the caller's buffer.
 */
#pragma once

// OpenSSL's libcrypto behind the digestors, through its low-level digest functions where it has
// them: plain context records that never allocate, and no provider look-up, which OpenSSL 3 would
// need for MD4 (only in its legacy provider). OpenSSL 3 marks these functions deprecated without
// replacing them for this use. SHA-3 and BLAKE2 exist only behind its EVP interface.
#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/evp.h>
#include <openssl/md4.h>
#include <openssl/md5.h>
#include <openssl/ripemd.h>
#include <openssl/sha.h>

#include <memory>

#include "uDigestor.h"

// The function pointers are bound at compile time; Final takes the output buffer first because
// OpenSSL's low-level final functions take the digest before the context.
template <class TContext, int (*InitFn)(TContext*), int (*UpdateFn)(TContext*, const void*, size_t),
          int (*FinalFn)(unsigned char*, TContext*), unsigned Bits>
struct TOpenSSLHashAdapter {
    static constexpr unsigned DigestBits = Bits;

    TOpenSSLHashAdapter() { Reset(); }
    void Reset() { InitFn(&Context); }
    void Update(const std::uint8_t* data, std::size_t size) { UpdateFn(&Context, data, size); }
    void Final(std::uint8_t* digest) { FinalFn(digest, &Context); }
    // A low-level context cannot report its length, so this returns the template's own size, which
    // the specialisations derive from OpenSSL's length constants.
    unsigned ReportedDigestBits() const { return Bits; }

    TContext Context{};
};

template <>
struct TDigestAdapter<htMD4, dbOpenSSL>
    : TOpenSSLHashAdapter<MD4_CTX, MD4_Init, MD4_Update, MD4_Final, MD4_DIGEST_LENGTH * 8> {};
template <>
struct TDigestAdapter<htMD5, dbOpenSSL>
    : TOpenSSLHashAdapter<MD5_CTX, MD5_Init, MD5_Update, MD5_Final, MD5_DIGEST_LENGTH * 8> {};
template <>
struct TDigestAdapter<htSHA1, dbOpenSSL>
    : TOpenSSLHashAdapter<SHA_CTX, SHA1_Init, SHA1_Update, SHA1_Final, SHA_DIGEST_LENGTH * 8> {};
template <>
struct TDigestAdapter<htSHA256, dbOpenSSL>
    : TOpenSSLHashAdapter<SHA256_CTX, SHA256_Init, SHA256_Update, SHA256_Final,
                          SHA256_DIGEST_LENGTH * 8> {};
template <>
struct TDigestAdapter<htSHA512, dbOpenSSL>
    : TOpenSSLHashAdapter<SHA512_CTX, SHA512_Init, SHA512_Update, SHA512_Final,
                          SHA512_DIGEST_LENGTH * 8> {};
template <>
struct TDigestAdapter<htRIPEMD160, dbOpenSSL>
    : TOpenSSLHashAdapter<RIPEMD160_CTX, RIPEMD160_Init, RIPEMD160_Update, RIPEMD160_Final,
                          RIPEMD160_DIGEST_LENGTH * 8> {};
// SHA-224 reuses SHA256_CTX and SHA-384 reuses SHA512_CTX; only their own init, update and final
// functions tell the truncated variants apart.
template <>
struct TDigestAdapter<htSHA224, dbOpenSSL>
    : TOpenSSLHashAdapter<SHA256_CTX, SHA224_Init, SHA224_Update, SHA224_Final,
                          SHA224_DIGEST_LENGTH * 8> {};
template <>
struct TDigestAdapter<htSHA384, dbOpenSSL>
    : TOpenSSLHashAdapter<SHA512_CTX, SHA384_Init, SHA384_Update, SHA384_Final,
                          SHA384_DIGEST_LENGTH * 8> {};

/// An algorithm of OpenSSL's EVP interface, fetched once by name; the context is made once, so
/// that feeding data never allocates.
template <unsigned Bits> struct TOpenSSLEvpAdapter {
    static constexpr unsigned DigestBits = Bits;

    // A null library context fetches from OpenSSL's default one. If either the fetch or the
    // allocation fails, the constructor throws and the unique_ptr members free whichever one was
    // made.
    explicit TOpenSSLEvpAdapter(const char* name)
        : Digest(EVP_MD_fetch(nullptr, name, nullptr)), Context(EVP_MD_CTX_new()) {
        if (!Digest || !Context) {
            throw EDigestorError(std::string("OpenSSL does not offer ") + name);
        }
        Reset();
    }
    // Re-initialising with the already fetched digest reuses the context's memory, so a reset does
    // not fetch again.
    void Reset() { EVP_DigestInit_ex(Context.get(), Digest.get(), nullptr); }
    void Update(const std::uint8_t* data, std::size_t size) {
        EVP_DigestUpdate(Context.get(), data, size);
    }
    // The length output is not asked for, so the caller's buffer must hold Bits / 8 bytes.
    void Final(std::uint8_t* digest) { EVP_DigestFinal_ex(Context.get(), digest, nullptr); }
    unsigned ReportedDigestBits() const {
        // This is the library's own length, which the digestor compares against its buffer before
        // calling Final.
        return static_cast<unsigned>(EVP_MD_get_size(Digest.get())) * 8;
    }

private:
    // A single deleter type serves both pointers through overloads chosen by pointer type.
    struct TFree {
        void operator()(EVP_MD* digest) const { EVP_MD_free(digest); }
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD, TFree> Digest;
    std::unique_ptr<EVP_MD_CTX, TFree> Context;
};

// Each EVP specialisation only names the algorithm for EVP_MD_fetch and fixes the bit count.
template <> struct TDigestAdapter<htSHA3_256, dbOpenSSL> : TOpenSSLEvpAdapter<256> {
    TDigestAdapter() : TOpenSSLEvpAdapter("SHA3-256") {}
};
template <> struct TDigestAdapter<htSHA3_512, dbOpenSSL> : TOpenSSLEvpAdapter<512> {
    TDigestAdapter() : TOpenSSLEvpAdapter("SHA3-512") {}
};
template <> struct TDigestAdapter<htBLAKE2B, dbOpenSSL> : TOpenSSLEvpAdapter<512> {
    TDigestAdapter() : TOpenSSLEvpAdapter("BLAKE2B-512") {}
};
template <> struct TDigestAdapter<htBLAKE2S, dbOpenSSL> : TOpenSSLEvpAdapter<256> {
    TDigestAdapter() : TOpenSSLEvpAdapter("BLAKE2S-256") {}
};
