// Random taps and swipes over the shipped game, through the real input path: nothing crashes,
// no object outlives the run, and the balances move only by the requests the hub carried.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Building.h"
#include "App/AppModules/AppEventManager.h"
#include "Game/Managers/EconomyManager.h"
#include "Game/Managers/EventManager.h"
#include "Game/UI/Popup.h"
#include "engine/Engine.h"
#include "engine/app/Application.h"
#include "engine/app/ScreenInput.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentBuilder.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Log.h"
#include "support/Sandforge.h"

namespace {

using ::Game::Managers::EconomyManager;
using ::Game::Managers::EventManager;
using Phase = engine::ScriptTarget::PointerPhase;

// Every change the economy was asked for, split into deliveries and charges.
struct Ledger {
    long long spiceIn = 0, spiceOut = 0, metalIn = 0, metalOut = 0;
    int requests = 0;
};
Ledger g_ledger;

// A monkey may win the level: the next level starts a fresh record, so the books are closed
// when the game moves on, with the finished level's economy and the ledger as they stand then.
struct ClosedBooks {
    bool closed = false;
    long long spice = 0, metal = 0;
    Ledger ledger;
};
ClosedBooks g_closed;
const EconomyManager* g_economy = nullptr;
void CloseBooks() {
    if (g_closed.closed || g_economy == nullptr) return;
    g_closed = {true, g_economy->Spice(), g_economy->Metal(), g_ledger};
}
void CountSpice(int amount) {
    (amount >= 0 ? g_ledger.spiceIn : g_ledger.spiceOut) += amount;
    ++g_ledger.requests;
}
void CountMetal(int amount) {
    (amount >= 0 ? g_ledger.metalIn : g_ledger.metalOut) += amount;
    ++g_ledger.requests;
}

// Gestures of a make test run; `make soak` sets SANDFORGE_MONKEY_GESTURES=100000.
int GestureCount() {
    if (const char* env = std::getenv("SANDFORGE_MONKEY_GESTURES")) return std::max(1, std::atoi(env));
    return 20000;
}

TEST(Monkey, RandomTapsAndSwipesKeepTheGameWholeAndTheBooksExact) {
    const std::size_t objectsBefore = engine::Object::LiveCount();
    sandforge::test::TempDir saveDir;
    const int gestures = GestureCount();
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    std::size_t popups = 0;
    std::size_t buildings = 0;
    {
        auto engine = std::make_unique<engine::Engine>();
        const std::filesystem::path content = std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content";
        engine->Assets().SetRoot(content);
        engine->OpenSaveDirectory(saveDir.path);
        engine->Input().SetScreenSize({1080.0f, 1920.0f});
        std::vector<std::string> build;
        std::string error;
        ASSERT_TRUE(engine::LoadBuildSettings(content, build, error)) << error;
        engine->Scenes().SetBuildList(build);
        engine::Engine* raw = engine.get();
        engine->Scenes().SetSceneBuilder([raw, build](const std::string& path, engine::Scene& scene, std::string& message) {
            const auto found = std::find(build.begin(), build.end(), path);
            return engine::ContentBuilder::BuildSceneFile(raw->Assets(), path, scene, message,
                                                          static_cast<int>(found - build.begin()));
        });
        ASSERT_NE(engine->Scenes().LoadScene(0, &error), nullptr) << error;

        const auto step = [&] { engine->Frame(1.0f / 60.0f); };
        for (int i = 0; i < 600; ++i) step();  // the splash and the level load
        const EconomyManager* economy = engine::FindFirstObjectOfType<EconomyManager>();
        ASSERT_NE(economy, nullptr) << "the level did not load";
        const long long startSpice = economy->Spice();
        const long long startMetal = economy->Metal();
        g_ledger = {};
        g_closed = {};
        g_economy = economy;
        EventManager::OnSpiceUpdateRequest.Subscribe(&CountSpice);
        EventManager::OnMetalUpdateRequest.Subscribe(&CountMetal);
        AppEventManager::OnNextLevelRequest.Subscribe(&CloseBooks);

        engine::ScreenInput finger(*engine, 0);
        std::mt19937 random(20240611u);
        std::uniform_real_distribution<float> x(0.0f, 1080.0f);
        std::uniform_real_distribution<float> y(0.0f, 1920.0f);
        for (int g = 0; g < gestures; ++g) {
            const engine::Vector2 from{x(random), y(random)};
            finger.Pointer(Phase::Down, from);
            if (random() % 4 == 0) {
                // A swipe of a few frames to another point.
                const engine::Vector2 to{x(random), y(random)};
                const int frames = 2 + static_cast<int>(random() % 8);
                for (int f = 1; f <= frames; ++f) {
                    step();
                    const float t = static_cast<float>(f) / static_cast<float>(frames);
                    finger.Pointer(Phase::Move, from + (to - from) * t);
                }
                finger.Pointer(Phase::Up, to);
            } else {
                for (int f = static_cast<int>(random() % 3); f >= 0; --f) step();
                finger.Pointer(Phase::Up, from);
            }
            for (int f = 1 + static_cast<int>(random() % 3); f > 0; --f) step();
        }
        for (int i = 0; i < 60; ++i) step();
        // Panels are replaced, never piled up: at most one per building.
        popups = engine::FindObjectsOfType<::Game::UI::Popup>(true).size();
        buildings = engine::FindObjectsOfType<Building>(true).size();

        EventManager::OnSpiceUpdateRequest.Unsubscribe(&CountSpice);
        EventManager::OnMetalUpdateRequest.Unsubscribe(&CountMetal);
        AppEventManager::OnNextLevelRequest.Unsubscribe(&CloseBooks);
        g_economy = nullptr;
        economy = engine::FindFirstObjectOfType<EconomyManager>();
        ASSERT_NE(economy, nullptr);
        const Ledger& books = g_closed.closed ? g_closed.ledger : g_ledger;
        const long long spice = g_closed.closed ? g_closed.spice : economy->Spice();
        const long long metal = g_closed.closed ? g_closed.metal : economy->Metal();
        // The taps did things: something was bought and something delivered.
        EXPECT_LT(books.spiceOut, 0);
        EXPECT_GT(books.spiceIn, 0);
        EXPECT_EQ(spice, startSpice + books.spiceIn + books.spiceOut)
            << "delivered " << books.spiceIn << ", charged " << books.spiceOut << (g_closed.closed ? " (closed at the level's end)" : "");
        EXPECT_EQ(metal, startMetal + books.metalIn + books.metalOut)
            << "delivered " << books.metalIn << ", charged " << books.metalOut;
        std::printf("monkey: %d gestures, %d requests; spice +%lld %lld, metal +%lld %lld; %zu popups, %zu buildings\n",
                    gestures, g_ledger.requests, g_ledger.spiceIn, g_ledger.spiceOut, g_ledger.metalIn, g_ledger.metalOut,
                    popups, buildings);
        engine->World().BroadcastQuit();
    }
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    EXPECT_GT(buildings, 0u);
    EXPECT_LE(popups, buildings);
    // Once the engine is gone, nothing it made is left.
    EXPECT_EQ(engine::Object::LiveCount(), objectsBefore);
}

}  // namespace
