// digestor-bench: measurements that the tests never make. Subcommands register themselves
// (BenchRegistry.h); this file only dispatches.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "BenchRegistry.h"
#include "uDigestor.h"

#include <stdexcept>

namespace {

// Sorts a copy of the registered commands by name, then prints each name and usage on one line and
// its summary indented below; every field is printed with an explicit length, so none needs a
// terminating null.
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

// Each argument is looked at once, and "--types" and "--files" take the next one only when there
// is one: a trailing "--types" becomes a path, and a later "--types" or "--files" replaces an
// earlier one.
TBenchOptions ParseBenchOptions(const std::vector<std::string>& args) {
    TBenchOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--csv") {
            options.Csv = true;
        } else if (args[i] == "--types" && i + 1 < args.size()) {
            options.Types = TextToHashTypes(args[++i]);
            options.HaveTypes = true;
            // A set that holds htNone is taken as naming an unknown type.
            if (InSet(options.Types, htNone)) {
                throw std::invalid_argument("unknown hash type in '" + args[i] +
                                            "'; names: " + HashTypesToText(AllHashTypes()));
            }
        } else if (args[i] == "--files" && i + 1 < args.size()) {
            // A count that is not a number, or is too large, throws from std::stoul; main turns
            // that into exit code 1.
            options.Files = std::stoul(args[++i]);
        } else {
            options.Paths.push_back(args[i]);
        }
    }
    return options;
}

// Exit codes: 2 for a missing or unknown command, 0 for help, 1 when the command throws, otherwise
// what the command returns.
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
        // The command gets only the arguments after its own name.
        return found->Main(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "digestor-bench %s: %s\n", argv[1], error.what());
        return 1;
    }
}
