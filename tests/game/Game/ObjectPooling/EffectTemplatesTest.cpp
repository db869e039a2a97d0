// The game's own effect templates: each shows, stays within the drawing budget and ends on its
// own (a pooled effect puts itself away; the nuke stops, or the sandworm's flow never goes on).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace {

// Particles alive at once in one effect, at most: what drawing an effect may cost.
constexpr int kParticleBudget = 150;

class EffectTemplatesTest : public sandforge::test::EngineFixture {};

TEST_F(EffectTemplatesTest, EachEffectShowsStaysWithinTheBudgetAndEndsOnItsOwn) {
    const struct {
        const char* name;
        bool pooled;     // put away by its PooledEffect; otherwise played by hand and must stop
        float endsWithin;  // seconds
    } cases[] = {
        {"BuildBurst", true, 2.0f},
        {"BaseUpgrade", true, 2.5f},
        {"NukeExplosion", false, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fmt::format("templates/effects/{}.json", c.name);
        std::ifstream in(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content" / path);
        ASSERT_TRUE(in) << path;
        std::stringstream text;
        text << in.rdbuf();
        WriteContent(path, text.str());
        std::string error;
        engine::Scene* scene =
            LoadSceneText(fmt::format(R"({{"objects": [{{"template": "{}", "name": "Fx{}"}}]}})", path, c.name), &error);
        ASSERT_NE(scene, nullptr) << error;
        engine::GameObject& fx = *scene->Roots().back();
        const auto systems = fx.GetComponentsInChildren<engine::ParticleSystem>();
        ASSERT_FALSE(systems.empty());
        if (!c.pooled) {
            for (engine::ParticleSystem* system : systems) {
                EXPECT_FALSE(system->Looping()) << "a looping explosion never lets the flow go on";
                system->Play();
            }
        }
        int peak = 0;
        const int frames = static_cast<int>(c.endsWithin * 60.0f);
        for (int frame = 0; frame < frames; ++frame) {
            Step();
            int alive = 0;
            for (engine::ParticleSystem* system : systems) alive += system->ParticleCount();
            peak = std::max(peak, alive);
        }
        EXPECT_GT(peak, 20) << "it shows";
        EXPECT_LE(peak, kParticleBudget);
        if (c.pooled) {
            EXPECT_FALSE(fx.ActiveSelf()) << "put away within " << c.endsWithin << " s";
        } else {
            for (engine::ParticleSystem* system : systems) EXPECT_FALSE(system->IsAlive()) << "ended within " << c.endsWithin << " s";
        }
    }
}

// The construction dust loops while a building is built: it keeps going, within the budget.
TEST_F(EffectTemplatesTest, TheConstructionDustKeepsGoingWithinTheBudget) {
    const std::string path = "templates/effects/ConstructionDust.json";
    std::ifstream in(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content" / path);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    WriteContent(path, text.str());
    std::string error;
    engine::Scene* scene = LoadSceneText(fmt::format(R"({{"objects": [{{"template": "{}", "name": "Dust"}}]}})", path), &error);
    ASSERT_NE(scene, nullptr) << error;
    engine::GameObject& fx = *scene->Roots().back();
    const auto systems = fx.GetComponentsInChildren<engine::ParticleSystem>();
    int peak = 0;
    int last = 0;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        Step();
        last = 0;
        for (engine::ParticleSystem* system : systems) last += system->ParticleCount();
        peak = std::max(peak, last);
    }
    EXPECT_TRUE(fx.ActiveSelf());
    EXPECT_GT(last, 20) << "still raising dust after 6 s";
    EXPECT_LE(peak, kParticleBudget);
}

}  // namespace
