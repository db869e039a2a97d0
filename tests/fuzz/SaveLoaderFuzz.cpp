// Feeds arbitrary bytes to the game as its save file: the text check, then the store opened with
// the game's schema (with its recovery), the record read from it and written back. Nothing may
// crash, hang or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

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

    // The check a tool or the start-up makes of the text alone...
    std::optional<SaveData> checked;
    static_cast<void>(SaveSystem::ReadStoreText(std::string_view(reinterpret_cast<const char*>(data), size), checked));
    // ...and the store the game opens with its schema, its record read and written back.
    engine::SaveStore store(dir, SaveSystem::Schema());
    SaveData record(1, PlayerData());
    if (const std::optional<nlohmann::json> stored = store.LoadJson("saveData")) {
        static_cast<void>(ReadSaveData(*stored, record));
    }
    static_cast<void>(store.Save("saveData", record));
    return 0;
}
