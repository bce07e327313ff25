#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

/// Runs the windows' action update handlers whenever the application becomes idle: each time the
/// event loop of the user-interface thread is about to wait for new events. The handlers set the
/// enabled or checked state of their actions from the program's state, so they must be cheap.
class TActionUpdates : public QObject {
    Q_OBJECT
public:
    /// The one instance of the user-interface thread; made on first use, after the application.
    static TActionUpdates& Instance();

    /// Registers `update`; it runs at every idle moment until `context` is destroyed.
    void Add(QObject* context, std::function<void()> update);
    /// Runs every registered handler now (also what the idle hook does).
    void RunUpdates();

private:
    explicit TActionUpdates(QObject* parent);

    struct TEntry {
        QPointer<QObject> Context;
        std::function<void()> Update;
    };
    std::vector<TEntry> Entries;
    bool Running = false;
};
