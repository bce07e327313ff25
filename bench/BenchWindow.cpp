// digestor-bench window: the real main window and log viewer on Qt's offscreen platform, fed
// as a drop feeds them, timed until the worker is done and until the window has shown and logged
// every file, while a 10 ms timer measures how long the event loop could not answer; the
// process's largest resident size is reported beside.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchRegistry.h"
#include "BenchTree.h"
#include "fLog.h"
#include "fMain.h"
#include "uCore.h"
#include "uFileSearch.h"
#include "uHashRun.h"
#include "uThreads.h"
#include "uWindows.h"

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from, TClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double LargestResidentMib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

int RunWindow(const std::vector<std::string>& args) {
    const TBenchOptions options = ParseBenchOptions(args);
    const bool csv = options.Csv;
    const THashTypes types = options.Types;
    std::vector<std::string> paths = options.Paths;
    if (!options.HaveTypes || (paths.empty() && options.Files == 0))
        throw std::invalid_argument("usage: window [--csv] [--files N] --types LIST DIR|FILE...");
    std::unique_ptr<TBenchTree> tree;
    if (options.Files > 0) {
        tree = std::make_unique<TBenchTree>(options.Files);
        paths.push_back(tree->Path());
    }
    // The files a drop of these paths queues: the window searches folders the same way.
    std::size_t expected = 0;
    for (const std::string& path : paths) {
        if (GetPathKind(path) == pkFolder) {
            SearchFolder(path, [&expected](const std::string&) { ++expected; });
        } else {
            ++expected;
        }
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "digestor-bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QTemporaryDir settings;
    if (!settings.isValid())
        throw std::runtime_error("no temporary folder for the settings");

    TCore core(settings.path().toStdString() + "/Settings.ini");
    TWindows windows(core);
    TFormMain& form = windows.Main();
    TFormLog& formLog = windows.Log();
    for (int type = FirstHashType; type <= LastHashType; ++type) {
        form.HashRow(type).CheckBox->setChecked(InSet(types, static_cast<THashType>(type)));
    }
    form.show();
    QApplication::processEvents();

    // The event loop's answer time: the largest lateness of a 10 ms timer.
    constexpr auto Tick = std::chrono::milliseconds(10);
    double maxStallMs = 0;
    auto lastTick = TClock::now();
    QTimer stallTimer;
    stallTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stallTimer, &QTimer::timeout, [&] {
        const auto now = TClock::now();
        const double late =
            std::chrono::duration<double, std::milli>(now - lastTick - Tick).count();
        maxStallMs = std::max(maxStallMs, late);
        lastTick = now;
    });

    // The worker's end, seen from a thread of its own so that a busy window cannot delay it.
    THashRun& run = core.Run();
    std::atomic<bool> workerDone{false};
    TClock::time_point workerEnd;
    const auto start = TClock::now();
    stallTimer.start(Tick);
    lastTick = TClock::now();
    core.AddPaths(paths);
    std::thread watcher([&] {
        while (run.Queue().Count() > 0 || run.IsWorking() || run.StartedFiles() < expected)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        workerEnd = TClock::now();
        workerDone = true;
    });

    // The window is done once every file is a filled row of the log viewer (when there is any) and
    // the window has shown everything the worker did.
    TClock::time_point windowEnd;
    QTimer doneTimer;
    QObject::connect(&doneTimer, &QTimer::timeout, [&] {
        const int rows = formLog.RowCount();
        if (workerDone && rows == static_cast<int>(expected) &&
            (rows == 0 || formLog.Model().IsFilled(rows - 1)) && !form.IsShowingWork()) {
            windowEnd = TClock::now();
            QApplication::quit();
        }
    });
    doneTimer.start(1);
    QApplication::exec();
    watcher.join();

    const double workerSeconds = Seconds(start, workerEnd);
    const double windowSeconds = Seconds(start, windowEnd);
    // What the run and its log cost, before the log viewer's sorts add what they order by.
    const double runRssMib = LargestResidentMib();
    // The log viewer over every row: the longest sort (by each shown column but "#") until its
    // rows are shown, the longest the window's thread spent on one, and a find that looks at
    // every row and finds none, one call on the window's thread.
    TLogModel& model = formLog.Model();
    double sortMs = 0;
    double sortBlockMs = 0;
    for (int column = TLogModel::lcFile; column < TLogModel::ColumnCount; ++column) {
        if (column >= TLogModel::lcFirstHash &&
            !InSet(types, static_cast<THashType>(FirstHashType + column - TLogModel::lcFirstHash)))
            continue;
        const auto from = TClock::now();
        model.sort(column, Qt::AscendingOrder);
        sortBlockMs = std::max(sortBlockMs, Seconds(from, TClock::now()) * 1000);
        while (model.IsSorting()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            const auto blockFrom = TClock::now();
            QCoreApplication::processEvents();
            sortBlockMs = std::max(sortBlockMs, Seconds(blockFrom, TClock::now()) * 1000);
        }
        sortMs = std::max(sortMs, Seconds(from, TClock::now()) * 1000);
    }
    model.sort(TLogModel::lcNumber, Qt::AscendingOrder);
    const auto findFrom = TClock::now();
    const int found = model.FindRow("\x01 no such name \x01", 0);
    const double findMs = Seconds(findFrom, TClock::now()) * 1000;
    if (found >= 0)
        throw std::runtime_error("the find of no name found a row");

    const double rssMib = LargestResidentMib();
    if (csv) {
        std::printf("files,worker_seconds,window_seconds,max_stall_ms,rss_mib,sort_ms,find_ms,sort_"
                    "block_ms,run_rss_mib\n"
                    "%zu,%.4f,%.4f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f\n",
                    expected, workerSeconds, windowSeconds, maxStallMs, rssMib, sortMs, findMs,
                    sortBlockMs, runRssMib);
    } else {
        std::printf("types:          %s\nfiles:          %zu\nworker seconds: %.4f\n"
                    "window seconds: %.4f\nmax stall ms:   %.1f\nrss MiB:        %.1f\n"
                    "sort ms:        %.1f\nfind ms:        %.1f\nsort block ms:  %.1f\n"
                    "run rss MiB:    %.1f\n",
                    HashTypesToText(types).c_str(), expected, workerSeconds, windowSeconds,
                    maxStallMs, rssMib, sortMs, findMs, sortBlockMs, runRssMib);
    }
    return 0;
}

const TBenchRegistrar
    Registrar({"window", "[--csv] [--files N] --types LIST DIR|FILE...",
               "the main window on the offscreen platform: seconds until the worker and the "
               "window are done, the longest stall, the largest resident size, the log viewer's "
               "longest sort and a find over every row, the longest the window's thread spent on "
               "a sort, and the largest resident size until the run was shown, before the log "
               "viewer's sorts; --files: a temporary tree of N files of 1 KiB is made, measured "
               "and removed",
               RunWindow});

} // namespace
