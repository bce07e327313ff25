// The libFuzzer entry of a program built with one target. A finding leaves as an exception,
// which ends the process: libFuzzer then keeps the input as a crash.

#include "FuzzTargets.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (FuzzTargets().size() != 1) {
        std::fprintf(stderr, "a fuzz program must hold exactly one target\n");
        std::abort();
    }
    FuzzTargets().front().Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
