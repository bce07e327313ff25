#pragma once

#include "uDigestor.h"

#include <functional>
#include <string>

/// The digests a single digestor list gives for `bytes` fed at once.
inline THashList DigestsAtOnce(THashTypes types, const std::string& bytes) {
    TDigestorList list;
    list.Start(types);
    list.UpdateText(bytes);
    list.Finalize();
    THashList hashes;
    list.CollectHashes(hashes);
    return hashes;
}

/// A digestor that stands in for a real one to act at a chosen buffer: OnUpdate runs on the
/// thread that feeds it, with the number of buffers fed since the probe was made (1 for the
/// first), and may throw as a failing library would. Its digest is always "probe".
class TProbeDigestor final : public TDigestor {
public:
    explicit TProbeDigestor(std::function<void(int)> onUpdate) : OnUpdate(std::move(onUpdate)) {}

    std::string GetDigestText() const override { return "probe"; }
    void Update(const std::uint8_t*, std::uint32_t) override { OnUpdate(++Calls); }
    const char* ClassName() const override { return "TProbeDigestor"; }

private:
    std::function<void(int)> OnUpdate;
    int Calls = 0;
};
