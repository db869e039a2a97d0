#include "Game/UI/IncomeTextController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "Game/ObjectPooling/ComponentPool.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldUi.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kPi = 3.14159265358979f;
constexpr float kHeight = 3.0f;  // the spawn height h
constexpr int kFps = 60;

class IncomeTextControllerTest : public sandforge::test::EngineFixture {
protected:
    // The income text template in a component pool, as a level holds it; `fields` are the
    // controller's authored fields besides the text and the coin.
    IncomeTextController* Spawn(bool withCoin, const std::string& fields = "") {
        // Templates load once per run: each variant gets its own file.
        static int variant = 0;
        const std::string path = fmt::format("templates/IncomeText{}.json", variant++);
        WriteContent(path, fmt::format(R"({{"object": {{"name": "IncomeText", "id": "root",
            "components": [{{"type": "IncomeTextController", "fields": {{"_text": {{"ref": "label"}}{}{}}}}}],
            "children": [
                {{"name": "Label", "id": "label", "components": [{{"type": "Text", "fields": {{"_text": "+0"}}}}]}},
                {{"name": "Coin", "id": "coin", "components": [{{"type": "Image"}}]}}]}}}})",
                                                              withCoin ? R"(, "_coin": {"ref": "coin"})" : "",
                                                              fields.empty() ? "" : ", " + fields));
        std::string error;
        engine::Scene* scene = LoadSceneText(fmt::format(R"({{"objects": [{{"name": "Pools", "components": [{{"type": "Velt.Game.ComponentPool",
            "fields": {{"pools": [{{"id": 10, "size": 1,
                "template": {{"template": "{}", "component": "IncomeTextController"}}}}]}}}}]}}]}})",
                                                         path),
                                             &error);
        EXPECT_NE(scene, nullptr) << error;
        if (!scene) return nullptr;
        Step();  // builds the pool; the copy starts and stops its first animation inactive
        _pool = scene->Roots()[0]->GetComponent<Velt::Game::ComponentPool>();
        return SpawnAgain();
    }
    IncomeTextController* SpawnAgain() {
        return dynamic_cast<IncomeTextController*>(_pool->SpawnFromPool(10, Vector3(2, kHeight, -1), Quaternion(1, 0, 0, 0)));
    }
    static engine::Text& LabelOf(IncomeTextController& text) {
        return *text.GetGameObject().FindChild("Label")->GetComponent<engine::Text>();
    }
    static engine::Image& CoinOf(IncomeTextController& text) {
        return *text.GetGameObject().FindChild("Coin")->GetComponent<engine::Image>();
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * kFps))); }

    Velt::Game::ComponentPool* _pool = nullptr;
};

TEST_F(IncomeTextControllerTest, RisesOneUnitAndFadesOutOverTheStandardRiseThenPutsItselfAway) {
    const float outSineAt1 = std::sin((1.0f / 1.3f) * kPi / 2);       // rise at t = 1.0 s
    const float fadeAt1 = 1.0f - (1.0f - std::cos((0.3f / 0.6f) * kPi / 2));  // alpha at t = 1.0 s
    const struct {
        float at;  // seconds since the spawn
        float height;
        float alpha;
        bool active;
    } timeline[] = {
        {0.0f, kHeight, 1.0f, true},
        {0.7f, kHeight + std::sin((0.7f / 1.3f) * kPi / 2), 1.0f, true},
        {1.0f, kHeight + outSineAt1, fadeAt1, true},
        {1.3f, kHeight + 1.0f, 0.0f, false},
        {2.0f, kHeight + 1.0f, 0.0f, false},
    };
    for (bool withCoin : {true, false}) {
        IncomeTextController* text = Spawn(withCoin);
        ASSERT_NE(text, nullptr);
        text->Set(25);
        EXPECT_EQ(LabelOf(*text).GetText(), "+25");
        float elapsed = 0.0f;
        for (const auto& point : timeline) {
            StepSeconds(point.at - elapsed);
            elapsed = point.at;
            const std::string where = fmt::format("coin {} at {} s", withCoin, point.at);
            EXPECT_NEAR(text->GetTransform().Position().y, point.height, 1e-3f) << where;
            EXPECT_NEAR(text->GetTransform().Position().x, 2.0f, 1e-5f) << where;
            EXPECT_NEAR(LabelOf(*text).Alpha(), point.alpha, 1e-3f) << where;
            EXPECT_NEAR(CoinOf(*text).Alpha(), withCoin ? point.alpha : 1.0f, 1e-3f) << where;
            EXPECT_EQ(text->GetGameObject().ActiveSelf(), point.active) << where;
        }
    }
}

TEST_F(IncomeTextControllerTest, ACustomRiseHidesTheTextOnItsOwnTime) {
    IncomeTextController* text = Spawn(true, R"("_customDurationBool": true, "_duration": 0.5, "_moveAmount": 2)");
    ASSERT_NE(text, nullptr);
    StepSeconds(0.4f);
    EXPECT_TRUE(text->GetGameObject().ActiveSelf());
    StepSeconds(0.1f);
    EXPECT_FALSE(text->GetGameObject().ActiveSelf());
    EXPECT_NEAR(text->GetTransform().Position().y, kHeight + 2.0f, 1e-3f);
    EXPECT_NEAR(LabelOf(*text).Alpha(), 1.0f, 1e-3f);  // hidden before its fade began
}

TEST_F(IncomeTextControllerTest, ReactivationFinishesTheOldAnimationWithoutItsEnding) {
    IncomeTextController* text = Spawn(true);
    ASSERT_NE(text, nullptr);
    StepSeconds(1.0f);
    ASSERT_LT(LabelOf(*text).Alpha(), 0.9f);

    text->GetGameObject().SetActive(false);
    text->GetGameObject().SetActive(true);
    // The old rise and fades jumped to their ends; the alpha is back for the new use.
    EXPECT_NEAR(text->GetTransform().Position().y, kHeight + 1.0f, 1e-4f);
    EXPECT_NEAR(LabelOf(*text).Alpha(), 1.0f, 1e-6f);
    EXPECT_NEAR(CoinOf(*text).Alpha(), 1.0f, 1e-6f);

    StepSeconds(0.5f);  // past the old rise's end: its completion must not hide the new use
    EXPECT_TRUE(text->GetGameObject().ActiveSelf());
    StepSeconds(0.8f);
    EXPECT_FALSE(text->GetGameObject().ActiveSelf());
    EXPECT_NEAR(text->GetTransform().Position().y, kHeight + 2.0f, 1e-3f);  // the new rise began where the old one ended

    // The pool hands the put-away copy out again, fresh, at the new spawn point.
    IncomeTextController* again = SpawnAgain();
    EXPECT_EQ(again, text);
    text->Set(1500);
    EXPECT_EQ(LabelOf(*text).GetText(), "+1.5K");
    EXPECT_NEAR(LabelOf(*text).Alpha(), 1.0f, 1e-6f);
    StepSeconds(1.3f);
    EXPECT_NEAR(text->GetTransform().Position().y, kHeight + 1.0f, 1e-3f);
}

// The level's view: a rig pitched 40° and turned 45°, orthographic size 12, on a 1080x1920
// screen (80 pixels a world unit), with the income text shaped as the game authors it: the
// coin left of the spawn point, the label's room for the amount to the right.
class IncomeTextOnScreenTest : public sandforge::test::EngineFixture {
protected:
    void SetUp() override {
        WriteContent("templates/IncomeText.json", R"({"object": {"name": "IncomeText",
            "components": [{"type": "IncomeTextController", "fields": {"_text": {"ref": "label"}, "_coin": {"ref": "coin"}}}],
            "children": [
                {"name": "Coin", "id": "coin", "rect": {"pivot": [1.75, 0.5], "sizeDelta": [66, 66]}, "components": [{"type": "Image"}]},
                {"name": "Label", "id": "label", "rect": {"pivot": [0.16, 0.5], "sizeDelta": [260, 90]},
                 "components": [{"type": "Text", "fields": {"_text": "+0"}}]}]}})");
        std::string error;
        engine::Scene* scene = LoadSceneText(R"({"objects": [
            {"name": "Rig", "transform": {"rotation": [40, 45, 0]}, "children": [
                {"name": "Camera", "transform": {"position": [0, 0, -40]},
                 "components": [{"type": "Camera", "fields": {"_orthographicSize": 12, "_isMainCamera": true}}]}]},
            {"name": "Pools", "components": [{"type": "Velt.Game.ComponentPool", "fields": {"pools": [{"id": 10, "size": 1,
                "template": {"template": "templates/IncomeText.json", "component": "IncomeTextController"}}]}}]}]})",
                                             &error);
        ASSERT_NE(scene, nullptr) << error;
        Step();
        _pool = scene->Roots()[1]->GetComponent<Velt::Game::ComponentPool>();
        _camera = engine::Camera::Main();
        ASSERT_NE(_camera, nullptr);
    }

    // Where the coin and the label draw together: pixels from the top-left, y down.
    engine::Rectangle Drawn(IncomeTextController& text) const {
        const auto coin = engine::WorldGraphicScreenRect(*text.GetGameObject().FindChild("Coin")->GetComponent<engine::Image>(), *_camera);
        const auto label = engine::WorldGraphicScreenRect(*text.GetGameObject().FindChild("Label")->GetComponent<engine::Text>(), *_camera);
        EXPECT_TRUE(coin && label);
        if (!coin || !label) return {};
        const float left = std::min(coin->x, label->x);
        const float top = std::min(coin->y, label->y);
        return {left, top, std::max(coin->x + coin->width, label->x + label->width) - left,
                std::max(coin->y + coin->height, label->y + label->height) - top};
    }

    Velt::Game::ComponentPool* _pool = nullptr;
    engine::Camera* _camera = nullptr;
};

TEST_F(IncomeTextOnScreenTest, StaysInsideTheScreenAndBelowTheHudBandWhereverItSpawnsAndWhileItRises) {
    constexpr float kW = 1080.0f;
    constexpr float kH = 1920.0f;
    constexpr float kBand = 360.0f;  // the HUD's counters, in reference pixels (1 a pixel here)
    const struct {
        const char* name;
        engine::Vector2 anchor;  // the spawn point's screen pixel, from the top-left
        bool left, right, top;   // the edges the drawn text rests against (top: the band's edge)
        bool topAtOnce;          // in the band from the first frame, not only on the way up
    } cases[] = {
        {"inside", {540, 960}, false, false, false, false},
        {"at the right edge (the refinery's side)", {1040, 960}, false, true, false, false},
        {"at the left edge", {30, 960}, true, false, false, false},
        {"above the top", {540, 15}, false, false, true, true},
        {"over the counters", {540, 200}, false, false, true, true},
        {"just below the band, rising into it", {540, 420}, false, false, true, false},
        {"in the top-right corner", {1075, 5}, false, true, true, true},
    };
    for (const auto& c : cases) {
        const float depth = 40.0f;
        const Vector3 spawn = _camera->ScreenToWorldPoint(Vector3(c.anchor.x, kH - c.anchor.y, depth));
        auto* text = dynamic_cast<IncomeTextController*>(_pool->SpawnFromPool(10, spawn, Quaternion(1, 0, 0, 0)));
        ASSERT_NE(text, nullptr) << c.name;
        text->Set(1500);
        int stepped = 0;
        for (int frame : {1, 24, 48, 75}) {  // the first frame, then through the rise
            Step(frame - stepped);
            stepped = frame;
            const float elapsed = static_cast<float>(frame) / kFps;
            const std::string where = fmt::format("{} at frame {}", c.name, frame);
            const engine::Rectangle drawn = Drawn(*text);
            EXPECT_GE(drawn.x, -0.5f) << where;
            EXPECT_LE(drawn.x + drawn.width, kW + 0.5f) << where;
            EXPECT_GE(drawn.y, kBand - 0.5f) << where;
            EXPECT_LE(drawn.y + drawn.height, kH + 0.5f) << where;
            // Moved no further than it has to: against the edges it overran, nowhere else (the
            // text that rises into the band reaches it only on the way).
            EXPECT_EQ(std::abs(drawn.x) < 0.5f, c.left) << where;
            EXPECT_EQ(std::abs(drawn.x + drawn.width - kW) < 0.5f, c.right) << where;
            if (frame > 1 || c.topAtOnce) {
                EXPECT_EQ(std::abs(drawn.y - kBand) < 0.5f, c.top) << where;
            }
            // The rise keeps its own height whatever the slide.
            const float rise = std::sin(std::min(1.0f, elapsed / 1.3f) * kPi / 2);
            EXPECT_NEAR(text->GetTransform().Position().y, spawn.y + rise, 1e-3f) << where;
            if (!c.left && !c.right && !c.top) {
                EXPECT_NEAR(text->GetTransform().Position().x, spawn.x, 1e-4f) << where;
                EXPECT_NEAR(text->GetTransform().Position().z, spawn.z, 1e-4f) << where;
            }
        }
        Step(10);  // the rise ends and the copy goes back to the pool for the next case
        ASSERT_FALSE(text->GetGameObject().ActiveSelf()) << c.name;
    }
}

TEST_F(IncomeTextControllerTest, DeliveriesAtOneSpotMergeIntoOneRisingText) {
    engine::Sprite spice;
    engine::Sprite metal;
    const struct {
        const char* name;
        float gap;       // seconds between the two deliveries
        Vector3 second;  // where the second one appears
        engine::Sprite* secondIcon;
        bool merged;
    } cases[] = {
        {"same spot soon after", 0.2f, Vector3(2, kHeight, -1), &spice, true},
        {"a step away soon after", 0.3f, Vector3(3.5f, kHeight + 0.5f, 0), &spice, true},
        {"same spot after the window", 0.6f, Vector3(2, kHeight, -1), &spice, false},
        {"too far apart", 0.2f, Vector3(5, kHeight, -1), &spice, false},
        {"another resource", 0.2f, Vector3(2, kHeight, -1), &metal, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteContent("templates/Merging.json", R"({"object": {"name": "IncomeText", "components": [
            {"type": "IncomeTextController", "fields": {"_text": {"ref": "label"}}}],
            "children": [{"name": "Label", "id": "label", "components": [{"type": "Text"}]}]}})");
        std::string error;
        engine::Scene* scene = LoadSceneText(R"({"objects": [{"name": "Pools", "components": [{"type": "Velt.Game.ComponentPool",
            "fields": {"pools": [{"id": 10, "size": 3, "template": {"template": "templates/Merging.json", "component": "IncomeTextController"}}]}}]}]})",
                                             &error);
        ASSERT_NE(scene, nullptr) << error;
        Step();
        auto* pool = scene->Roots()[0]->GetComponent<Velt::Game::ComponentPool>();
        auto* first = dynamic_cast<IncomeTextController*>(pool->SpawnFromPool(10, Vector3(2, kHeight, -1), Quaternion(1, 0, 0, 0)));
        ASSERT_NE(first, nullptr);
        first->Set(25, &spice);
        StepSeconds(c.gap);
        auto* second = dynamic_cast<IncomeTextController*>(pool->SpawnFromPool(10, c.second, Quaternion(1, 0, 0, 0)));
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second, first);
        second->Set(30, c.secondIcon);
        if (c.merged) {
            EXPECT_FALSE(second->GetGameObject().ActiveSelf()) << "put away at once";
            EXPECT_EQ(first->Amount(), 55);
            EXPECT_EQ(LabelOf(*first).GetText(), "+55");
            EXPECT_NEAR(first->GetTransform().Position().y, c.second.y, 1e-4f) << "the rise starts again at the newer point";
            EXPECT_FLOAT_EQ(LabelOf(*first).Alpha(), 1.0f);
            StepSeconds(1.0f);
            EXPECT_TRUE(first->GetGameObject().ActiveSelf()) << "a fresh rise of 1.3 s";
        } else {
            EXPECT_TRUE(second->GetGameObject().ActiveSelf());
            EXPECT_EQ(LabelOf(*second).GetText(), "+30");
            EXPECT_EQ(first->Amount(), 25);
        }
        StepSeconds(2.0f);  // every text put away before the next case
        EXPECT_FALSE(first->GetGameObject().ActiveSelf());
    }
}

}  // namespace
