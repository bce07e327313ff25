// Every committed input of every fuzz target, the seeds and each input that ever found a fault,
// runs through its target again: a fault that was fixed stays fixed.

#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string ReadInput(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(FuzzCorpus, EveryCommittedInputPasses) {
    ASSERT_FALSE(FuzzTargets().empty());
    for (const TFuzzTarget& target : FuzzTargets()) {
        SCOPED_TRACE(target.Name);
        const std::filesystem::path folder =
            std::filesystem::path(DIGESTOR_FUZZ_CORPUS) / target.Name;
        std::vector<std::filesystem::path> inputs;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            inputs.push_back(entry.path());
        }
        std::sort(inputs.begin(), inputs.end());
        EXPECT_FALSE(inputs.empty()) << "no seeds in " << folder;
        for (const auto& input : inputs) {
            SCOPED_TRACE(input.filename().string());
            try {
                target.Run(ReadInput(input));
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
        }
    }
}
