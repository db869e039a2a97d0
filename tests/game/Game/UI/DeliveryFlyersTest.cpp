/*
 * Launches coins from a world point towards one of two HUD counters and checks their flight, the
 * counter's pulse on landing and the reuse of a fixed pool. The scene's numbers set the timetable:
 * three coins a delivery leave 0.1 s apart and fly 0.6 s, so they land at 0.6, 0.7 and 0.8 s, and
 * each pulse lasts 0.1 s. Tests step the clock to moments between these times and read Flying(),
 * coin positions and counter scales, so changing a field in the scene text means reworking the
 * steps.
 */
#include "Game/UI/DeliveryFlyers.h"

#include <gtest/gtest.h>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vector3;
using Game::UI::DeliveryFlyers;

// A camera over the ground and a HUD with the two counters at the top, as a level has them.
class DeliveryFlyersTest : public sandforge::test::EngineFixture {
protected:
    void SetUp() override {
        std::string error;
        engine::Scene* scene = LoadSceneText(R"({"objects": [
            {"name": "Rig", "transform": {"rotation": [40, 45, 0]}, "children": [
                {"name": "Camera", "transform": {"position": [0, 0, -40]},
                 "components": [{"type": "Camera", "fields": {"_orthographicSize": 12, "_isMainCamera": true}}]}]},
            {"name": "Hud", "rect": {}, "components": [{"type": "Canvas", "fields": {"_referenceResolution": [1080, 1920]}}], "children": [
                {"name": "SpiceCounter", "id": "spice", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                 "anchoredPosition": [40, -40], "sizeDelta": [100, 100]}},
                {"name": "MetalCounter", "id": "metal", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                 "anchoredPosition": [-40, -40], "sizeDelta": [100, 100]}},
                {"name": "Flyers", "rect": {}, "components": [{"type": "Game.UI.DeliveryFlyers", "fields": {
                    "_spiceTarget": {"ref": "spice"}, "_metalTarget": {"ref": "metal"},
                    "_spiceCounter": {"ref": "spice"}, "_metalCounter": {"ref": "metal"},
                    "_poolSize": 4, "_perDelivery": 3, "_flightSeconds": 0.6, "_stagger": 0.1, "_pulseScale": 1.2, "_pulseSeconds": 0.1}}]}]}]})",
                                             &error);
        ASSERT_NE(scene, nullptr) << error;
        Step();
        // Roots follow the order of the scene text: the rig is 0 and the HUD is 1.
        _hud = scene->Roots()[1].get();
        _flyers = DeliveryFlyers::Current();
        ASSERT_NE(_flyers, nullptr);
    }
    const engine::Transform& Counter(const char* name) const { return _hud->FindPath(name)->GetTransform(); }
    Vector3 CentreOf(const char* name) const {
        // The counters pivot on their outer top corners, so their own positions are not their
        // centres. The midpoint of two opposite corners is the centre whatever the pivot.
        const auto corners = _hud->FindPath(name)->GetComponent<engine::RectTransform>()->WorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // Adding 0.5 before the cast rounds to the nearest frame for non-negative times: 0.65 s gives
    // 39 frames even if the product lands just under 39.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    engine::GameObject* _hud = nullptr;
    DeliveryFlyers* _flyers = nullptr;
};

TEST_F(DeliveryFlyersTest, CoinsFlyToTheirCounterWhichPulsesAsTheyLand) {
    const struct {
        const char* name;
        bool metal;
        const char* counter;
        const char* other;
    } cases[] = {{"spice", false, "SpiceCounter", "MetalCounter"}, {"metal", true, "MetalCounter", "SpiceCounter"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 from(0, 2, 0);
        // Coins move on the canvas, so the world point is projected to the screen before their
        // positions are compared with it.
        const Vector3 start = engine::Camera::Main()->WorldToScreenPoint(from);
        _flyers->Launch(from, c.metal, nullptr);
        EXPECT_EQ(_flyers->Flying(), 3);
        // Child 2 is the third coin of the delivery, held back by 2 x 0.1 s. The second case
        // relies on the first having returned its coins to the pool.
        const engine::Transform* last = _flyers->GetTransform().GetChild(2);
        ASSERT_NE(last, nullptr);
        EXPECT_NEAR(last->Position().x, start.x, 0.5f) << "the last coin waits at the delivery";
        EXPECT_NEAR(last->Position().y, start.y, 0.5f);

        // 0.65 s lies between the landings at 0.6 and 0.7 s and halfway through the first pulse.
        StepSeconds(0.65f);  // the first has landed, the others are on their way
        EXPECT_EQ(_flyers->Flying(), 2);
        EXPECT_GT(Counter(c.counter).LocalScale().x, 1.0f) << "pulsing";
        EXPECT_FLOAT_EQ(Counter(c.other).LocalScale().x, 1.0f);
        const Vector3 target = CentreOf(c.counter);
        // Depth is zeroed on both sides so that the distance is measured in the screen plane
        // alone.
        EXPECT_LT(glm::distance(Vector3(last->Position().x, last->Position().y, 0), target),
                  glm::distance(Vector3(start.x, start.y, 0), target)) << "closer to its counter";

        // Brings the total to 1.65 s, past the last landing at 0.8 s and the end of its pulse at
        // 0.9 s.
        StepSeconds(1.0f);
        EXPECT_EQ(_flyers->Flying(), 0) << "all landed and put away";
        EXPECT_FLOAT_EQ(Counter(c.counter).LocalScale().x, 1.0f) << "back to its size";
    }
}

TEST_F(DeliveryFlyersTest, ABurstTakesOnlyWhatThePoolHolds) {
    // Five deliveries ask for 15 coins from a pool of 4: the first takes three, the second the one
    // left, and the others get none.
    for (int i = 0; i < 5; ++i) _flyers->Launch(Vector3(0, 2, 0), false, nullptr);
    EXPECT_EQ(_flyers->Flying(), 4);
    EXPECT_EQ(_flyers->GetTransform().ChildCount(), 4) << "no flyer is made per delivery";
    StepSeconds(2.0f);
    EXPECT_EQ(_flyers->Flying(), 0);
    // The earlier coins were spice and these are metal, so both kinds draw on the same pool.
    _flyers->Launch(Vector3(0, 2, 0), true, nullptr);
    EXPECT_EQ(_flyers->Flying(), 3) << "the pool is there again";
}

}  // namespace
