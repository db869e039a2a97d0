/*
 * Checks the life of a particle effect by driving a whole engine in 60 Hz frames: when it plays,
 * emits, stops and restarts, how many particles it holds, and where they fly. Apart from the shape
 * test, the tests build a configured effect through the fixture, step time, and compare its state
 * with what rate, duration and lifetime predict. Emission and particle life are separate: emission
 * ends first, and the system counts as playing until the last particle dies, except after an
 * explicit stop.
 */
#include "engine/fx/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/GameClock.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector3;

constexpr float Frame = 1.0f / 60.0f;

class ParticleSystemTest : public ::testing::Test {
protected:
    // An explosion-like effect: 1 s of emission at 20 per second, each particle living 0.5 s.
    ParticleSystem* Effect(bool looping, bool playOnAwake = false) {
        GameObject* go = GameObject::Create("Explosion");
        go->SetActive(false);  // configure before it wakes, as content does
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->SetDuration(1.0f);
        ps->SetLooping(looping);
        ps->SetPlayOnAwake(playOnAwake);
        ps->SetEmissionRate(20.0f);
        ps->SetStartLifetime(0.5f);
        ps->SetStartSpeed(2.0f);
        // Waking comes last: with play on awake set, this call starts the effect, so the settings
        // must already be in place.
        go->SetActive(true);
        return ps;
    }
    void Step(float seconds) {
        // Rounds because 1/60 is not exact in float, and cutting off the fraction could lose a
        // frame. 0.35 s gives 21 frames.
        const int frames = static_cast<int>(std::lround(seconds / Frame));
        for (int i = 0; i < frames; ++i) engine.Frame(Frame);
    }

    engine::Engine engine;
};

// Steps to 0.9, 1.2 and 1.55 s. Emission ends at 1.0 s and the last particles die by about 1.5 s,
// so the checks stay at least three frames away from these limits.
TEST_F(ParticleSystemTest, NonLoopingSystemStopsByItselfOnceItsParticlesDie) {
    ParticleSystem* ps = Effect(false);
    EXPECT_FALSE(ps->IsPlaying());
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());  // at once, before any update

    Step(0.9f);
    EXPECT_TRUE(ps->IsEmitting());
    EXPECT_GT(ps->ParticleCount(), 0);
    Step(0.3f);  // past the duration: no more emission, the last particles still fly
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_GT(ps->ParticleCount(), 0);
    Step(0.35f);  // duration + lifetime has passed
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0);

    // It can play again.
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    Step(0.5f);
    EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, LoopingSystemKeepsPlayingUntilStopped) {
    ParticleSystem* ps = Effect(true);
    ps->Play();
    Step(5.0f);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsEmitting());
    // Steady state: rate times lifetime particles alive.
    EXPECT_NEAR(ps->ParticleCount(), 10, 1);
    // Playback time wraps at the 1 s duration instead of growing to 5 s.
    EXPECT_LT(ps->PlaybackTime(), 1.0f);

    ps->Stop();
    // An explicit stop ends playing at once even with particles alive, unlike the natural end of a
    // non-looping effect.
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());  // the live particles fly on
    // Longer than the 0.5 s lifetime, so even a particle born just before the stop has died.
    Step(0.6f);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    Step(0.5f);
    ps->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, EmitsAtItsRatePlusABurstAtEachCycleStart) {
    struct Case {
        const char* label;
        bool looping;
        int burst;
        float seconds;
        int expected;
    };
    // Expected is bursts plus rate times emission time. The last case runs 1.5 s: 5 at the start,
    // 30 * 1.5 = 45, and 5 more when the second cycle begins at 1 s.
    const Case cases[] = {
        {"no burst, half a cycle", false, 0, 0.5f, 15},
        {"burst at play", false, 12, 0.5f, 12 + 15},
        {"one full cycle", false, 0, 1.0f, 30},
        {"emission ends with the cycle", false, 5, 1.5f, 5 + 30},
        {"a looping system bursts again", true, 5, 1.5f, 5 + 45 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParticleSystem* ps = Effect(c.looping);
        ps->SetEmissionRate(30.0f);
        // Outlasts the longest case, so no particle dies and the live count equals the number
        // emitted.
        ps->SetStartLifetime(10.0f);
        ps->SetBurstCount(c.burst);
        ps->Play();
        Step(c.seconds);
        EXPECT_NEAR(ps->ParticleCount(), c.expected, 1);
        // The cases share one engine, so this effect is removed before the next one is made.
        engine::Destroy(&ps->GetGameObject());
    }
}

TEST_F(ParticleSystemTest, ParticlesFlyFromTheEmitterWithinTheirShape) {
    struct Case {
        engine::ParticleShape shape;
        float minCosFromUp;  // every direction at least this close to +Y
        bool someGoDown;
    };
    // The limits are cosines of the widest angle from +Y: -1 allows any direction, 0 stops at the
    // horizontal, and cos 20 degrees is about 0.94.
    const Case cases[] = {
        {engine::ParticleShape::Sphere, -1.0f, true},
        {engine::ParticleShape::Hemisphere, 0.0f, false},
        {engine::ParticleShape::Cone, std::cos(glm::radians(20.0f)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        GameObject* go = GameObject::Create("Dust");
        go->GetTransform().SetPosition({3.0f, 1.0f, -2.0f});
        auto* ps = go->AddComponent<ParticleSystem>();
        // The object is already active when the component is added, so this clears anything it may
        // have begun; the count below must come from Emit alone.
        ps->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
        ps->SetStartSpeed(2.0f);
        ps->SetStartLifetime(10.0f);
        ps->SetShape(c.shape);
        ps->SetShapeAngle(20.0f);
        ps->Emit(200);
        ASSERT_EQ(ps->ParticleCount(), 200);
        bool down = false;
        for (const engine::Particle& p : ps->Particles()) {
            EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
            EXPECT_GE(glm::normalize(p.velocity).y, c.minCosFromUp - 1e-5f);
            EXPECT_EQ(p.position, Vector3(3.0f, 1.0f, -2.0f));
            down = down || p.velocity.y < 0.0f;
        }
        EXPECT_EQ(down, c.someGoDown);
        // One large frame: 2 m/s for 0.25 s moves a particle 0.5 m in a straight line. The system
        // is stopped, yet its particles must still move.
        engine.Frame(0.25f);
        for (const engine::Particle& p : ps->Particles()) {
            EXPECT_NEAR(glm::distance(p.position, Vector3(3.0f, 1.0f, -2.0f)), 0.5f, 1e-4f);
        }
        engine::Destroy(go);
    }
}

TEST_F(ParticleSystemTest, PlayOnAwakeAndActivation) {
    ParticleSystem* ps = Effect(true, true);
    EXPECT_TRUE(ps->IsPlaying());
    Step(0.5f);
    EXPECT_GT(ps->ParticleCount(), 0);

    // Deactivation drops the particles at once, where a plain Stop lets them fly on.
    ps->GetGameObject().SetActive(false);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Play();  // an inactive system cannot play: it would never stop
    EXPECT_FALSE(ps->IsPlaying());

    ps->GetGameObject().SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, SimulatesOnTheScaledGameClock) {
    ParticleSystem* ps = Effect(false);
    ps->Play();
    Step(0.5f);
    const int count = ps->ParticleCount();
    // At scale 0 the 180 frames below pass no game time, so no particle is born or dies and the
    // effect does not get nearer to its end.
    engine.Clock().SetTimeScale(0.0f);
    Step(3.0f);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), count);
    engine.Clock().SetTimeScale(1.0f);
    // 0.5 s before the pause plus 1.1 s gives 1.6 s, past the 1.5 s of duration and lifetime.
    Step(1.1f);
    EXPECT_FALSE(ps->IsPlaying());
}

}  // namespace
