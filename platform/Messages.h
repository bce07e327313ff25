#pragma once

#include <QEvent>

#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

class QObject;

/// The first message number free for a program's own messages, as Windows numbers them.
constexpr unsigned WM_USER = 0x0400;

/// Names a receiver of posted messages, as a window handle does. 0 names nobody; a handle is
/// never reused, so the handle of a gone receiver names nobody too.
using THandle = std::uintptr_t;

/// The lParam of a message: a number, or an object. The message holds the object; it is shared
/// with whoever else holds it (a record the worker is still filling) or owned by the message
/// alone (a text made for the message), and it is released with the last holder, also when the
/// message reaches nobody.
class TPayload {
public:
    TPayload() = default;
    TPayload(std::intptr_t number) : Number(number) {}
    template <class T>
    TPayload(std::shared_ptr<T> object) : Object(std::move(object)), ObjectType(typeid(T)) {}
    template <class T>
    TPayload(std::unique_ptr<T> object) : TPayload(std::shared_ptr<T>(std::move(object))) {}

    /// The object if it is a T, else null.
    template <class T> std::shared_ptr<T> Get() const {
        if (!Object || ObjectType != typeid(T)) {
            return nullptr;
        }
        return std::static_pointer_cast<T>(Object);
    }
    /// As Get, moving the object out of the payload when it is a T.
    template <class T> std::shared_ptr<T> Take() {
        if (!Object || ObjectType != typeid(T)) {
            return nullptr;
        }
        return std::static_pointer_cast<T>(std::move(Object));
    }
    bool HasObject() const { return Object != nullptr; }

    /// The number; 0 for an object.
    std::intptr_t Number = 0;

private:
    std::shared_ptr<void> Object;
    std::type_index ObjectType = typeid(void);
};

/// One posted message.
struct TMessage {
    unsigned Message = 0;
    std::uintptr_t WParam = 0;
    TPayload LParam;
};

/// Receives the messages posted to the handle it is registered under. ReceiveMessage runs on the
/// posting thread, one call at a time per receiver, in the order of posting from one thread; it
/// must not block for long and must not unregister its own handle.
class TMessageReceiver {
public:
    virtual ~TMessageReceiver() = default;
    virtual void ReceiveMessage(TMessage message) = 0;
};

/// Registers `receiver` and returns its new handle.
THandle RegisterReceiver(TMessageReceiver& receiver);
/// Removes the handle's receiver. When it returns, no call to the receiver is under way and none
/// will follow, so the receiver may be destroyed.
void UnregisterReceiver(THandle handle);

/// A registration that ends with its scope.
class TReceiverRegistration {
public:
    explicit TReceiverRegistration(TMessageReceiver& receiver)
        : Handle(RegisterReceiver(receiver)) {}
    ~TReceiverRegistration() { UnregisterReceiver(Handle); }
    TReceiverRegistration(const TReceiverRegistration&) = delete;
    TReceiverRegistration& operator=(const TReceiverRegistration&) = delete;

    const THandle Handle;
};

/// Hands the message to the receiver of `handle`; true if there was one. For handle 0 or a gone
/// receiver nothing happens and the payload is released.
bool PostMessage(THandle handle, unsigned message, std::uintptr_t wParam, TPayload lParam);

/// The Qt event that brings a posted message to a window, on the window's thread.
class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(TMessage message);
    /// The event type of every TMessageEvent.
    static QEvent::Type EventType();

    TMessage Message;
};

/// A window's handle: messages posted to it travel through Qt's event queue as TMessageEvents
/// to `window` and are handled there in the order they were posted. Make it a member of the
/// window, so that it unregisters before the window goes; Qt drops, and so releases, the events
/// still queued for a window that is destroyed.
class TWindowHandle final : private TMessageReceiver {
public:
    explicit TWindowHandle(QObject* window);
    ~TWindowHandle() override;
    TWindowHandle(const TWindowHandle&) = delete;
    TWindowHandle& operator=(const TWindowHandle&) = delete;

    THandle Handle() const { return Value; }

private:
    void ReceiveMessage(TMessage message) override;

    QObject* const Window;
    const THandle Value;
};
