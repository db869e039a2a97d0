// Feeds arbitrary bytes to the content loader as a scene and as an asset file, beside the
// shipped content (so references to real templates and assets resolve). Whatever the bytes,
// the loader builds the scene or refuses it with a message; nothing may crash, hang or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentBuilder.h"
#include "engine/core/Scene.h"
#include "engine/services/Log.h"

namespace {
// This process's scratch folder, removed at exit.
std::filesystem::path ScratchPath() {
    return std::filesystem::temp_directory_path() / ("sandforge-content-fuzz-" + std::to_string(::getpid()));
}

// A content root whose folders are the shipped ones, plus the fuzzed files.
const std::filesystem::path& Root() {
    static const std::filesystem::path root = [] {
        std::filesystem::path path = ScratchPath();
        std::filesystem::create_directories(path / "scenes");
        const std::filesystem::path shipped = std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content";
        std::error_code ec;
        for (const char* folder : {"assets", "templates", "fonts", "sprites", "textures"}) {
            std::filesystem::create_directory_symlink(shipped / folder, path / folder, ec);
        }
        engine::Log::SetMinimumLevel(engine::LogLevel::Off);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchPath(), ignored);
        });
        return path;
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Engine engine;
    const std::filesystem::path& root = Root();
    std::ofstream(root / "scenes/Fuzz.json", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::AssetDatabase assets;
    assets.SetRoot(root);
    {
        engine::Scene scene("Fuzz");
        std::string error;
        static_cast<void>(engine::ContentBuilder::BuildSceneFile(assets, "scenes/Fuzz.json", scene, error, 1));
    }
    // The same bytes as a template or a data asset.
    std::string error;
    static_cast<void>(assets.Load("scenes/Fuzz.json", &error));
    return 0;
}
