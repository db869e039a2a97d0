#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sandforge::test {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Runs a program of the build (a path relative to the build folder, e.g. "tools/asset_tool")
// with the arguments, without a display or an audio device; captures its output.
RunResult RunBuilt(const std::string& program, const std::vector<std::string>& args);
// RunBuilt("app/sandforge", args).
RunResult RunSandforge(const std::vector<std::string>& args);

// A fresh temporary folder, removed at the end of the scope.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

}  // namespace sandforge::test
