// One Digestor per user: the program started a second time hands its files to the running one,
// odd names included, and ends; a socket left by a program that was killed does not block the
// next start.

#include "test_fMainFixture.h"

#include "../platform/TestFiles.h"
#include "BuildSettings.h"
#include "InstanceChannel.h"
#include "uSingleInstance.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace {

/// The program, started with raw bytes as its arguments and `runtimeFolder` as the user's
/// runtime folder, on no display; its output goes nowhere.
class TProgram {
public:
    TProgram(const std::vector<std::string>& arguments, const std::string& runtimeFolder) {
        std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + runtimeFolder};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            if (!text.starts_with("XDG_RUNTIME_DIR=") && !text.starts_with("DISPLAY=") &&
                !text.starts_with("WAYLAND_DISPLAY="))
                environment.emplace_back(text);
        }
        std::vector<std::string> argv{DIGESTOR_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int error = posix_spawn(&Pid, DIGESTOR_PROGRAM, &actions, nullptr,
                                      Pointers(argv).data(), Pointers(environment).data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0);
    }
    ~TProgram() {
        if (Running()) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
    }
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    bool Running() {
        if (Pid <= 0 || Ended)
            return false;
        int status = 0;
        if (waitpid(Pid, &status, WNOHANG) != Pid)
            return true;
        Ended = true;
        ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    /// Ends it as a crash would: its socket and lock file stay behind.
    void Kill() {
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
        Ended = true;
    }

    int ExitCode = -1;

private:
    static std::vector<char*> Pointers(std::vector<std::string>& texts) {
        std::vector<char*> pointers;
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    pid_t Pid = -1;
    bool Ended = false;
};

class SingleInstanceTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Runtime = Folder + "/runtime";
        ASSERT_EQ(mkdir(Runtime.c_str(), 0700), 0);
    }

    std::string Runtime;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsFilesToTheRunningWindow) {
    // This test's windows are the running program.
    std::string problem;
    const auto place = ChooseInstancePlace(Runtime, DIGESTOR_APP_ID, getuid(), problem);
    ASSERT_TRUE(place) << problem;
    TSingleInstance instance(TCommandLine{}, place, problem, Folder);
    ASSERT_EQ(instance.Outcome(), TSingleInstance::soListening);
    CreateWindows();
    const TInstanceDelivery delivery(instance, *Core);
    Tick(HashTypeBit(htMD5));

    // In a folder that is removed byte by byte: Qt's own removal skips names that are not UTF-8.
    const TTempFolder odd;
    const std::vector<std::string> files = {
        odd.Write("plain.txt", "abc"),
        odd.Write("line\nbreak.txt", "abc"),
        odd.Write("not-utf8-\xE9\xFF.txt", "abc"),
        odd.Write("-dash", "abc"),
    };
    TProgram second({files[0], files[1], files[2], "--", files[3]}, Runtime);
    ASSERT_TRUE(WaitFor([&] { return !second.Running(); }));
    EXPECT_EQ(second.ExitCode, 0);

    ASSERT_TRUE(WaitFor([&] { return LoggedFiles().size() == files.size(); }));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(LoggedFiles(), files);
    for (int i = 0; i < Core->Run().Log().Count(); ++i) {
        EXPECT_EQ(Core->Run().Log().Items(i)->Hashes.GetHash(htMD5),
                  "900150983cd24fb0d6963f7d28e17f72");
    }
}

TEST_F(SingleInstanceTest, AProgramKilledDoesNotKeepTheNextFromListening) {
    // A program that crashed left its socket and its lock file.
    const std::string socketPath = Runtime + "/" DIGESTOR_APP_ID ".socket";
    MakeSocketFile(socketPath);
    std::ofstream(Runtime + "/" DIGESTOR_APP_ID ".lock") << "";
    // A program listens once a socket of its own replaced the one that was there.
    // A program listens once the socket takes connections (one that sends nothing hands nothing
    // over); the socket left behind refuses them.
    const auto listening = [&] {
        const int probe = ConnectToSocket(socketPath);
        if (probe >= 0)
            close(probe);
        return probe >= 0;
    };

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_FALSE(listening());
        TProgram first({}, Runtime);
        ASSERT_TRUE(WaitFor([&] { return !first.Running() || listening(); }));
        ASSERT_TRUE(first.Running());
        TProgram second({MakeFile("a.txt")}, Runtime);
        ASSERT_TRUE(WaitFor([&] { return !second.Running(); }));
        EXPECT_EQ(second.ExitCode, 0);
        EXPECT_TRUE(first.Running());
        // Killed, it leaves its socket behind for the next round.
        first.Kill();
    }
}

} // namespace
