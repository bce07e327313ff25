#pragma once

#include "Messages.h"

#include <QObject>

#include <functional>

/// The receiving end of the messages posted to a window (PostMessage of Messages.h): it owns the
/// window's handle and hands every message to the window's handler on the window's thread, in the
/// order of posting. Make it a member of the window; when it goes, the handle names nobody and the
/// messages still queued are dropped with their payloads.
class TWindowMessages : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<void(const TMessage& message)>;

    explicit TWindowMessages(THandler handler, QObject* parent = nullptr);

    THandle Handle() const { return WindowHandle.Handle(); }

protected:
    bool event(QEvent* event) override;

private:
    THandler Handler;
    // Declared last, so it is unregistered before the handler goes.
    TWindowHandle WindowHandle{this};
};
