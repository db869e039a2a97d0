// Feeds arbitrary bytes to the game as its save file: the store reads it (with its recovery),
// the game's record is loaded from it and written back. Nothing may crash, hang or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MainSystem/SaveLoad/SaveData.h"
#include "MainSystem/SaveLoad/SaveSystem.h"
#include "engine/services/Log.h"
#include "engine/services/SaveStore.h"

namespace {
// This process's scratch folder, removed at exit.
std::filesystem::path ScratchPath() {
    return std::filesystem::temp_directory_path() / ("sandforge-save-fuzz-" + std::to_string(::getpid()));
}

const std::filesystem::path& Directory() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path path = ScratchPath();
        std::filesystem::create_directories(path);
        engine::Log::SetMinimumLevel(engine::LogLevel::Off);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchPath(), ignored);
        });
        return path;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = Directory();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(entry.path(), ec);
    std::ofstream(dir / "save.json", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::SaveStore store(dir);
    const SaveData record = store.Load("saveData", SaveData(1, PlayerData()));
    static_cast<void>(store.Load(SaveSystem::IsInTutorial, true));
    static_cast<void>(store.Load(SaveSystem::hasOpenedTent, false));
    static_cast<void>(store.Load(SaveSystem::hasOpenedSpice, false));
    static_cast<void>(store.Save("saveData", record));
    return 0;
}
