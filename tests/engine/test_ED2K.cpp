// ED2K at the block edges. The expected digests were computed apart from this code: MD4 of each
// 9,728,000-byte block with OpenSSL, then MD4 of the concatenated block digests when there is more
// than one block.
#include <gtest/gtest.h>

#include "uDigestor.h"

namespace {

/// The test data: byte i is i modulo 251, so that no block repeats another.
const std::vector<std::uint8_t>& PatternBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(2 * ED2KBlockSize + 1000);
        for (std::size_t i = 0; i < b.size(); ++i) {
            b[i] = static_cast<std::uint8_t>(i % 251);
        }
        return b;
    }();
    return bytes;
}

std::string Ed2kOf(std::size_t length, std::uint32_t piece) {
    TDigestorED2K digestor;
    digestor.Reset();
    const std::uint8_t* data = PatternBytes().data();
    for (std::size_t position = 0; position < length; position += piece) {
        digestor.Update(data + position, static_cast<std::uint32_t>(
                                             std::min<std::size_t>(piece, length - position)));
    }
    digestor.Finalize();
    return digestor.GetDigestText();
}

std::string Md4Of(std::size_t length) {
    TDigestorMD4 md4;
    md4.Reset();
    md4.Update(PatternBytes().data(), static_cast<std::uint32_t>(length));
    md4.Finalize();
    return md4.GetDigestText();
}

struct TBlockEdge {
    std::size_t Length;
    std::string_view Expected;
};

const TBlockEdge kBlockEdges[] = {
    {0, "31d6cfe0d16ae931b73c59d7e0c089c0"},          // MD4 of no data
    {1, "47c61a0fa8738ba77308a8a600f88e4b"},          // one partial block: its MD4
    {9'727'999, "8bc46f92ea3ad078998cc7baf97c31c3"},  // one partial block: its MD4
    {9'728'000, "91c008dff530be53d16bdf71ee9ba342"},  // one full block: its MD4, no empty block
    {9'728'001, "07149b89efa248c03d7e2c5e734d2d88"},  // MD4 of two block digests
    {19'456'000, "90955b3afd7d14b68b672c584f88dd93"}, // two full blocks and no third, empty one
};

class ED2KBlockEdges : public ::testing::TestWithParam<TBlockEdge> {};

} // namespace

TEST_P(ED2KBlockEdges, FedWholeAndInWorkerBuffers) {
    const TBlockEdge& edge = GetParam();
    EXPECT_EQ(Ed2kOf(edge.Length, ED2KBlockSize * 3), edge.Expected) << "whole";
    // The 38th buffer of 262,144 bytes straddles the first block boundary.
    EXPECT_EQ(Ed2kOf(edge.Length, 262'144), edge.Expected) << "262,144-byte pieces";
    EXPECT_EQ(Ed2kOf(edge.Length, 1'000'003), edge.Expected) << "odd pieces";
}

INSTANTIATE_TEST_SUITE_P(Lengths, ED2KBlockEdges, ::testing::ValuesIn(kBlockEdges),
                         [](const auto& row) { return std::to_string(row.param.Length); });

TEST(ED2K, UpToOneFullBlockEqualsMD4) {
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{9'728'000}}) {
        EXPECT_EQ(Ed2kOf(length, 65'536), Md4Of(length)) << length;
    }
    EXPECT_NE(Ed2kOf(9'728'001, 65'536), Md4Of(9'728'001));
}

TEST(ED2K, BoundaryInsideOnePiece) {
    // Pieces that end one byte before, at, and one byte after the boundary give the same digest.
    const std::uint8_t* data = PatternBytes().data();
    const std::size_t length = 9'728'001 + 500;
    const std::string expected = Ed2kOf(length, ED2KBlockSize * 3);
    for (std::size_t split : {9'727'999u, 9'728'000u, 9'728'001u, 100u}) {
        TDigestorED2K digestor;
        digestor.Reset();
        digestor.Update(data, static_cast<std::uint32_t>(split));
        digestor.Update(data + split, static_cast<std::uint32_t>(length - split));
        digestor.Finalize();
        EXPECT_EQ(digestor.GetDigestText(), expected) << split;
    }
}

TEST(ED2K, ResetAfterFinishedOrAbandonedWork) {
    const std::uint8_t* data = PatternBytes().data();
    TDigestorED2K digestor;
    digestor.Reset();
    digestor.Update(data, 9'728'001);
    digestor.Finalize();
    digestor.Reset();
    digestor.UpdateText("abc");
    digestor.Finalize();
    EXPECT_EQ(digestor.GetDigestText(), "a448017aaf21d8525fc10ae87aa6729d");

    digestor.Reset();
    digestor.Update(data, 12'000'000); // abandoned in its second block
    digestor.Reset();
    digestor.Finalize();
    EXPECT_EQ(digestor.GetDigestText(), "31d6cfe0d16ae931b73c59d7e0c089c0");
}

TEST(ED2K, FinalizeTwiceKeepsTheDigest) {
    TDigestorED2K digestor;
    digestor.Reset();
    digestor.Update(PatternBytes().data(), 19'456'000);
    digestor.Finalize();
    digestor.Finalize();
    EXPECT_EQ(digestor.GetDigestText(), "90955b3afd7d14b68b672c584f88dd93");
}
