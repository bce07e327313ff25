#pragma once

// Runs the checksum tools of the field (coreutils' sum tools, cksfv, rhash) in a test folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

struct TToolResult {
    int ExitCode = -1;
    std::string Output;
};

inline bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command line made of plain ASCII paths in `folder` and collects its output.
inline TToolResult RunTool(const std::string& folder, const std::string& command) {
    TToolResult result;
    const std::string line = "cd '" + folder + "' && " + command + " 2>&1";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "popen failed";
        return result;
    }
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.Output.append(buffer, count);
    }
    const int status = ::pclose(pipe);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
