#include "uFunctions.h"

bool GetFileProperties(const std::string& /*path*/, TFileProperties& /*properties*/) {
    return false;
}
