#include "Messages.h"

#include <QCoreApplication>
#include <QObject>

#include <mutex>
#include <unordered_map>

namespace {

// One registered receiver. Its own lock lets a receiver be removed while a message is being
// delivered to it: removal waits for that one delivery, not for deliveries to anyone else.
struct TReceiverSlot {
    std::mutex Lock;
    TMessageReceiver* Receiver = nullptr;
};

struct TReceiverRegistry {
    std::mutex Lock;
    std::unordered_map<THandle, std::shared_ptr<TReceiverSlot>> Slots;
    THandle NextHandle = 1;
};

// Never destroyed: a worker may still post while the process runs its exit handlers.
TReceiverRegistry& Registry() {
    static auto* registry = new TReceiverRegistry;
    return *registry;
}

} // namespace

THandle RegisterReceiver(TMessageReceiver& receiver) {
    auto slot = std::make_shared<TReceiverSlot>();
    slot->Receiver = &receiver;
    auto& registry = Registry();
    std::lock_guard lock(registry.Lock);
    const THandle handle = registry.NextHandle++;
    registry.Slots.emplace(handle, std::move(slot));
    return handle;
}

void UnregisterReceiver(THandle handle) {
    std::shared_ptr<TReceiverSlot> slot;
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.Lock);
        auto found = registry.Slots.find(handle);
        if (found == registry.Slots.end()) {
            return;
        }
        slot = std::move(found->second);
        registry.Slots.erase(found);
    }
    std::lock_guard lock(slot->Lock);
    slot->Receiver = nullptr;
}

bool PostMessage(THandle handle, unsigned message, std::uintptr_t wParam, TPayload lParam) {
    TMessage posted{message, wParam, std::move(lParam)};
    if (handle == 0) {
        return false;
    }
    // A thread posts event after event to one handle: it keeps that handle's slot and finds it in
    // the registry only when it posts to another. A handle is never reused, so the slot kept is
    // the handle's for good; once unregistered, it has no receiver.
    thread_local THandle lastHandle = 0;
    thread_local std::shared_ptr<TReceiverSlot> lastSlot;
    if (handle != lastHandle) {
        std::shared_ptr<TReceiverSlot> found;
        {
            auto& registry = Registry();
            std::lock_guard lock(registry.Lock);
            const auto at = registry.Slots.find(handle);
            if (at == registry.Slots.end()) {
                return false;
            }
            found = at->second;
        }
        lastSlot = std::move(found);
        lastHandle = handle;
    }
    // While this call holds the slot's lock, the registry or the unregistering thread, which
    // waits for that lock, holds the slot too, so a receiver that posts to another handle and so
    // replaces the slot kept does not free it under this call.
    TReceiverSlot* const slot = lastSlot.get();
    std::lock_guard lock(slot->Lock);
    if (slot->Receiver == nullptr) {
        return false;
    }
    slot->Receiver->ReceiveMessage(std::move(posted));
    return true;
}

TMessageEvent::TMessageEvent(TMessage message) : QEvent(EventType()), Message(std::move(message)) {}

QEvent::Type TMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TWindowHandle::TWindowHandle(QObject* window) : Window(window), Value(RegisterReceiver(*this)) {}

TWindowHandle::~TWindowHandle() {
    UnregisterReceiver(Value);
}

void TWindowHandle::ReceiveMessage(TMessage message) {
    QCoreApplication::postEvent(Window, new TMessageEvent(std::move(message)));
}
