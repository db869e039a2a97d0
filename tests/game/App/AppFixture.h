#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "App/AppModules/AppEventManager.h"
#include "App/AppModules/GameManager.h"
#include "App/AppModules/LevelSceneManager.h"
#include "App/AppModules/NotificationManager.h"
#include "App/AppModules/UIManager.h"
#include "App/ApplicationQuitOrPause.h"
#include "App/EventSystemSingleton.h"
#include "App/Presentation/Controllers/CanvasController.h"
#include "App/Presentation/Managers/CanvasManager.h"
#include "Game/Scriptables/StatsCache.h"
#include "Locator.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Log.h"
#include "engine/services/SaveStore.h"
#include "support/EngineFixture.h"

namespace sandforge::test {

// How the test build's persistent scene is authored.
struct PersistentSceneOptions {
    // Authors the UI module before the level scene manager, so it subscribes first.
    bool uiManagerFirst = false;
    std::string firstScreen = "SplashScreen";
    // The loading canvas's component type.
    std::string loadingCanvasType = "CanvasController";
    std::string loadingCanvasFields;    // extra fields of that component, JSON members
    std::string loadingCanvasChildren;  // children of the loading canvas, JSON array items
    int defaultSpice = 200;
    int defaultMetal = 0;
    std::string gameManagerFields;  // extra fields of the GameManager, JSON members
    int gameManagers = 1;           // more than one authors duplicates
    std::string levelObjects;       // extra objects of every level scene, JSON array items
};

// An engine per test with the app shell's static state reset and a save folder of its own, plus
// a small build: a persistent scene with the app modules, canvases and the quit hook, and level
// scenes that each hold a Locator on the live balances asset and a marker object "LevelN".
class AppFixture : public EngineFixture {
protected:
    AppFixture() : _hadConsole(engine::Log::ConsoleOutput()) {
        ResetStatics();
        engine::Log::SetConsoleOutput(false);
        _engine.OpenSaveDirectory(_root / "save");
    }
    ~AppFixture() override {
        ResetStatics();
        engine::Log::SetConsoleOutput(_hadConsole);
    }

    static void ResetStatics() {
        AppEventManager::ResetAll();
        Velt::App::Managers::App::ApplicationQuitOrPause::RemoveAll();
        Velt::App::Managers::GameManager::ResetForTests();
        Singleton<Velt::App::Managers::LevelSceneManager>::ResetForTests();
        Singleton<Velt::App::Managers::UIManager>::ResetForTests();
        Singleton<NotificationManager>::ResetForTests();
        Singleton<Velt::App::Managers::App::EventSystemSingleton>::ResetForTests();
        SingletonBehaviour<Locator>::ResetForTests();
        engine::Log::SetEnabled(true);
    }

    static std::string PersistentScene(const PersistentSceneOptions& o) {
        std::string gameManager;
        for (int i = 0; i < o.gameManagers; ++i) {
            gameManager += fmt::format(R"({}{{"name": "GameManager", "components": [{{"type": "Velt.App.Managers.GameManager",
                "fields": {{"_defaultStatsCache": {{"asset": "assets/DefaultStatsCache.json"}}{}}}}}]}})",
                                       i == 0 ? "" : ", ", o.gameManagerFields.empty() ? "" : ", " + o.gameManagerFields);
        }
        const std::string levelSceneManager =
            R"({"name": "LevelSceneManager", "components": [{"type": "Velt.App.Managers.LevelSceneManager"}]})";
        const std::string uiManager = fmt::format(
            R"({{"name": "UIManager", "components": [{{"type": "Velt.App.Managers.UIManager", "fields": {{"FirstScreen": "{}"}}}}]}})",
            o.firstScreen);
        const std::string loadingFields = o.loadingCanvasFields.empty() ? "" : ", " + o.loadingCanvasFields;
        const std::string canvases = fmt::format(R"({{"name": "Canvases", "components": [{{"type": "CanvasManager"}}], "children": [
            {{"name": "GameCanvas", "components": [{{"type": "CanvasController", "fields": {{"CanvasType": "GameUI"}}}}]}},
            {{"name": "SettingsCanvas", "components": [{{"type": "CanvasController", "fields": {{"CanvasType": "SettingsMenu"}}}}]}},
            {{"name": "LoadingCanvas", "components": [{{"type": "{}", "fields": {{"CanvasType": "LoadingScreen"{}}}}}],
              "children": [{}]}},
            {{"name": "SplashCanvas", "components": [{{"type": "CanvasController", "fields": {{"CanvasType": "SplashScreen"}}}}]}}]}})",
                                                 o.loadingCanvasType, loadingFields, o.loadingCanvasChildren);
        const std::string quitHook =
            R"({"name": "QuitHook", "components": [{"type": "Velt.App.Managers.App.ApplicationQuitOrPause"}]})";
        const std::string modules = o.uiManagerFirst ? uiManager + ", " + gameManager + ", " + levelSceneManager
                                                     : gameManager + ", " + levelSceneManager + ", " + uiManager;
        return fmt::format(R"({{"objects": [{}, {}, {}]}})", modules, canvases, quitHook);
    }

    // Writes the build: the persistent scene and `levelScenes` level scenes.
    void WriteBuild(int levelScenes, const PersistentSceneOptions& options = {}) {
        WriteContent("assets/DefaultStatsCache.json",
                     fmt::format(R"({{"type": "DefaultNamespace.Game.Scriptables.StatsCache", "fields": {{"Spice": {}, "Metal": {}}}}})",
                                 options.defaultSpice, options.defaultMetal));
        WriteContent("assets/LiveStatsCache.json",
                     R"({"type": "DefaultNamespace.Game.Scriptables.StatsCache", "fields": {"Spice": 0, "Metal": 0}})");
        WriteContent("scenes/Persistent.json", PersistentScene(options));
        std::vector<std::string> build{"scenes/Persistent.json"};
        for (int i = 1; i <= levelScenes; ++i) {
            const std::string path = fmt::format("scenes/Level{}.json", i);
            WriteContent(path, fmt::format(R"({{"objects": [
                {{"name": "Locator", "components": [{{"type": "Locator", "fields": {{"_statsCache": {{"asset": "assets/LiveStatsCache.json"}}}}}}]}},
                {{"name": "Level{}"}}{}{}]}})",
                                           i, options.levelObjects.empty() ? "" : ", ", options.levelObjects));
            build.push_back(path);
        }
        _engine.Scenes().SetBuildList(build);
    }

    // Loads the persistent scene (the app's start-up); the first frame has not run yet.
    void Launch() { ASSERT_NE(_engine.Scenes().LoadScene(0), nullptr); }

    // Steps until no level load is running (at most `maxFrames`).
    void StepUntilLoaded(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (!Velt::App::Managers::LevelSceneManager::LevelLoadInProgress()) return;
        }
        FAIL() << "the level load did not finish";
    }

    // Stores a record before launch.
    void StoreRecord(const nlohmann::json& record) { ASSERT_TRUE(_engine.Save().SaveJson("saveData", record)); }

    [[nodiscard]] std::optional<nlohmann::json> StoredRecord() { return _engine.Save().LoadJson("saveData"); }

    [[nodiscard]] static Velt::App::Managers::GameManager& Game() {
        return *Velt::App::Managers::GameManager::GetInstance();
    }

    // The type of the canvas shown, or nullopt.
    [[nodiscard]] static std::optional<CanvasType> Shown() {
        const auto* manager = engine::FindFirstObjectOfType<CanvasManager>();
        const CanvasController* shown = manager != nullptr ? manager->ShownCanvas() : nullptr;
        if (shown == nullptr) return std::nullopt;
        return shown->CanvasType();
    }

    // The build index of the level scene loaded beside the persistent scene, or -1.
    [[nodiscard]] int LoadedLevelIndex() {
        const auto& scenes = _engine.Scenes();
        return scenes.SceneCount() == 2 ? scenes.GetSceneAt(1)->BuildIndex() : -1;
    }

    [[nodiscard]] static DefaultNamespace::Game::Scriptables::StatsCache* LiveBalances() {
        const Locator* locator = Locator::Instance();
        return locator != nullptr ? locator->StatsCache() : nullptr;
    }

private:
    bool _hadConsole;
};

}  // namespace sandforge::test
