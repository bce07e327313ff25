// digestor-bench soak: the worker under a long random mix of files, hostile entries and user
// steering; reports its figures and fails when an outcome was lost or memory grew.
#include <cstdio>
#include <random>
#include <stdexcept>

#include "BenchRegistry.h"
#include "Soak.h"

namespace {

int RunSoakCommand(const std::vector<std::string>& args) {
    TSoakOptions options;
    options.Seconds = 10 * 60;
    options.Seed = std::random_device()();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--minutes" && i + 1 < args.size()) {
            options.Seconds = std::stod(args[++i]) * 60;
        } else if (args[i] == "--seed" && i + 1 < args.size()) {
            options.Seed = static_cast<std::uint32_t>(std::stoul(args[++i]));
        } else {
            throw std::invalid_argument("usage: soak [--minutes N] [--seed N]");
        }
    }
    options.SettleSeconds = std::min(60.0, options.Seconds / 3);
    options.Progress = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    std::printf("seed:        %u\n", options.Seed);
    const TSoakReport report = RunSoak(options);
    std::printf("%s", report.Text().c_str());
    return report.Ok() ? 0 : 1;
}

const TBenchRegistrar Registrar({"soak", "[--minutes N] [--seed N]",
                                 "the worker for N minutes (default 10) over a random mix of files "
                                 "and hostile entries with random Skip, Cancel, type changes and "
                                 "Clear Log; checks every outcome and the memory",
                                 RunSoakCommand});

} // namespace
