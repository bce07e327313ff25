#include "FuzzTargets.h"

namespace {

// A function-local list: registrations run during static start-up, in any order of the files.
std::vector<TFuzzTarget>& Targets() {
    static std::vector<TFuzzTarget> targets;
    return targets;
}

} // namespace

const std::vector<TFuzzTarget>& FuzzTargets() {
    return Targets();
}

TFuzzRegistration::TFuzzRegistration(const char* name, void (*run)(std::string_view data)) {
    Targets().push_back({name, run});
}

void FuzzCheck(bool holds, const char* what) {
    if (!holds) {
        throw EFuzzFinding(what);
    }
}
