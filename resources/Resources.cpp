#include "Resources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE names a function in the global namespace; keep it out of any namespace.
static void InitResourcesOnce() {
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(translations);
}

void InitResources() {
    static std::once_flag once;
    std::call_once(once, InitResourcesOnce);
}
