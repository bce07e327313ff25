#pragma once

// Subcommands of digestor-bench. Each subcommand lives in its own bench/Bench*.cpp and registers
// itself with a TBenchRegistrar at namespace scope, so that adding one touches no other file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Runs a subcommand with the arguments after its name; returns the process exit code.
using TBenchMain = int (*)(const std::vector<std::string>& args);

struct TBenchCommand {
    std::string_view Name;    ///< the word after the program name
    std::string_view Usage;   ///< its arguments, for the help text
    std::string_view Summary; ///< one line, for the help text
    TBenchMain Main;
};

/// Every registered subcommand, in no particular order. A function-local list, so that
/// registrars in other files may run before or after this one's first use.
inline std::vector<TBenchCommand>& BenchCommands() {
    static std::vector<TBenchCommand> commands;
    return commands;
}

/// The options every timing subcommand shares: "--csv", "--types LIST" (names as in the settings
/// file), "--files N" (a temporary tree of N small files to measure, see BenchTree.h) and the
/// paths that remain.
struct TBenchOptions {
    bool Csv = false;
    std::uint32_t Types = 0;
    bool HaveTypes = false;
    std::size_t Files = 0;
    std::vector<std::string> Paths;
};
/// Reads `args` as TBenchOptions; an unknown hash type name throws std::invalid_argument.
TBenchOptions ParseBenchOptions(const std::vector<std::string>& args);

/// Registers a subcommand while the program starts.
struct TBenchRegistrar {
    explicit TBenchRegistrar(const TBenchCommand& command) { BenchCommands().push_back(command); }
};
