/*
 * Runs built programs through the shell and collects what they print, and supplies the temporary
 * folders such runs write to. Each argument is quoted before it joins the command line, so the
 * shell passes it on unchanged.
 */
#include "support/Sandforge.h"

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>

namespace sandforge::test {

namespace {
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // A single quote cannot appear inside single quotes, so the string is closed, an escaped
        // quote added and the string reopened: it's becomes 'it'\''s'.
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}
}  // namespace

RunResult RunBuilt(const std::string& program, const std::vector<std::string>& args) {
    std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    command += Quote((std::filesystem::path(SANDFORGE_BINARY_DIR) / program).string());
    for (const auto& a : args) {
        command += ' ';
        command += Quote(a);
    }
    // popen's pipe carries only stdout, so stderr is merged into it.
    command += " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // An end other than a normal exit gives -1, the same value a failed popen leaves in the
    // result.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunResult RunSandforge(const std::vector<std::string>& args) { return RunBuilt("app/sandforge", args); }

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path = std::filesystem::temp_directory_path() /
           ("sandforge-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace sandforge::test
