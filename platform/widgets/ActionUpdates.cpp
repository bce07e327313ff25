#include "ActionUpdates.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <algorithm>

TActionUpdates& TActionUpdates::Instance() {
    // Parented to the application so that it goes with it; the idle hook is the dispatcher of the
    // thread that first asks, the user-interface thread.
    static QPointer<TActionUpdates> instance;
    if (instance.isNull())
        instance = new TActionUpdates(QCoreApplication::instance());
    return *instance;
}

TActionUpdates::TActionUpdates(QObject* parent) : QObject(parent) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &TActionUpdates::RunUpdates);
    }
}

void TActionUpdates::Add(QObject* context, std::function<void()> update) {
    Entries.push_back({context, std::move(update)});
}

void TActionUpdates::RunUpdates() {
    // A handler may show a window or pump events; it must not re-enter the list it is walked from.
    if (Running)
        return;
    Running = true;
    std::erase_if(Entries, [](const TEntry& entry) { return entry.Context.isNull(); });
    // Handlers registered meanwhile are appended; index loop so that growth is safe.
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        if (!Entries[i].Context.isNull())
            Entries[i].Update();
    }
    Running = false;
}
