#include "uDigestorLanes.h"

#include "../platform/TestFiles.h"
#include "TestDigestors.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr std::uint32_t Piece = 100'000;

// Feeds `bytes` piece by piece through the lanes as the worker does: the next piece is posted
// before the current one is finished.
void FeedThroughLanes(TDigestorLanes& lanes, const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto post = [&](std::size_t at) {
        if (at < bytes.size()) {
            lanes.Post(data + at, std::uint32_t(std::min<std::size_t>(Piece, bytes.size() - at)));
        }
    };
    post(0);
    for (std::size_t at = 0; at < bytes.size(); at += Piece) {
        post(at + Piece);
        lanes.Finish();
    }
}

} // namespace

// However the types fall to the lanes, and as the set changes from one file to the next on the
// same lanes, every digest is the one a single thread computes.
TEST(DigestorLanes, EverySplitOfEverySetGivesTheDigestsOfOneThread) {
    const std::string bytes = PatternBytes(3 * Piece + 7);
    const THashTypes sets[] = {
        AllHashTypes(),
        HashTypeBit(htCRC32),
        HashTypeBit(htMD2) | HashTypeBit(htSHA1) | HashTypeBit(htED2K),
        0,
        AllHashTypes() & ~HashTypeBit(htMD2),
    };
    for (const unsigned count : {1u, 2u, 3u, 16u}) {
        TDigestorLanes lanes(count);
        TDigestorList list;
        for (const THashTypes types : sets) {
            SCOPED_TRACE(std::to_string(count) + " lanes, " + HashTypesToText(types));
            list.Start(types);
            lanes.Assign(list);
            EXPECT_EQ(lanes.Busy(), std::min<unsigned>(count, unsigned(CountHashTypes(types))));
            FeedThroughLanes(lanes, bytes);
            list.Finalize();
            THashList hashes;
            list.CollectHashes(hashes);
            const THashList expected = DigestsAtOnce(types, bytes);
            EXPECT_EQ(hashes.Types, expected.Types);
            EXPECT_TRUE(hashes == expected);
        }
    }
}

// A library that fails in one lane: its error comes out of Finish once the other lanes have
// hashed the whole buffer, the other digestors of its own lane included; after the next Assign
// the lanes hash the next file as if nothing had happened.
TEST(DigestorLanes, AnErrorInOneLaneIsRaisedOnceTheOthersAreDone) {
    const std::string bytes = PatternBytes(Piece);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    TDigestorList list;
    list.Items[htMD5] = std::make_unique<TProbeDigestor>([](int call) {
        if (call == 1) {
            throw EDigestorError("probe failed");
        }
    });
    const THashTypes others = AllHashTypes() & ~HashTypeBit(htMD5) & ~HashTypeBit(htMD2);
    const auto collect = [&list](THashTypes types) {
        list.Types = types; // the probe has no digest to finish
        list.Finalize();
        THashList hashes;
        list.CollectHashes(hashes);
        return hashes;
    };
    TDigestorLanes lanes(3);

    list.Start(others | HashTypeBit(htMD5));
    lanes.Assign(list);
    lanes.Post(data, Piece);
    EXPECT_THROW(lanes.Finish(), EDigestorError);
    EXPECT_TRUE(collect(others) == DigestsAtOnce(others, bytes));

    list.Start(others | HashTypeBit(htMD5));
    lanes.Assign(list);
    FeedThroughLanes(lanes, bytes + bytes);
    EXPECT_TRUE(collect(others) == DigestsAtOnce(others, bytes + bytes));
}
