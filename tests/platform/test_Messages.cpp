/*
 * Checks posting of messages, each carrying a number and an optional owned or shared payload, to
 * receivers named by a handle. A TMessageReceiver registered for a handle gets each message
 * through ReceiveMessage, already there when PostMessage returns; a QObject holding a
 * TWindowHandle gets TMessageEvent events instead, handled only when its Qt event loop runs. Where
 * no receiver takes a message, PostMessage returns false and the payload is freed.
 */
#include "Messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>

#include <string>
#include <thread>
#include <vector>

namespace {

struct TText {
    std::string Text;
};

// Keeps messages in arrival order without a lock, since only the posting thread fills it.
class TCollector : public TMessageReceiver {
public:
    void ReceiveMessage(TMessage message) override { Received.push_back(std::move(message)); }
    std::vector<TMessage> Received;
};

// A window stand-in: collects the message events Qt delivers to it.
class TWindow : public QObject {
public:
    std::vector<TMessage> Received;
    TWindowHandle Handle{this};

protected:
    void customEvent(QEvent* event) override {
        if (event->type() == TMessageEvent::EventType()) {
            // Moving the message out passes its payload's ownership into Received.
            Received.push_back(std::move(static_cast<TMessageEvent*>(event)->Message));
        }
    }
};

} // namespace

TEST(Messages, NobodyReceivesAndThePayloadIsReleased) {
    auto text = std::make_shared<TText>();
    std::weak_ptr<TText> watch = text;
    // Handle 0 names no receiver, so the post fails and drops the only reference to the payload.
    EXPECT_FALSE(PostMessage(0, WM_USER, 1, std::move(text)));
    EXPECT_TRUE(watch.expired());

    TCollector collector;
    const THandle handle = RegisterReceiver(collector);
    UnregisterReceiver(handle);
    auto late = std::make_unique<TText>();
    EXPECT_FALSE(PostMessage(handle, WM_USER, 1, std::move(late)));
    EXPECT_TRUE(collector.Received.empty());
    // A later receiver never inherits the gone one's handle.
    TCollector next;
    TReceiverRegistration registration(next);
    EXPECT_NE(registration.Handle, handle);
    EXPECT_NE(registration.Handle, 0u);
}

TEST(Messages, AReceiverGetsItsMessagesInOrderWithTheirPayloads) {
    TCollector collector;
    TReceiverRegistration registration(collector);
    auto shared = std::make_shared<TText>(TText{"shared"});
    EXPECT_TRUE(PostMessage(registration.Handle, WM_USER + 10, 5, 42));
    EXPECT_TRUE(PostMessage(registration.Handle, WM_USER + 10, 2, shared));
    EXPECT_TRUE(
        PostMessage(registration.Handle, WM_USER + 10, 1, std::make_unique<TText>(TText{"owned"})));
    ASSERT_EQ(collector.Received.size(), 3u);
    EXPECT_EQ(collector.Received[0].WParam, 5u);
    EXPECT_EQ(collector.Received[0].LParam.Number, 42);
    EXPECT_FALSE(collector.Received[0].LParam.HasObject());
    EXPECT_EQ(collector.Received[1].LParam.Get<TText>(), shared);
    // Asking for a type other than the one stored yields nullptr, not a cast.
    EXPECT_EQ(collector.Received[1].LParam.Get<std::string>(), nullptr);
    EXPECT_EQ(collector.Received[2].LParam.Get<TText>()->Text, "owned");
}

TEST(Messages, AWindowHandlesPostedMessagesOnItsThreadAndDropsThemWhenGone) {
    int argc = 0;
    // The application object lets processEvents deliver the events queued from the other thread.
    QCoreApplication application(argc, nullptr);
    auto window = std::make_unique<TWindow>();
    const THandle handle = window->Handle.Handle();

    std::thread poster([handle] {
        for (int i = 0; i < 100; ++i) {
            PostMessage(handle, WM_USER + 10, static_cast<std::uintptr_t>(i), i * 2);
        }
    });
    // All 100 posts end before any is handled, so the order check below tests the queue itself.
    poster.join();
    QDeadlineTimer deadline(10000);
    // Waits in 100 ms steps, up to 10000 ms in all.
    while (window->Received.size() < 100 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    ASSERT_EQ(window->Received.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(window->Received[static_cast<std::size_t>(i)].WParam, static_cast<unsigned>(i));
        EXPECT_EQ(window->Received[static_cast<std::size_t>(i)].LParam.Number, i * 2);
    }

    // Queued but never handled: destroying the window releases the payload.
    auto text = std::make_shared<TText>();
    std::weak_ptr<TText> watch = text;
    EXPECT_TRUE(PostMessage(handle, WM_USER + 10, 1, std::move(text)));
    EXPECT_FALSE(watch.expired());
    // The message is still queued, so destroying the window must discard it and free the payload.
    window.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(PostMessage(handle, WM_USER + 10, 1, 0));
}
