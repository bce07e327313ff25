#include "Soak.h"

#include "FileStream.h"
#include "uDigestor.h"
#include "uHashRun.h"
#include "uThreads.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// The file whose reads fail as a failing disk's do, once its first 64 KiB are in.
std::atomic<ino_t> FaultyFile{0};

ssize_t FaultyRead(int handle, void* buffer, std::size_t count) {
    struct stat status {};
    if (fstat(handle, &status) == 0 && status.st_ino == FaultyFile &&
        lseek(handle, 0, SEEK_CUR) >= 65536) {
        errno = EIO;
        return -1;
    }
    return read(handle, buffer, count);
}

/// The folder of the run's files and hostile entries, removed at the end.
class TSoakFolder {
public:
    explicit TSoakFolder(std::mt19937& random) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "digestor-soak-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        Path = pattern;
        // Mostly small files, some of a few buffers, a few of several MiB: a run sees many
        // outcomes, and Skip and Cancel often meet a file in the middle.
        for (int i = 0; i < 24; ++i) {
            const unsigned kind = random() % 20;
            const std::size_t size = kind < 10   ? random() % 4096
                                     : kind < 17 ? random() % (600 * 1024)
                                                 : random() % (4 << 20);
            AddStable("file-" + std::to_string(i), size, random);
        }
        for (const char* odd : {"line\nfeed", "\xFF\xFE-bytes", " blank ", "-", ";semi"}) {
            AddStable(odd, random() % 10000, random);
        }
        std::filesystem::create_symlink(Path + "/file-0", Path + "/link-to-file");
        Expected[Path + "/link-to-file"] = Expected[Path + "/file-0"];
        Entries.push_back(Path + "/link-to-file");

        Changing = Write("changing", random() % (1 << 20), random);
        Vanishing = Write("vanishing", 1000, random);
        const std::string faulty = Write("faulty", 300 * 1024, random);
        struct stat status {};
        ::stat(faulty.c_str(), &status);
        FaultyFile = status.st_ino;
        Entries.insert(Entries.end(), {Changing, Vanishing, faulty});

        const std::string fifo = Path + "/fifo";
        ::mkfifo(fifo.c_str(), 0600);
        const std::string socketPath = Path + "/socket";
        const int socketHandle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t length = socketPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
        address.sun_path[length] = '\0';
        // A socket file is one of the hostile entries; without it the soak would test less.
        const bool bound =
            ::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(socketHandle);
        if (!bound) {
            throw std::runtime_error("cannot make the socket file " + socketPath);
        }
        std::filesystem::create_symlink(Path + "/nowhere", Path + "/dangling");
        std::filesystem::create_symlink(Path + "/loop", Path + "/loop");
        std::filesystem::create_directory(Path + "/folder");
        Entries.insert(Entries.end(),
                       {fifo, socketPath, Path + "/dangling", Path + "/loop", Path + "/folder",
                        Path + "/missing", "/dev/null", "/dev/zero"});
    }
    ~TSoakFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TSoakFolder(const TSoakFolder&) = delete;
    TSoakFolder& operator=(const TSoakFolder&) = delete;

    /// Rewrites the changing file at a new size and makes the vanishing one come or go, while
    /// the worker may be reading them.
    void Mutate(std::mt19937& random) {
        Write("changing", random() % (1 << 20), random);
        if (random() % 2 == 0) {
            ::unlink(Vanishing.c_str());
        } else {
            Write("vanishing", random() % 100000, random);
        }
    }

    std::string Path;
    std::vector<std::string> Entries;
    /// Every type's digest of the files that never change, by path.
    std::map<std::string, THashList> Expected;

private:
    std::string Write(const std::string& name, std::size_t size, std::mt19937& random) {
        std::string content(size, '\0');
        for (char& c : content) {
            c = static_cast<char>(random());
        }
        const std::string path = Path + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        LastContent = std::move(content);
        return path;
    }

    void AddStable(const std::string& name, std::size_t size, std::mt19937& random) {
        const std::string path = Write(name, size, random);
        TDigestorList digestors;
        digestors.Start(AllHashTypes());
        digestors.UpdateText(LastContent);
        digestors.Finalize();
        digestors.CollectHashes(Expected[path]);
        Entries.push_back(path);
    }

    std::string Changing;
    std::string Vanishing;
    std::string LastContent;
};

/// The window's part: subscribes to the run's signals as the main window does, and checks that
/// each file the worker takes gets exactly one outcome, with correct digests where the content is
/// known. Everything runs on the thread of the run's event loop.
class TSoakWindow {
public:
    TSoakWindow(THashRun& run, const std::map<std::string, THashList>& expected,
                TSoakReport& report)
        : Expected(expected), Report(report) {
        QObject::connect(
            &run, &THashRun::FileStarted, &Context, [this](const THashFilePtr& record) {
                if (Current && !CurrentDone) {
                    Problem("\"" + record->FileName + "\" started before \"" + Current->FileName +
                            "\" had an outcome");
                }
                Current = record;
                CurrentDone = false;
                // A weak reference keeps a record's memory (made with its
                // control block) until it goes: references to freed records are
                // let go, or the watch itself would grow the memory.
                if (Records.size() >= 1024) {
                    std::erase_if(Records, [](const auto& weak) { return weak.expired(); });
                }
                Records.push_back(record);
                ++Report.Started;
            });
        QObject::connect(&run, &THashRun::PropertiesRead, &Context,
                         [this](const THashFilePtr& record) {
                             if (record != Current) {
                                 Problem("properties of a file that is not the current one");
                             }
                         });
        QObject::connect(&run, &THashRun::FileHashed, &Context, [this](const THashFilePtr& record) {
            if (Outcome(record == Current ? "hashed" : "hashed (another record)")) {
                ++Report.Hashed;
                Verify(*record);
            }
        });
        QObject::connect(&run, &THashRun::ErrorReported, &Context,
                         [this](const THashFilePtr&, const std::string& text) {
                             if (Outcome("error " + text)) {
                                 ++Report.Failed;
                                 if (text.empty()) {
                                     Problem("an error without text");
                                 }
                             }
                         });
        QObject::connect(&run, &THashRun::FileCancelled, &Context,
                         [this](const THashFilePtr& record) {
                             // Every skip is acknowledged, naming the file last taken. A skip that
                             // came after that file's outcome stopped nothing: it is no second
                             // outcome of the file.
                             if (Current && CurrentDone) {
                                 ++Report.LateSkips;
                             } else if (Outcome("cancelled")) {
                                 ++Report.Cancelled;
                             }
                             if (Current && record != Current) {
                                 Problem("a cancel that names another file");
                             }
                         });
        QObject::connect(&run, &THashRun::WorkingChanged, &Context,
                         [this](bool working) { Idle = !working; });
    }

    /// The worker is idle with the queue empty and the last file has its outcome.
    bool Done(THashRun& run) const {
        return Idle && run.WaitingCount() == 0 && !run.HasBacklog() && (!Current || CurrentDone);
    }

    /// Lets go of the last record; afterwards no record may be left alive anywhere.
    void Forget() { Current.reset(); }

    std::size_t LiveRecords() const {
        std::size_t live = 0;
        for (const auto& weak : Records) {
            live += weak.expired() ? 0 : 1;
        }
        return live;
    }

private:
    bool Outcome(const std::string& what) {
        if (!Current) {
            Problem(what + " before any file started");
            return false;
        }
        if (CurrentDone) {
            Problem("a second outcome (" + what + ") for \"" + Current->FileName + "\"");
            return false;
        }
        CurrentDone = true;
        return true;
    }

    void Verify(const THashFile& record) {
        const auto found = Expected.find(record.FileName);
        if (found == Expected.end()) {
            return;
        }
        for (int t = FirstHashType; t <= LastHashType; ++t) {
            const auto type = static_cast<THashType>(t);
            if (record.Hashes.HasHash(type) &&
                record.Hashes.GetHash(type) != found->second.GetHash(type)) {
                Problem("wrong " + HashTypeToName(type) + " of \"" + record.FileName + "\"");
            }
        }
        ++Report.Verified;
    }

    void Problem(const std::string& text) {
        // A fault repeats: the first few tell it.
        if (Report.Problems.size() < 20) {
            Report.Problems.push_back(text);
        }
    }

    const std::map<std::string, THashList>& Expected;
    TSoakReport& Report;
    QObject Context; ///< ends the connections with this object
    std::vector<std::weak_ptr<THashFile>> Records;
    THashFilePtr Current;
    bool CurrentDone = true;
    bool Idle = true;
};

/// Installs the faulty read call for its lifetime.
struct TFaultyReads {
    TFaultyReads() { TFileStream::SetReadCall(FaultyRead); }
    ~TFaultyReads() { TFileStream::SetReadCall(nullptr); }
    TFaultyReads(const TFaultyReads&) = delete;
    TFaultyReads& operator=(const TFaultyReads&) = delete;
};

} // namespace

std::string TSoakReport::Text() const {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "seconds:     %.0f\nqueued:      %zu\ndropped:     %zu\nstarted:     %zu\n"
                  "hashed:      %zu (verified %zu)\nfailed:      %zu\ncancelled:   %zu\n"
                  "bytes:       %lld\nskips:       %zu\ncancels:     %zu\n"
                  "late skips:  %zu\ntype changes: %zu\nlog clears:  %zu\nmemory:      %.1f MiB "
                  "settled, %.1f MiB "
                  "at the end\n",
                  Seconds, Queued, Dropped, Started, Hashed, Verified, Failed, Cancelled,
                  static_cast<long long>(Bytes), Skips, Cancels, LateSkips, TypeChanges, LogClears,
                  SettledMiB, LastMiB);
    std::string result = text;
    for (const std::string& problem : Problems) {
        result += "problem:     " + problem + "\n";
    }
    result += Ok() ? "result:      OK\n" : "result:      FAILED\n";
    return result;
}

TSoakReport RunSoak(const TSoakOptions& options) {
    // The run delivers its events through the event loop of the thread that owns it.
    std::unique_ptr<QCoreApplication> application;
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "digestor-soak";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    TSoakReport report;
    std::mt19937 random(options.Seed);
    TSoakFolder folder(random);
    const TFaultyReads faultyReads;
    const auto queue = std::make_shared<TFileQueue>();
    {
        THashRun run(queue);
        TSoakWindow window(run, folder.Expected, report);
        run.Start(AllHashTypes());

        const auto start = TClock::now();
        const auto elapsed = [&] {
            return std::chrono::duration<double>(TClock::now() - start).count();
        };
        double nextProgress = 1;
        bool settled = false;
        while (elapsed() < options.Seconds) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 50));
            QCoreApplication::processEvents();
            const unsigned action = random() % 100;
            if (action < 45) {
                if (queue->Count() < 100) {
                    for (unsigned n = 1 + random() % 8; n > 0; --n) {
                        queue->Add(folder.Entries[random() % folder.Entries.size()]);
                        ++report.Queued;
                    }
                }
            } else if (action < 55) {
                run.SkipFile();
                ++report.Skips;
            } else if (action < 58) {
                // Cancel as the run does it (queue emptied, current file skipped), but with each
                // dropped path counted.
                std::string path;
                while (queue->Pop(path)) {
                    ++report.Dropped;
                }
                run.SkipFile();
                ++report.Cancels;
            } else if (action < 70) {
                run.SetHashTypes(random() % 10 == 0 ? 0 : (random() & AllHashTypes()));
                ++report.TypeChanges;
            } else if (action < 75) {
                run.ClearLog();
                ++report.LogClears;
            } else if (action < 85) {
                folder.Mutate(random);
            }
            if (!settled && elapsed() >= options.SettleSeconds) {
                settled = true;
                report.SettledMiB = ResidentMiB();
            }
            if (options.Progress && elapsed() >= nextProgress) {
                nextProgress += 1;
                char line[200];
                std::snprintf(line, sizeof line, "%5.0f s: %zu queued, %zu started, %.1f MiB",
                              elapsed(), report.Queued, report.Started, ResidentMiB());
                options.Progress(line);
            }
        }
        const auto deadline = TClock::now() + std::chrono::minutes(2);
        while (!window.Done(run) && TClock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!window.Done(run)) {
            report.Problems.push_back("the worker did not finish its queue");
        }
        report.Seconds = elapsed();
        report.LastMiB = ResidentMiB();
        if (!settled) {
            report.SettledMiB = report.LastMiB;
        }
        report.Bytes = run.TotalBytes();
        run.Stop();
        // The worker frees itself once it notices the end, within one idle sleep; the records
        // and the queue it holds go with it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        window.Forget();
        if (const std::size_t live = window.LiveRecords(); live != 0) {
            report.Problems.push_back(std::to_string(live) + " records outlived the run");
        }
    }

    if (report.Started + report.Dropped != report.Queued) {
        report.Problems.push_back("queued paths without an outcome: " +
                                  std::to_string(report.Queued - report.Started - report.Dropped));
    }
    if (report.Hashed + report.Failed + report.Cancelled != report.Started) {
        report.Problems.push_back("files taken without exactly one outcome");
    }
    if (report.LastMiB > report.SettledMiB + options.MemorySlackMiB) {
        report.Problems.push_back("memory grew after settling");
    }
    return report;
}
