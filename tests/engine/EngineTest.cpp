#include "engine/Engine.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/time/GameClock.h"
#include "support/EngineFixture.h"

using namespace engine;
using sandforge::test::EngineFixture;
using sandforge::test::Journal;

namespace {

// Writes its per-frame hooks to the journal, with the touches its Update sees.
class FrameProbe : public Component {
protected:
    void Update() override { Journal().push_back("Update touches=" + std::to_string(Engine::Current().Input().TouchCount())); }
    void LateUpdate() override { Journal().push_back("LateUpdate"); }
    void OnDestroy() override { Journal().push_back("OnDestroy"); }
};

class EngineFrameTest : public EngineFixture {};

// The host's parts sit where the frame says: injected presses reach this frame's Update, and
// the draw sees the frame's last state before the sweep takes what was destroyed in it.
TEST_F(EngineFrameTest, InjectionComesFirstAndTheDrawBeforeTheSweep) {
    GameObject* go = GameObject::Create("Probe");
    go->AddComponent<FrameProbe>();
    Ref<GameObject> ref = go;
    Step();
    Journal().clear();

    std::vector<double> injectedAt;
    _engine.onInjectInput = [this, &injectedAt](double frameTime) {
        injectedAt.push_back(frameTime);
        Journal().push_back("Inject");
        _engine.Input().InjectTouchDown(0, {10.0f, 10.0f});
    };
    bool aliveAtDraw = false;
    _engine.onDraw = [&] {
        Journal().push_back("Draw");
        aliveAtDraw = static_cast<bool>(ref);
    };
    Destroy(go);
    Step();

    EXPECT_EQ(Journal(), (std::vector<std::string>{"Inject", "Update touches=1", "LateUpdate", "Draw", "OnDestroy"}));
    ASSERT_EQ(injectedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(injectedAt[0], _engine.Clock().Time()) << "the game time the frame reaches";
    EXPECT_TRUE(aliveAtDraw);
    EXPECT_FALSE(ref);
    _engine.onInjectInput = nullptr;
    _engine.onDraw = nullptr;
}

}  // namespace
