/*
 * Binds hash types to Crypto++ classes for the Crypto++ backend. Most TDigestAdapter
 * specializations inherit TCryptoppHashAdapter, which forwards Reset, Update and Final to a
 * Crypto++ hash object. CRC32 instead exposes Value, assembled from the CRC object's register
 * bytes. Reset restarts the Crypto++ object, so one adapter can hash message after message.
 */
#pragma once

// Crypto++ behind the digestors. MD2, MD4 and MD5 live in Crypto++'s namespace of weak
// algorithms, which it hides unless asked for.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/blake2.h>
#include <crypto++/crc.h>
#include <crypto++/md2.h>
#include <crypto++/md4.h>
#include <crypto++/md5.h>
#include <crypto++/ripemd.h>
#include <crypto++/sha.h>
#include <crypto++/sha3.h>

#include "uDigestor.h"

/// Any Crypto++ hash class: an iterated hash with fixed buffers, so Update never allocates.
template <class THash> struct TCryptoppHashAdapter {
    // This is fixed at compile time; SHA256, for example, has 32 bytes and gives 256.
    static constexpr unsigned DigestBits = THash::DIGESTSIZE * 8;

    void Reset() { Hash.Restart(); }
    void Update(const std::uint8_t* data, std::size_t size) { Hash.Update(data, size); }
    void Final(std::uint8_t* digest) { Hash.Final(digest); }
    // This is read from the instance at run time, not from the class constant.
    unsigned ReportedDigestBits() const { return Hash.DigestSize() * 8; }

    THash Hash;
};

template <> struct TDigestAdapter<htCRC32, dbCryptopp> {
    void Reset() { Crc.Restart(); }
    void Update(const std::uint8_t* data, std::size_t size) { Crc.Update(data, size); }
    /// Crypto++ keeps the register inverted and in memory order; its bytes give the value.
    std::uint32_t Value() const {
        std::uint32_t value = 0;
        // Byte 3 is shifted in first, so byte 0 ends up lowest. Register bytes 12 34 56 78 (i =
        // 0..3), for example, give 0x78563412 before the inversion.
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | Crc.GetCrcByte(static_cast<std::size_t>(i));
        }
        // The inversion applies CRC-32's final XOR. Value only reads the register and does not
        // restart it.
        return ~value;
    }

    CryptoPP::CRC32 Crc;
};

// Each of these specializations differs only in the Crypto++ class it wraps.
template <> struct TDigestAdapter<htMD2, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::Weak::MD2> {};
template <> struct TDigestAdapter<htMD4, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::Weak::MD4> {};
template <> struct TDigestAdapter<htMD5, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::Weak::MD5> {};
template <> struct TDigestAdapter<htSHA1, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::SHA1> {};
template <> struct TDigestAdapter<htSHA256, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::SHA256> {};
template <> struct TDigestAdapter<htSHA512, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::SHA512> {};
template <>
struct TDigestAdapter<htRIPEMD128, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::RIPEMD128> {};
template <>
struct TDigestAdapter<htRIPEMD160, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::RIPEMD160> {};
template <> struct TDigestAdapter<htSHA224, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::SHA224> {};
template <> struct TDigestAdapter<htSHA384, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::SHA384> {};
template <>
struct TDigestAdapter<htSHA3_256, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::SHA3_256> {};
template <>
struct TDigestAdapter<htSHA3_512, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::SHA3_512> {};
template <>
struct TDigestAdapter<htBLAKE2B, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::BLAKE2b> {};
template <>
struct TDigestAdapter<htBLAKE2S, dbCryptopp> : TCryptoppHashAdapter<CryptoPP::BLAKE2s> {};
