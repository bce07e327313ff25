// digestor-bench: measurements that the tests never make. Subcommands register themselves
// (BenchRegistry.h); this file only dispatches.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "BenchRegistry.h"

namespace {

void PrintUsage(std::FILE* out) {
    std::vector<TBenchCommand> commands = BenchCommands();
    std::sort(commands.begin(), commands.end(),
              [](const TBenchCommand& a, const TBenchCommand& b) { return a.Name < b.Name; });
    std::fprintf(out, "usage: digestor-bench <command> [arguments]\n\ncommands:\n");
    for (const TBenchCommand& command : commands) {
        std::fprintf(out, "  %.*s %.*s\n      %.*s\n", int(command.Name.size()),
                     command.Name.data(), int(command.Usage.size()), command.Usage.data(),
                     int(command.Summary.size()), command.Summary.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    const auto& commands = BenchCommands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [name](const TBenchCommand& c) { return c.Name == name; });
    if (found == commands.end()) {
        std::fprintf(stderr, "digestor-bench: unknown command '%s'\n\n", argv[1]);
        PrintUsage(stderr);
        return 2;
    }
    try {
        return found->Main(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "digestor-bench %s: %s\n", argv[1], error.what());
        return 1;
    }
}
