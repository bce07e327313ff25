// digestor-bench digestors: each digestor's Update throughput beside every library that offers its
// algorithm, called directly through its adapter. The engine's choice of library per type
// (HashTypeInfos) is right when every ratio is close to 1.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <type_traits>

#include "BenchRegistry.h"
#include "backends/CryptoppAdapters.h"
#include "backends/GcryptAdapters.h"
#include "backends/IsalAdapters.h"
#include "backends/Libb2Adapters.h"
#include "backends/OpenSSLAdapters.h"
#include "backends/RhashAdapters.h"
#include "backends/SodiumAdapters.h"
#include "backends/ZlibAdapters.h"
#include "uDigestor.h"

namespace {

/// The worker's read buffer.
constexpr std::size_t kBufferSize = 262'144;
/// Aimed length of one timed sample: long enough for the clock, short enough that many rounds
/// fit and one of them runs undisturbed on a busy machine.
constexpr double kSampleSeconds = 0.12;
constexpr TDigestBackend kCandidateLibraries[] = {dbCryptopp, dbOpenSSL, dbZlib,   dbIsal,
                                                  dbRhash,    dbGcrypt,  dbSodium, dbLibb2};

template <class T, class = void> constexpr bool IsDefined = false;
template <class T> constexpr bool IsDefined<T, std::void_t<decltype(sizeof(T))>> = true;

template <class T>
concept CrcAdapter = requires(T adapter) {
    adapter.Value();
};

/// Something to time: feeds `buffers` times the same buffer from a fresh start and returns the
/// digest text, which also keeps the work from being optimised away.
struct TSubject {
    using TRun = std::function<std::string(const std::uint8_t* buffer, std::size_t buffers)>;
    TSubject(std::string name, TRun run) : Name(std::move(name)), Run(std::move(run)) {}

    std::string Name;
    TRun Run;
    double BestMBps = 0;
    std::string LastDigest; ///< of the last timed run; all subjects must agree on it
};

TSubject Ours(THashType type) {
    std::shared_ptr<TDigestor> digestor = TDigestor::CreateByType(type);
    return TSubject("ours", [digestor](const std::uint8_t* buffer, std::size_t buffers) {
        digestor->Reset();
        for (std::size_t i = 0; i < buffers; ++i) {
            digestor->Update(buffer, kBufferSize);
        }
        digestor->Finalize();
        return digestor->GetDigestText();
    });
}

template <THashType Algorithm, TDigestBackend Library>
void AddCandidate(std::vector<TSubject>& candidates) {
    using TAdapter = TDigestAdapter<Algorithm, Library>;
    if constexpr (IsDefined<TAdapter>) {
        auto adapter = std::make_shared<TAdapter>();
        candidates.emplace_back(std::string(DigestBackendNames[Library]),
                                [adapter](const std::uint8_t* buffer, std::size_t buffers) {
                                    adapter->Reset();
                                    for (std::size_t i = 0; i < buffers; ++i) {
                                        adapter->Update(buffer, kBufferSize);
                                    }
                                    if constexpr (CrcAdapter<TAdapter>) {
                                        char text[9];
                                        std::snprintf(text, sizeof text, "%08X",
                                                      unsigned{adapter->Value()});
                                        return std::string(text);
                                    } else {
                                        std::array<std::uint8_t, TAdapter::DigestBits / 8> digest{};
                                        adapter->Final(digest.data());
                                        return DigestToLowerHex(digest.data(), digest.size());
                                    }
                                });
    }
}

template <THashType Algorithm> std::vector<TSubject> CandidatesFor() {
    std::vector<TSubject> candidates;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (AddCandidate<Algorithm, kCandidateLibraries[I]>(candidates), ...);
    }
    (std::make_index_sequence<std::size(kCandidateLibraries)>());
    return candidates;
}

std::vector<TSubject> CandidatesFor(THashType type) {
    switch (type) {
    case htCRC32:
        return CandidatesFor<htCRC32>();
    case htMD2:
        return CandidatesFor<htMD2>();
    case htMD4:
    case htED2K: // ED2K is MD4 over blocks: the fastest MD4 is its yardstick
        return CandidatesFor<htMD4>();
    case htMD5:
        return CandidatesFor<htMD5>();
    case htSHA1:
        return CandidatesFor<htSHA1>();
    case htSHA256:
        return CandidatesFor<htSHA256>();
    case htSHA512:
        return CandidatesFor<htSHA512>();
    case htRIPEMD128:
        return CandidatesFor<htRIPEMD128>();
    case htRIPEMD160:
        return CandidatesFor<htRIPEMD160>();
    case htSHA224:
        return CandidatesFor<htSHA224>();
    case htSHA384:
        return CandidatesFor<htSHA384>();
    case htSHA3_256:
        return CandidatesFor<htSHA3_256>();
    case htSHA3_512:
        return CandidatesFor<htSHA3_512>();
    case htBLAKE2B:
        return CandidatesFor<htBLAKE2B>();
    case htBLAKE2S:
        return CandidatesFor<htBLAKE2S>();
    default:
        return {};
    }
}

/// CPU time of this thread: on a machine shared with builds, wall time would count the slices
/// given to other processes.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double MeasureMBps(TSubject& subject, const std::uint8_t* buffer, std::size_t buffers) {
    const double start = ThreadSeconds();
    subject.LastDigest = subject.Run(buffer, buffers);
    const double seconds = std::max(ThreadSeconds() - start, 1e-9);
    return static_cast<double>(buffers * kBufferSize) / seconds / 1e6;
}

struct TOptions {
    bool Csv = false;
    bool Verbose = false;
    std::size_t Mib = 1024;
    int Rounds = 9;
};

TOptions ParseOptions(const std::vector<std::string>& args) {
    TOptions options;
    const auto count = [&](std::size_t& i, const char* what) {
        long value = 0;
        const std::string* text = i + 1 < args.size() ? &args[++i] : nullptr;
        if (text == nullptr ||
            std::from_chars(text->data(), text->data() + text->size(), value).ptr !=
                text->data() + text->size() ||
            value < 1 || value > 100'000) {
            throw std::invalid_argument(std::string(what) +
                                        " needs a whole number from 1 to 100000");
        }
        return value;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--csv") {
            options.Csv = true;
        } else if (args[i] == "--verbose") {
            options.Verbose = true;
        } else if (args[i] == "--mib") {
            options.Mib = static_cast<std::size_t>(count(i, "--mib"));
        } else if (args[i] == "--rounds") {
            options.Rounds = static_cast<int>(count(i, "--rounds"));
        } else {
            throw std::invalid_argument("unknown argument '" + args[i] + "'");
        }
    }
    return options;
}

int RunDigestors(const std::vector<std::string>& args) {
    const TOptions options = ParseOptions(args);
    std::vector<std::uint8_t> buffer(kBufferSize);
    std::mt19937 random(20240601);
    std::generate(buffer.begin(), buffer.end(),
                  [&] { return static_cast<std::uint8_t>(random()); });
    const std::size_t maxPieces = std::max<std::size_t>(1, options.Mib * 1024 * 1024 / kBufferSize);
    // Conformance is checked on less than one ED2K block, where ED2K equals MD4.
    const std::size_t checkBuffers = 5;

    if (options.Csv) {
        std::printf("type,ours_mbps,best_name,best_mbps,ratio\n");
    } else {
        std::printf("%-11s %12s  %-9s %12s  %6s\n", "type", "ours MB/s", "best", "best MB/s",
                    "ratio");
    }
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const auto type = static_cast<THashType>(t);
        std::vector<TSubject> subjects{Ours(type)};
        const std::string expected = subjects.front().Run(buffer.data(), checkBuffers);
        for (TSubject& candidate : CandidatesFor(type)) {
            const std::string digest = candidate.Run(buffer.data(), checkBuffers);
            if (TDigestor::SameDigest(digest, expected)) {
                subjects.push_back(std::move(candidate));
            } else {
                std::fprintf(stderr, "%s: %s gives %s instead of %s; left out\n",
                             HashTypeNames[type].data(), candidate.Name.c_str(), digest.c_str(),
                             expected.c_str());
            }
        }

        // Warm up caches, clock frequency and lazy initialisation; the slowest subject sets the
        // sample size, so that a sample of MD2 takes about as long as one of CRC32.
        double slowestMBps = 1e300;
        for (TSubject& subject : subjects) {
            slowestMBps = std::min(slowestMBps, MeasureMBps(subject, buffer.data(), 8));
        }
        const auto samplePieces = static_cast<std::size_t>(
            std::clamp(slowestMBps * 1e6 * kSampleSeconds / kBufferSize, 1.0, double(maxPieces)));

        // Interleave the subjects, so that a burst of load from elsewhere on the machine hits
        // them all alike, and keep each one's best round.
        for (int round = 0; round < options.Rounds; ++round) {
            for (std::size_t k = 0; k < subjects.size(); ++k) {
                TSubject& subject =
                    subjects[(k + static_cast<std::size_t>(round)) % subjects.size()];
                subject.BestMBps =
                    std::max(subject.BestMBps, MeasureMBps(subject, buffer.data(), samplePieces));
            }
        }

        // ED2K's yardstick is MD4, whose digest differs once there is more than one block.
        for (const TSubject& subject : subjects) {
            if (type != htED2K &&
                !TDigestor::SameDigest(subject.LastDigest, subjects.front().LastDigest)) {
                throw std::runtime_error(std::string(HashTypeNames[type]) + ": " + subject.Name +
                                         " gave another digest than ours while timed");
            }
        }
        const TSubject& ours = subjects.front();
        const auto best = std::max_element(
            subjects.begin() + 1, subjects.end(),
            [](const TSubject& a, const TSubject& b) { return a.BestMBps < b.BestMBps; });
        const bool haveBest = best != subjects.end();
        const std::string bestName = haveBest ? best->Name : "none";
        const double bestMBps = haveBest ? best->BestMBps : 0;
        const double ratio = haveBest ? ours.BestMBps / bestMBps : 0;
        const std::string name(HashTypeNames[type]);
        if (options.Csv) {
            std::printf("%s,%.1f,%s,%.1f,%.3f\n", name.c_str(), ours.BestMBps, bestName.c_str(),
                        bestMBps, ratio);
        } else {
            std::printf("%-11s %12.1f  %-9s %12.1f  %6.3f\n", name.c_str(), ours.BestMBps,
                        bestName.c_str(), bestMBps, ratio);
        }
        if (options.Verbose) {
            for (const TSubject& subject : subjects) {
                std::fprintf(stderr, "  %-11s %-9s %12.1f MB/s\n", name.c_str(),
                             subject.Name.c_str(), subject.BestMBps);
            }
        }
        std::fflush(stdout);
    }
    return 0;
}

const TBenchRegistrar Registrar{{
    "digestors",
    "[--csv] [--mib N] [--rounds N] [--verbose]",
    "each digestor's Update throughput on 262,144-byte buffers beside every library offering\n"
    "      its algorithm (MB/s = 10^6 bytes per second of CPU time; samples of about 0.12 s and\n"
    "      at most N MiB, default 1024; best of N rounds, default 9; --verbose: every library)",
    RunDigestors,
}};

} // namespace
