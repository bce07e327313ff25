// The version resource parser takes any bytes: it finds a fixed block or fails with its own error.

#include "FuzzTargets.h"
#include "uVersion.h"

namespace {

void Run(std::string_view data) {
    try {
        const TFixedFileInfo info = ParseVersionResource(data);
        FuzzCheck(info.Signature == FixedFileInfoSignature, "a parsed block carries the signature");
    } catch (const EVersionResourceError&) {
    }
}

const TFuzzRegistration Registration("version", Run);

} // namespace
