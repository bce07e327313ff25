#pragma once

#include "Exception.h"

#include <QObject>

#include <functional>
#include <utility>

/// Connects `signal` of `sender` to `slot` (a member function of `receiver`, or any callable
/// that takes the receiver first) so that an error the slot throws goes to the general error
/// handling (HandleError) instead of unwinding through Qt, which does not support that. The slot
/// may take fewer arguments than the signal carries, as with QObject::connect.
template <class TSender, class TSignal, class TReceiver, class TSlot>
QMetaObject::Connection GuardedConnect(const TSender* sender, TSignal signal, TReceiver* receiver,
                                       TSlot slot) {
    return QObject::connect(
        sender, signal, receiver,
        [receiver, slot](auto&&... args)
            -> decltype(std::invoke(slot, receiver, std::forward<decltype(args)>(args)...),
                        void()) {
            Guarded([&] { std::invoke(slot, receiver, std::forward<decltype(args)>(args)...); });
        });
}
