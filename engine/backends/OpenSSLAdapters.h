#pragma once

// OpenSSL's libcrypto behind the digestors, through its low-level digest functions: plain
// context records that never allocate, and no provider look-up, which OpenSSL 3 would need for
// MD4 (only in its legacy provider). OpenSSL 3 marks these functions deprecated without
// replacing them for this use.
#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/md4.h>
#include <openssl/md5.h>
#include <openssl/ripemd.h>
#include <openssl/sha.h>

#include "uDigestor.h"

template <class TContext, int (*InitFn)(TContext*), int (*UpdateFn)(TContext*, const void*, size_t),
          int (*FinalFn)(unsigned char*, TContext*), unsigned Bits>
struct TOpenSSLHashAdapter {
    static constexpr unsigned DigestBits = Bits;

    TOpenSSLHashAdapter() { Reset(); }
    void Reset() { InitFn(&Context); }
    void Update(const std::uint8_t* data, std::size_t size) { UpdateFn(&Context, data, size); }
    void Final(std::uint8_t* digest) { FinalFn(digest, &Context); }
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
