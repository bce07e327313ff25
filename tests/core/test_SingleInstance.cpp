// One program per user: a later start hands its command line to the running program, whose core
// adds it as its own; --new-window, an unusable channel and a program that does not answer leave
// the start on its own, which says so.

#include "uSingleInstance.h"

#include "../platform/TestFiles.h"
#include "CoreTestSupport.h"
#include "InstanceChannel.h"
#include "uThreads.h"

#include <QObject>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TArgs = std::vector<std::string>;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        std::string problem;
        Place = ChooseInstancePlace(Folder.Path, "test", getuid(), problem);
        ASSERT_TRUE(Place) << problem;
    }

    std::unique_ptr<TSingleInstance> Start(const TArgs& arguments,
                                           std::chrono::milliseconds timeout = 5s) {
        return std::make_unique<TSingleInstance>(ParseCommandLine(arguments), Place, "", "/cwd",
                                                 timeout);
    }

    /// A core that records what it was asked, as the windows would see it.
    struct TFirst {
        // The delivery comes last, as it does after the windows in the program.
        explicit TFirst(TSingleInstance& instance) : Core({}) {
            QObject::connect(&Core, &TCore::ActivationWanted, &Context, [this] { ++Activations; });
            QObject::connect(&Core, &TCore::ChecksumFilesWanted, &Context,
                             [this] { ++ChecksumFileRequests; });
            QObject::connect(&Core, &TCore::MessageAdded, &Context,
                             [this](const TUserMessage& message) { Messages.push_back(message); });
            Delivery.emplace(instance, Core);
        }
        std::vector<std::string> Queued() const {
            std::vector<std::string> paths;
            std::string path;
            while (Core.Queue().Pop(path))
                paths.push_back(path);
            return paths;
        }

        TCore Core;
        QObject Context;
        std::optional<TInstanceDelivery> Delivery;
        int Activations = 0;
        int ChecksumFileRequests = 0;
        std::vector<TUserMessage> Messages;
    };

    TTempFolder Folder;
    std::optional<TInstancePlace> Place;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsCommandLineToTheRunningCore) {
    const std::string file = Folder.Write("\xE9t\xE9\nline.txt", "x");
    const auto first = Start({Folder / "own"});
    ASSERT_EQ(first->Outcome(), TSingleInstance::soListening);
    EXPECT_FALSE(first->Notice());
    TFirst program(*first);
    program.Core.SetCommandLine(ParseCommandLine({Folder / "own"}));

    // Before the window has processed its own command line: it waits, and comes after.
    const auto second = Start({file, "relative\xFF", "--verify"});
    EXPECT_EQ(second->Outcome(), TSingleInstance::soHandedOver);
    EXPECT_FALSE(second->Notice());
    ASSERT_TRUE(WaitFor([&] { return program.Activations == 1; }));
    EXPECT_TRUE(program.Queued().empty());
    EXPECT_EQ(program.ChecksumFileRequests, 0);

    program.Core.ProcessCommandLine();
    EXPECT_EQ(program.Queued(), (TArgs{file}));
    EXPECT_EQ(program.ChecksumFileRequests, 1);
    // The own path and the relative one, from the second start's folder, name nothing.
    ASSERT_EQ(program.Messages.size(), 2u);
    EXPECT_EQ(program.Messages[0].Details, TArgs{Folder / "own"});
    EXPECT_EQ(program.Messages[1].Details, TArgs{"/cwd/relative\xFF"});

    // Afterwards, at once; a bare start only brings the window to the front.
    EXPECT_EQ(Start({"--", "-c", file})->Outcome(), TSingleInstance::soHandedOver);
    ASSERT_TRUE(WaitFor([&] { return program.Activations == 2; }));
    EXPECT_EQ(program.Queued(), (TArgs{file})); // "/cwd/-c" names nothing
    EXPECT_EQ(Start({})->Outcome(), TSingleInstance::soHandedOver);
    ASSERT_TRUE(WaitFor([&] { return program.Activations == 3; }));
    EXPECT_TRUE(program.Queued().empty());
}

TEST_F(SingleInstanceTest, ANewWindowRunsOnItsOwnAndTheFirstGoesOnListening) {
    const auto first = Start({});
    ASSERT_EQ(first->Outcome(), TSingleInstance::soListening);
    auto separate = Start({"--new-window", "a"});
    EXPECT_EQ(separate->Outcome(), TSingleInstance::soAlone);
    EXPECT_FALSE(separate->Notice());
    separate.reset();
    EXPECT_EQ(Start({"b"})->Outcome(), TSingleInstance::soHandedOver);
}

TEST_F(SingleInstanceTest, ALateOrUnreachableProgramLeavesTheStartOnItsOwnAndItSaysSo) {
    // The lock is held, but nobody answers: a program that hangs.
    TInstanceClaim hung = ClaimInstance(*Place);
    ASSERT_EQ(hung.Result, icListening);
    const auto late = Start({"a"}, 300ms);
    EXPECT_EQ(late->Outcome(), TSingleInstance::soAlone);
    ASSERT_TRUE(late->Notice());
    EXPECT_EQ(late->Notice()->Kind, mkInformation);
    EXPECT_EQ(late->Notice()->Text, "The running Digestor did not take the files");
    EXPECT_EQ(late->Notice()->Details, TArgs{"This window hashes them: nothing is lost."});
    EXPECT_EQ(late->Notice()->Reason, "it did not answer in time");

    // The notice reaches the messages; the start's own files are its own.
    TFirst program(*late);
    ASSERT_EQ(program.Messages.size(), 1u);
    EXPECT_EQ(program.Messages[0].Text, late->Notice()->Text);

    // No place for the channel: on its own, with the reason.
    const TSingleInstance nowhere(ParseCommandLine({"a"}), std::nullopt,
                                  "\"/tmp/digestor-1000\" belongs to another user", "/cwd");
    EXPECT_EQ(nowhere.Outcome(), TSingleInstance::soAlone);
    ASSERT_TRUE(nowhere.Notice());
    EXPECT_EQ(nowhere.Notice()->Kind, mkWarning);
    EXPECT_EQ(nowhere.Notice()->Reason, "\"/tmp/digestor-1000\" belongs to another user");
}

TEST_F(SingleInstanceTest, ThePlaceIsFreedWhenTheProgramEnds) {
    MakeSocketFile(Place->SocketPath); // left by a crash
    auto first = Start({});
    ASSERT_EQ(first->Outcome(), TSingleInstance::soListening);
    { TFirst program(*first); }
    // The delivery is gone: the program is ending, the next start runs the program.
    const auto next = Start({"a"});
    EXPECT_EQ(next->Outcome(), TSingleInstance::soListening);
}

} // namespace
