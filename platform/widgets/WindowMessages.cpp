#include "WindowMessages.h"

TWindowMessages::TWindowMessages(THandler handler, QObject* parent)
    : QObject(parent), Handler(std::move(handler)) {}

bool TWindowMessages::event(QEvent* event) {
    if (event->type() != TMessageEvent::EventType())
        return QObject::event(event);
    // The payload is released with the event, however the handler ends.
    Handler(static_cast<TMessageEvent*>(event)->Message);
    return true;
}
