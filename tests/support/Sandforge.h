#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sandforge::test {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Runs the built sandforge binary with the arguments; captures its output.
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
