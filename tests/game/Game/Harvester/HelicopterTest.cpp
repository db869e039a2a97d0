/*
 * Checks that a helicopter drawn too close to the top of the screen is moved down to a fixed
 * distance from it, while one further down stays put. Each case loads a new scene and works
 * backwards from the wanted screen height to a ground position for the harvester. It then shows
 * the helicopter, steps the engine and projects the result back to the screen.
 */
#include "Game/Harvester/Helicopter.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vector3;

class HelicopterTest : public sandforge::test::EngineFixture {};

// The camera of a level (3/4 view); a helicopter at a screen height chosen by the case.
TEST_F(HelicopterTest, KeepsClearOfTheHudBandAndElsewhereStaysAtItsSpot) {
    const struct {
        const char* name;
        float fromTop;  // reference pixels from the top where the authored spot projects
        bool moves;
    } cases[] = {
        {"mid-screen", 960.0f, false},
        {"just below the band", 300.0f, false},
        {"inside the band", 150.0f, true},
        {"above the screen", -40.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        engine::Scene* scene = LoadSceneText(R"({"objects": [
            {"name": "Rig", "transform": {"rotation": [40, 45, 0]}, "children": [
                {"name": "Camera", "transform": {"position": [0, 0, -40]},
                 "components": [{"type": "Camera", "fields": {"_orthographicSize": 12, "_isMainCamera": true}}]}]},
            {"name": "Harvester", "children": [{"name": "Helicopter", "transform": {"position": [0, 2.4, 0]},
                 "components": [{"type": "Helicopter"}]}]}]})",
                                             &error);
        ASSERT_NE(scene, nullptr) << error;
        engine::Camera* camera = engine::Camera::Main();
        // Screen y grows upwards, so a distance from the top is subtracted from the height.
        ASSERT_NE(camera, nullptr);
        // The harvester's ground point whose helicopter, 2.4 up, projects at the case's height.
        const float screenY = static_cast<float>(camera->PixelHeight()) - c.fromTop;
        Vector3 ground = camera->ScreenToWorldPoint(Vector3(540.0f, screenY, 40.0f));
        const Vector3 forward = camera->GetTransform().Forward();
        // Slides the point along the view direction until its height is 2.4, which leaves its
        // place on an orthographic screen unchanged. From y = 10, with forward.y about -0.64, it
        // travels about 11.8 units forward and drops 7.6.
        ground -= forward * ((ground.y - 2.4f) / forward.y);
        // Relies on the harvester being the second root in the scene text.
        engine::GameObject* harvester = scene->Roots()[1].get();
        harvester->GetTransform().SetPosition(Vector3(ground.x, 0.0f, ground.z));
        engine::GameObject* helicopter = harvester->FindPath("Helicopter");
        // The scene does not mark the helicopter inactive, so the component must have hidden it.
        ASSERT_FALSE(helicopter->ActiveSelf()) << "hidden until a worker arrives";
        helicopter->SetActive(true);
        Step();

        const Vector3 at = helicopter->GetTransform().Position();
        const float drawnFromTop = static_cast<float>(camera->PixelHeight()) - camera->WorldToScreenPoint(at).y;
        EXPECT_NEAR(at.y, 2.4f, 1e-3f) << "its height is kept";
        if (c.moves) {
            // Both moved cases, 150 and -40 from the top, end at the same 260.
            EXPECT_NEAR(drawnFromTop, 260.0f, 0.5f) << "just below the band";
        } else {
            EXPECT_NEAR(drawnFromTop, c.fromTop, 0.5f) << "at its own spot";
        }
        helicopter->SetActive(false);
    }
}

}  // namespace
