// Update runs once per read buffer for every active type, so it must not allocate. This program's
// operator new counts the allocations of the calling thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "uDigestor.h"

namespace {
thread_local std::size_t AllocationCount = 0;
} // namespace

void* operator new(std::size_t size) {
    ++AllocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(Allocations, UpdateAllocatesNothing) {
    std::vector<std::uint8_t> buffer(262'144, 0x5A);
    {
        // The counter sees this program's allocations, or the checks below would prove nothing.
        const std::size_t before = AllocationCount;
        auto probe = std::make_unique<int>(1);
        ASSERT_GT(AllocationCount, before);
    }

    TDigestorList list;
    list.Start(AllHashTypes());
    std::size_t before = AllocationCount;
    for (std::uint32_t i = 0; i < 4; ++i) {
        list.Update(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        list.Update(buffer.data(), 1 + i * 997);
    }
    EXPECT_EQ(AllocationCount - before, 0u) << "all types";

    // ED2K finishes blocks while data is fed: more than two blocks' worth.
    list.Start(HashTypeBit(htED2K));
    before = AllocationCount;
    for (std::uint32_t i = 0; i < 80; ++i) {
        list.Update(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        list.Update(buffer.data(), 1 + i * 997);
    }
    EXPECT_EQ(AllocationCount - before, 0u) << "ED2K";
}
