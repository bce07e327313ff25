// Host tool of the build: writes the program's version resource.
// Usage: MakeVersionResource <output> <major> <minor> <release> <build> <product> <file name>

#include "VersionResourceWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// Exits with 2 for wrong usage or a bad number, 1 for a failed write, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr,
                     "usage: %s <output> <major> <minor> <release> <build> <product> "
                     "<file name>\n",
                     argv[0]);
        return 2;
    }
    std::array<std::uint16_t, 4> version{};
    for (int index = 0; index < 4; ++index) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(argv[2 + index], &end, 10);
        // An empty argument is rejected separately, because strtoul would return 0 for it with
        // nothing left over. Any trailing characters, or a value above 65535, are rejected too.
        if (*argv[2 + index] == '\0' || *end != '\0' || number > 0xFFFF) {
            std::fprintf(stderr, "%s: bad version number '%s'\n", argv[0], argv[2 + index]);
            return 2;
        }
        version[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(number);
    }
    const std::string resource = versiongen::MakeVersionResource(version, argv[6], argv[7]);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(resource.data(), static_cast<std::streamsize>(resource.size()));
    // Closing flushes the file, so a failed open, write or flush all show up in the stream state
    // checked next.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
