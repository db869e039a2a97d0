/*
 * Gives each test an engine whose content lives in a private temporary folder. The constructor
 * points the asset database at that folder and installs the scene builder, so a scene text can be
 * written to disk and then loaded through the scene manager like any other scene file.
 */
#include "support/EngineFixture.h"

#include <unistd.h>

#include <atomic>

#include "engine/content/ContentBuilder.h"

namespace sandforge::test {

namespace {
std::filesystem::path MakeTempRoot() {
    // The process id separates test processes running at once, and the counter separates fixtures
    // within one process.
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("sandforge-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

EngineFixture::EngineFixture() : _root(MakeTempRoot()) {
    // The journal is one static list for the whole process, so entries from an earlier test would
    // otherwise show up in this one.
    Journal().clear();
    // Texts must name a font that exists; every test's content gets the game's fonts.
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content" / "fonts", _root / "fonts", ec);
    _engine.Assets().SetRoot(_root);
    _engine.Scenes().SetSceneBuilder([this](const std::string& path, engine::Scene& scene, std::string& error) {
        return engine::ContentBuilder::BuildSceneFile(_engine.Assets(), path, scene, error);
    });
}

EngineFixture::~EngineFixture() {
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
}

void EngineFixture::WriteContent(const std::string& relativePath, const std::string& text) {
    const auto full = _root / relativePath;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full) << text;
}

void EngineFixture::Step(int count) {
    for (int i = 0; i < count; ++i) _engine.Frame(1.0f / 60.0f);
}

engine::Scene* EngineFixture::LoadSceneText(const std::string& json, std::string* error) {
    // Static, so the number keeps rising across fixtures and no two loaded texts share a scene
    // path.
    static int n = 0;
    const std::string path = "scenes/Test" + std::to_string(n++) + ".json";
    WriteContent(path, json);
    auto list = _engine.Scenes().BuildList();
    // The new scene goes at the end, which keeps the indices of scenes already in the list; its
    // own index is therefore size - 1.
    list.push_back(path);
    _engine.Scenes().SetBuildList(list);
    return _engine.Scenes().LoadScene(static_cast<int>(list.size()) - 1, error);
}

}  // namespace sandforge::test
