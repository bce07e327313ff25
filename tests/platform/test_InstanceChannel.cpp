// The channel between a running program and its later starts: it lives only in a folder private
// to the user, trusts no socket and no peer of another user, outlives a socket left by a crash,
// and hands a message over whole or not at all.

#include "InstanceChannel.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr uid_t Nobody = 65534;

/// The place of a channel in its own private folder.
TInstancePlace PlaceIn(const TTempFolder& folder) {
    std::string problem;
    const auto place = ChooseInstancePlace(folder.Path, "test", getuid(), problem);
    EXPECT_TRUE(place) << problem;
    return place.value_or(TInstancePlace{});
}

/// Keeps what a server took.
struct TTaken {
    std::mutex Lock;
    std::vector<std::string> Messages;

    TInstanceServer::THandler Handler(bool take = true) {
        return [this, take](std::string message) {
            const std::lock_guard lock(Lock);
            Messages.push_back(std::move(message));
            return take;
        };
    }
    std::vector<std::string> Get() {
        const std::lock_guard lock(Lock);
        return Messages;
    }
};

/// A program listening in a private folder of its own, keeping what it is handed.
struct TListening {
    explicit TListening(bool take = true, std::size_t maxSize = 1 << 20,
                        std::chrono::milliseconds deadline = 2s) {
        EXPECT_EQ(Claim.Result, icListening) << Claim.Problem;
        if (Claim.Server)
            Claim.Server->Serve(Taken.Handler(take), maxSize, deadline);
    }

    TTempFolder Folder;
    TInstancePlace Place = PlaceIn(Folder);
    TInstanceClaim Claim = ClaimInstance(Place);
    TTaken Taken;
};

TEST(InstanceChannel, ChoosesAFolderPrivateToTheUser) {
    TTempFolder base;
    const uid_t user = getuid();
    const std::string runtime = base / "runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    const std::string open = base / "open";
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    const std::string fallback = base.Path + "/digestor-" + std::to_string(user) + "/";

    struct TCase {
        std::string Runtime;
        std::string Folder; ///< empty: no place
    };
    const TCase cases[] = {
        {runtime, runtime + "/"},
        // Not set, relative, open to others, missing: the user's own folder in the base.
        {"", fallback},
        {"runtime", fallback},
        {open, fallback},
        {base / "missing", fallback},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Runtime);
        std::string problem;
        const auto place = ChooseInstancePlace(row.Runtime, "org.x-_0", user, problem, base.Path);
        ASSERT_TRUE(place) << problem;
        EXPECT_EQ(place->Folder, row.Folder);
        EXPECT_EQ(place->SocketPath, row.Folder + "org.x-_0.socket");
        EXPECT_EQ(place->LockPath, row.Folder + "org.x-_0.lock");
    }
    struct stat info {};
    ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A fallback folder that another user could read or write, or a link, is not used.
    std::string problem;
    ASSERT_EQ(chmod(fallback.c_str(), 0733), 0);
    EXPECT_FALSE(ChooseInstancePlace("", "x", user, problem, base.Path));
    EXPECT_NE(problem.find("is open to other users"), std::string::npos) << problem;
    ASSERT_EQ(rmdir(fallback.c_str()), 0);
    ASSERT_EQ(symlink(runtime.c_str(), fallback.substr(0, fallback.size() - 1).c_str()), 0);
    EXPECT_FALSE(ChooseInstancePlace("", "x", user, problem, base.Path));
    EXPECT_NE(problem.find("is not a folder"), std::string::npos) << problem;
    // A socket path too long for a socket address.
    EXPECT_FALSE(ChooseInstancePlace(runtime, std::string(120, 'n'), user, problem, base.Path));
    EXPECT_NE(problem.find("too long"), std::string::npos) << problem;
}

TEST(InstanceChannel, OnlyTheSameUserIsAPeer) {
    const uid_t own = getuid();
    EXPECT_TRUE(IsPeerAllowed(own, own));
    for (const uid_t other : {own + 1, uid_t{0}, Nobody, uid_t{1000}}) {
        if (other != own) {
            EXPECT_FALSE(IsPeerAllowed(other, own)) << other;
            EXPECT_FALSE(IsPeerAllowed(own, other)) << other;
        }
    }
}

TEST(InstanceChannel, TrustsOnlyTheUsersOwnPrivateFolderAndSocket) {
    TTempFolder folder;
    const uid_t user = getuid();
    std::string reason;
    EXPECT_TRUE(IsPrivateFolder(folder.Path, user, false, reason)) << reason;
    EXPECT_FALSE(IsPrivateFolder(folder.Path, user + 1, false, reason));
    EXPECT_NE(reason.find("belongs to another user"), std::string::npos);

    const std::string socket = MakeSocketFile(folder / "s");
    ASSERT_EQ(chmod(socket.c_str(), 0600), 0);
    EXPECT_TRUE(IsPrivateSocket(socket, user, reason)) << reason;
    EXPECT_FALSE(IsPrivateSocket(socket, user + 1, reason));
    ASSERT_EQ(chmod(socket.c_str(), 0666), 0);
    EXPECT_FALSE(IsPrivateSocket(socket, user, reason));
    EXPECT_NE(reason.find("is open to other users"), std::string::npos);
    const std::string file = folder.Write("f", "");
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    EXPECT_FALSE(IsPrivateSocket(file, user, reason));
    ASSERT_EQ(symlink(socket.c_str(), (folder / "link").c_str()), 0);
    EXPECT_FALSE(IsPrivateSocket(folder / "link", user, reason));
    EXPECT_NE(reason.find("is not a socket"), std::string::npos);
}

TEST(InstanceChannel, OneListensAndTheOthersHandOverWhole) {
    TListening first;
    const TInstancePlace& place = first.Place;
    TTaken& taken = first.Taken;

    // A second program finds the lock held, and hands over.
    EXPECT_EQ(ClaimInstance(place).Result, icRunning);
    const std::string message = std::string("first\0\n\xFF", 8) + std::string(300000, 'm');
    std::string problem;
    EXPECT_EQ(HandOver(place, message, 5s, problem), hoTaken) << problem;
    EXPECT_EQ(HandOver(place, "", 5s, problem), hoTaken) << problem;
    // Too long for the server: not taken, and the server goes on.
    EXPECT_EQ(HandOver(place, std::string((1 << 20) + 1, 'x'), 5s, problem), hoNotTaken);
    EXPECT_EQ(taken.Get(), (std::vector<std::string>{message, ""}));

    // Stopped, it leaves neither its socket nor its lock: the next program listens.
    first.Claim.Server.reset();
    struct stat info {};
    EXPECT_NE(lstat(place.SocketPath.c_str(), &info), 0);
    EXPECT_EQ(HandOver(place, "late", 300ms, problem), hoNotTaken);
    TInstanceClaim next = ClaimInstance(place);
    EXPECT_EQ(next.Result, icListening) << next.Problem;
}

TEST(InstanceChannel, AMessageNotTakenIsNotAnswered) {
    TListening refusing(false, 1024, 200ms);
    const TInstancePlace& place = refusing.Place;
    std::string problem;
    EXPECT_EQ(HandOver(place, "garbage", 5s, problem), hoNotTaken);
    EXPECT_EQ(problem, "it did not take the files");

    // A connection that sends and never ends is dropped at the deadline; the next one is served.
    const int silent = ConnectToSocket(place.SocketPath);
    ASSERT_GE(silent, 0);
    ASSERT_EQ(write(silent, "part", 4), 4);
    EXPECT_EQ(HandOver(place, "after", 5s, problem), hoNotTaken);
    close(silent);
    EXPECT_EQ(refusing.Taken.Get(), (std::vector<std::string>{"garbage", "after"}));
}

TEST(InstanceChannel, NoAnswerInTimeWhenTheHolderDoesNotServe) {
    TTempFolder folder;
    const TInstancePlace place = PlaceIn(folder);
    // Holds the lock and listens, but takes no connection: a program that hangs.
    TInstanceClaim hung = ClaimInstance(place);
    ASSERT_EQ(hung.Result, icListening);
    std::string problem;
    EXPECT_EQ(HandOver(place, "files", 300ms, problem), hoNotTaken);
    EXPECT_EQ(problem, "it did not answer in time");
}

TEST(InstanceChannel, ASocketLeftByACrashDoesNotBlockTheStart) {
    TTempFolder folder;
    const TInstancePlace place = PlaceIn(folder);
    MakeSocketFile(place.SocketPath);
    ASSERT_EQ(chmod(place.SocketPath.c_str(), 0600), 0);
    folder.Write("test.lock", "left");
    // Before anyone holds the lock, a start finds nobody there and says so in time.
    std::string problem;
    EXPECT_EQ(HandOver(place, "x", 200ms, problem), hoNotTaken);

    TInstanceClaim claim = ClaimInstance(place);
    ASSERT_EQ(claim.Result, icListening) << claim.Problem;
    TTaken taken;
    claim.Server->Serve(taken.Handler(), 1024, 2s);
    EXPECT_EQ(HandOver(place, "after the crash", 5s, problem), hoTaken) << problem;
    EXPECT_EQ(taken.Get(), std::vector<std::string>{"after the crash"});
}

TEST(InstanceChannel, ASocketOfAnotherUserOrOpenToOthersIsNotUsed) {
    TListening listening;
    const TInstancePlace& place = listening.Place;

    std::string problem;
    ASSERT_EQ(chmod(place.SocketPath.c_str(), 0666), 0);
    EXPECT_EQ(HandOver(place, "open", 1s, problem), hoUnavailable);
    EXPECT_NE(problem.find("is open to other users"), std::string::npos) << problem;
    ASSERT_EQ(chmod(place.SocketPath.c_str(), 0600), 0);
    if (getuid() == 0) {
        // Only the super-user can give a file away.
        ASSERT_EQ(lchown(place.SocketPath.c_str(), Nobody, Nobody), 0);
        EXPECT_EQ(HandOver(place, "given away", 1s, problem), hoUnavailable);
        EXPECT_NE(problem.find("belongs to another user"), std::string::npos) << problem;
        // The lock file too.
        listening.Claim.Server.reset();
        listening.Folder.Write("test.lock", "");
        ASSERT_EQ(chown(place.LockPath.c_str(), Nobody, Nobody), 0);
        const TInstanceClaim other = ClaimInstance(place);
        EXPECT_EQ(other.Result, icUnavailable);
        EXPECT_NE(other.Problem.find("is not a file of this user"), std::string::npos);
    }
    EXPECT_TRUE(listening.Taken.Get().empty());
}

TEST(InstanceChannel, AnotherUsersConnectionIsRefused) {
    if (getuid() != 0)
        GTEST_SKIP() << "only the super-user can connect as another user";
    // A folder and a socket that let everybody in: the peer's credentials are all that is left
    // to keep another user out.
    TTempFolder folder;
    ASSERT_EQ(chmod(folder.Path.c_str(), 0711), 0);
    const TInstancePlace place{folder.Path + "/", folder / "test.socket", folder / "test.lock"};
    TInstanceClaim claim = ClaimInstance(place);
    ASSERT_EQ(claim.Result, icListening) << claim.Problem;
    TTaken taken;
    claim.Server->Serve(taken.Handler(), 1024, 2s);
    ASSERT_EQ(chmod(place.SocketPath.c_str(), 0666), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As nobody: connect, send, and learn whether the message was taken.
        if (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0 ||
            setresuid(Nobody, Nobody, Nobody) != 0)
            _exit(10);
        const int connection = ConnectToSocket(place.SocketPath);
        if (connection < 0)
            _exit(11);
        // The server may have closed the connection already: that is the refusal too.
        if (send(connection, "intruder", 8, MSG_NOSIGNAL) != 8)
            _exit(errno == EPIPE || errno == ECONNRESET ? 0 : 12);
        shutdown(connection, SHUT_WR);
        // Closed unread, the connection ends or is reset; an answer is a byte.
        char answer = 0;
        _exit(recv(connection, &answer, 1, 0) == 1 ? 13 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no other user; 11, 12: not connected; 13: answered";
    EXPECT_TRUE(taken.Get().empty());
    // The server goes on for its own user.
    std::string problem;
    EXPECT_EQ(HandOver(place, "own", 5s, problem), hoUnavailable); // the socket is open to all
    ASSERT_EQ(chmod(place.SocketPath.c_str(), 0600), 0);
    EXPECT_EQ(HandOver(place, "own", 5s, problem), hoTaken) << problem;
    EXPECT_EQ(taken.Get(), std::vector<std::string>{"own"});
}

} // namespace
