/*
 * Plays a particle effect under a PooledEffect and checks when the effect deactivates itself. Each
 * case loads a root with the particle system on a child, steps to just before and just after the
 * expected end, then activates the effect again as a pool would.
 */
#include "Game/ObjectPooling/PooledEffect.h"

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace {

class PooledEffectTest : public sandforge::test::EngineFixture {};

TEST_F(PooledEffectTest, AnEffectPutsItselfAwayOnceItsLastParticleHasDied) {
    const struct {
        const char* name;
        bool looping;
        float duration, lifetime, rate;
        float activeUntil;  // seconds the effect stays out; 0: it stays until stopped
    } cases[] = {
        {"a burst", false, 0.5f, 0.5f, 0.0f, 0.5f},
        {"longer particles keep it out", false, 0.5f, 1.5f, 0.0f, 1.5f},
        {"a stream lasts its cycle and the last particle's life", false, 1.0f, 0.5f, 20.0f, 1.5f},
        {"a loop stays out until stopped", true, 0.5f, 0.5f, 20.0f, 0.0f},
    };
    for (const auto& c : cases) {
        std::string error;
        // Doubled braces are literal JSON braces for fmt; the single pairs take the case's values.
        // The burst of 5 is the same in each case.
        engine::Scene* scene = LoadSceneText(fmt::format(R"({{"objects": [{{"name": "Fx",
            "components": [{{"type": "Velt.Game.PooledEffect"}}],
            "children": [{{"name": "Dust", "components": [{{"type": "ParticleSystem", "fields": {{
                "_looping": {}, "_duration": {}, "_startLifetime": {}, "_burstCount": 5, "_emissionRate": {}}}}}]}}]}}]}})",
                                                         c.looping, c.duration, c.lifetime, c.rate),
                                             &error);
        ASSERT_NE(scene, nullptr) << error;
        engine::GameObject& fx = *scene->Roots()[0];
        Step();
        EXPECT_TRUE(fx.ActiveSelf()) << c.name;
        if (c.activeUntil > 0.0f) {
            // Together with the step above, this stops 6 frames before the expected end, and the
            // next 12 go 6 frames past it. For 0.5 s that is frame 24, still active, and frame 36,
            // put away.
            Step(static_cast<int>(c.activeUntil * 60) - 1 - 6);
            EXPECT_TRUE(fx.ActiveSelf()) << c.name;
            Step(12);
            EXPECT_FALSE(fx.ActiveSelf()) << c.name;
        } else {
            Step(300);
            EXPECT_TRUE(fx.ActiveSelf()) << c.name;
            fx.FindChild("Dust")->GetComponent<engine::ParticleSystem>()->Stop();
            // The last particles live 0.5 s, or 30 frames, after the stop, so 40 leaves a margin.
            Step(40);
            EXPECT_FALSE(fx.ActiveSelf()) << c.name;
        }
        // Put away, it plays again when the pool hands it out.
        fx.SetActive(true);
        Step();
        EXPECT_TRUE(fx.ActiveSelf()) << c.name;
        _engine.Scenes().UnloadSceneAsync(scene);
        Step(2);
    }
}

}  // namespace
