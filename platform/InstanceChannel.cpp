#include "InstanceChannel.h"

#include "Exception.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

using TClock = std::chrono::steady_clock;

/// The byte by which the listening program says it took a message.
constexpr char TakenAnswer = 'T';
/// How long a starting program waits before it looks again for a socket that the holder of the
/// lock has not bound yet.
constexpr std::chrono::milliseconds RetryPause(20);

/// A descriptor closed with its scope.
class TDescriptor {
public:
    explicit TDescriptor(int descriptor = -1) : Value(descriptor) {}
    ~TDescriptor() {
        if (Value >= 0)
            ::close(Value);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return Value; }
    explicit operator bool() const { return Value >= 0; }
    int Release() { return std::exchange(Value, -1); }

private:
    int Value;
};

std::string ErrnoText() {
    return SystemErrorText(errno);
}

/// The milliseconds left until `deadline`, at least 0; for poll.
int MillisecondsUntil(TClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

bool Fits(const std::string& path) {
    return path.size() < sizeof(sockaddr_un::sun_path);
}

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    return address;
}

bool ConnectTo(int socket, const std::string& path) {
    const sockaddr_un address = AddressOf(path);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's address type
    return ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

std::optional<uid_t> PeerUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return std::nullopt;
    return peer.uid;
}

/// Waits until `socket` can be read or written (`events`) or `deadline` passes; also wakes when
/// `wake` (if not -1) becomes readable. True when the socket is ready.
bool WaitUntilReady(int socket, short events, TClock::time_point deadline, int wake = -1) {
    for (;;) {
        std::array<pollfd, 2> fds{{{socket, events, 0}, {wake, POLLIN, 0}}};
        const int ready = ::poll(fds.data(), wake >= 0 ? 2 : 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (wake >= 0 && fds[1].revents != 0))
            return false;
        return fds[0].revents != 0;
    }
}

/// Sends `message`, then waits for the answer.
THandOverResult Talk(int socket, std::string_view message, TClock::time_point deadline,
                     std::string& problem) {
    // The names of the files are for the user's own program only.
    const std::optional<uid_t> peer = PeerUser(socket);
    if (!peer || !IsPeerAllowed(*peer, ::getuid())) {
        problem = "the program listening there belongs to another user";
        return hoUnavailable;
    }
    while (!message.empty()) {
        const ssize_t sent = ::send(socket, message.data(), message.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            message.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            problem = "it closed the connection (" + ErrnoText() + ")";
            return hoNotTaken;
        } else if (!WaitUntilReady(socket, POLLOUT, deadline)) {
            problem = "it did not answer in time";
            return hoNotTaken;
        }
    }
    ::shutdown(socket, SHUT_WR);
    for (;;) {
        if (!WaitUntilReady(socket, POLLIN, deadline)) {
            problem = "it did not answer in time";
            return hoNotTaken;
        }
        char answer = 0;
        const ssize_t received = ::recv(socket, &answer, 1, 0);
        if (received == 1 && answer == TakenAnswer)
            return hoTaken;
        if (received < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        problem = "it did not take the files";
        return hoNotTaken;
    }
}

/// `what` is wrong with the file or folder at `path`.
std::string FolderProblem(const std::string& path, const std::string& what) {
    return "\"" + path + "\" " + what;
}

} // namespace

namespace {

/// True when the entry at `path` is a folder (or a socket), owned by `uid` and closed to everybody
/// else; else false with the reason.
bool IsPrivateEntry(const std::string& path, bool folder, bool followLink, uid_t uid,
                    std::string& reason) {
    struct stat info {};
    if ((followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
        reason = FolderProblem(path, "cannot be used (" + ErrnoText() + ")");
    } else if (folder ? !S_ISDIR(info.st_mode) : !S_ISSOCK(info.st_mode)) {
        reason = FolderProblem(path, folder ? "is not a folder" : "is not a socket");
    } else if (info.st_uid != uid) {
        reason = FolderProblem(path, "belongs to another user");
    } else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        reason = FolderProblem(path, "is open to other users");
    } else {
        return true;
    }
    return false;
}

} // namespace

bool IsPrivateFolder(const std::string& folder, uid_t uid, bool followLink, std::string& reason) {
    return IsPrivateEntry(folder, true, followLink, uid, reason);
}

bool IsPrivateSocket(const std::string& path, uid_t uid, std::string& reason) {
    return IsPrivateEntry(path, false, false, uid, reason);
}

std::optional<TInstancePlace> ChooseInstancePlace(const std::string& runtimeFolder,
                                                  const std::string& name, uid_t uid,
                                                  std::string& problem,
                                                  const std::string& fallbackBase) {
    std::string folder;
    std::string reason;
    // The runtime folder is the user's by the base directory rules; a relative one is ignored as
    // they say, and one that is not private is not trusted.
    if (runtimeFolder.starts_with('/') && IsPrivateFolder(runtimeFolder, uid, true, reason)) {
        folder = runtimeFolder;
    } else {
        folder = fallbackBase + "/digestor-" + std::to_string(uid);
        // Made private; one that was there already must be private too (another user may have
        // made it first, to read what is handed over).
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = FolderProblem(folder, "cannot be made (" + ErrnoText() + ")");
            return std::nullopt;
        }
        if (!IsPrivateFolder(folder, uid, false, problem))
            return std::nullopt;
    }
    if (!folder.ends_with('/'))
        folder += '/';
    TInstancePlace place{folder, folder + name + ".socket", folder + name + ".lock"};
    if (!Fits(place.SocketPath)) {
        problem = FolderProblem(place.SocketPath, "is too long for a socket");
        return std::nullopt;
    }
    return place;
}

std::optional<TInstancePlace> SessionInstancePlace(const std::string& programId,
                                                   std::string& problem) {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    std::string display = variable("WAYLAND_DISPLAY");
    if (display.empty())
        display = variable("DISPLAY");
    // One program per display: a window on another display (another session of the same user)
    // would take files the user cannot see arrive. Only safe characters reach the file name.
    std::string name = programId;
    if (!display.empty()) {
        name += '-';
        for (const char c : display.substr(0, 64)) {
            const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '.' || c == '-';
            name += safe ? c : '_';
        }
    }
    return ChooseInstancePlace(variable("XDG_RUNTIME_DIR"), name, ::getuid(), problem);
}

// ---------------------------------------------------------------------------------------------
// The listening end

TInstanceServer::TInstanceServer(TInstancePlace place, int lockDescriptor, int listenDescriptor)
    : Where(std::move(place)), Lock(lockDescriptor), Listener(listenDescriptor) {}

TInstanceServer::~TInstanceServer() {
    Stop();
}

void TInstanceServer::Serve(THandler handler, std::size_t maxSize,
                            std::chrono::milliseconds deadline) {
    if (Thread.joinable() || Listener < 0)
        return;
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        const std::string reason = ErrnoText();
        throw Exception("Cannot listen for later starts of the program. " + reason, reason);
    }
    WakeRead = ends[0];
    WakeWrite = ends[1];
    Handler = std::move(handler);
    MaxSize = maxSize;
    Deadline = deadline;
    Thread = std::thread([this] { Run(); });
}

void TInstanceServer::Stop() {
    if (Thread.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(WakeWrite, &byte, 1);
        Thread.join();
    }
    for (int* descriptor : {&WakeRead, &WakeWrite}) {
        if (*descriptor >= 0)
            ::close(std::exchange(*descriptor, -1));
    }
    if (Listener >= 0) {
        // Removed while the lock is held: no other program can have bound the name meanwhile.
        ::unlink(Where.SocketPath.c_str());
        ::close(std::exchange(Listener, -1));
    }
    if (Lock >= 0)
        ::close(std::exchange(Lock, -1));
}

void TInstanceServer::Run() {
    for (;;) {
        std::array<pollfd, 2> fds{{{Listener, POLLIN, 0}, {WakeRead, POLLIN, 0}}};
        const int ready = ::poll(fds.data(), fds.size(), -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || fds[1].revents != 0)
            return;
        TDescriptor connection(::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection) {
            TakeConnection(connection.Get());
        } else if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
            // Out of descriptors or memory: the connection stays waiting, and a pause keeps the
            // loop from spinning on it.
            ::poll(&fds[1], 1, 100);
        }
    }
}

void TInstanceServer::TakeConnection(int connection) {
    const std::optional<uid_t> peer = PeerUser(connection);
    if (!peer || !IsPeerAllowed(*peer, ::getuid()))
        return;
    const TClock::time_point deadline = TClock::now() + Deadline;
    std::string message;
    std::array<char, 65536> buffer{};
    for (;;) {
        if (!WaitUntilReady(connection, POLLIN, deadline, WakeRead))
            return;
        const ssize_t received = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (received == 0)
            break;
        if (received < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return;
        }
        if (message.size() + static_cast<std::size_t>(received) > MaxSize)
            return;
        message.append(buffer.data(), static_cast<std::size_t>(received));
    }
    bool taken = false;
    try {
        taken = Handler(std::move(message));
    } catch (const std::exception&) {
        // Not taken, so not answered: the starting program then runs on its own, and the files
        // are not lost.
        taken = false;
    }
    if (taken) {
        ::send(connection, &TakenAnswer, 1, MSG_NOSIGNAL);
    }
}

// ---------------------------------------------------------------------------------------------
// Claiming, and handing over

TInstanceClaim ClaimInstance(const TInstancePlace& place) {
    TInstanceClaim claim;
    TDescriptor lock(
        ::open(place.LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    struct stat info {};
    if (!lock || ::fstat(lock.Get(), &info) != 0) {
        claim.Problem = "cannot open \"" + place.LockPath + "\" (" + ErrnoText() + ")";
        return claim;
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        claim.Problem = FolderProblem(place.LockPath, "is not a file of this user");
        return claim;
    }
    if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            claim.Result = icRunning;
        } else {
            claim.Problem = "cannot lock \"" + place.LockPath + "\" (" + ErrnoText() + ")";
        }
        return claim;
    }

    // The lock is ours: a socket still there is one that a program left when it ended without
    // removing it.
    if (::unlink(place.SocketPath.c_str()) != 0 && errno != ENOENT) {
        claim.Problem = "cannot remove \"" + place.SocketPath + "\" (" + ErrnoText() + ")";
        return claim;
    }
    TDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_un address = AddressOf(place.SocketPath);
    // The socket is made for the user alone (the mode of an unbound socket becomes the file's),
    // and the folder keeps everybody else out in any case.
    if (!listener || ::fchmod(listener.Get(), 0600) != 0 ||
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's type
        ::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(place.SocketPath.c_str(), 0600) != 0 || ::listen(listener.Get(), SOMAXCONN) != 0) {
        claim.Problem = "cannot listen at \"" + place.SocketPath + "\" (" + ErrnoText() + ")";
        ::unlink(place.SocketPath.c_str());
        return claim;
    }
    claim.Result = icListening;
    claim.Server = std::make_unique<TInstanceServer>(place, lock.Release(), listener.Release());
    return claim;
}

THandOverResult HandOver(const TInstancePlace& place, std::string_view message,
                         std::chrono::milliseconds timeout, std::string& problem) {
    const TClock::time_point deadline = TClock::now() + timeout;
    for (;;) {
        struct stat info {};
        if (::lstat(place.SocketPath.c_str(), &info) == 0) {
            if (!IsPrivateSocket(place.SocketPath, ::getuid(), problem))
                return hoUnavailable;
            TDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            if (!socket) {
                problem = "cannot make a socket (" + ErrnoText() + ")";
                return hoUnavailable;
            }
            if (ConnectTo(socket.Get(), place.SocketPath))
                return Talk(socket.Get(), message, deadline, problem);
            // Refused: the socket of a program that ended, which the holder of the lock is about
            // to replace. Busy: many starts at once. Both pass.
            if (errno != ECONNREFUSED && errno != EAGAIN && errno != ENOENT) {
                problem = "cannot connect to \"" + place.SocketPath + "\" (" + ErrnoText() + ")";
                return hoUnavailable;
            }
        } else if (errno != ENOENT) {
            problem = "cannot look at \"" + place.SocketPath + "\" (" + ErrnoText() + ")";
            return hoUnavailable;
        }
        // The holder of the lock does not listen yet.
        if (TClock::now() >= deadline) {
            problem = "it did not answer in time";
            return hoNotTaken;
        }
        std::this_thread::sleep_for(
            std::min<TClock::duration>(RetryPause, deadline - TClock::now()));
    }
}
