/*
 * Checks that a Locator read from scene JSON fills its authored fields, including the purchase
 * panel template under its former key. The first test loads a small scene per field and inspects
 * the singleton; the second renames the key in a level and looks at the popup a harvester shows.
 */
#include "game/Game/LevelFixture.h"

#include <functional>

#include "Game/Managers/EconomyManager.h"
#include "Game/UI/PurchasePanelUI.h"
#include "engine/core/Scene.h"

namespace sandforge::test {
namespace {

class LocatorTest : public LevelFixture {};

TEST_F(LocatorTest, EachFieldLoadsFromTheLevelsAuthoring) {
    // The rows below refer to this template, so it has to exist before their scenes load.
    WriteContent("templates/Plain.json", R"({"object": {"name": "Plain", "rect": {}}})");
    struct Case {
        const char* field;
        const char* value;
        std::function<bool(const Locator&)> holds;
    };
    const std::vector<Case> cases = {
        {"EconomyManager", R"({"ref": "economy"})",
         [](const Locator& l) { return l.EconomyManager.Get() == engine::FindFirstObjectOfType<Game::Managers::EconomyManager>(); }},
        {"BaseUpgradePanelUI", R"({"template": "templates/Plain.json"})", [](const Locator& l) { return bool(l.BaseUpgradePanelUI); }},
        {"ArmoryDonatePanelUI", R"({"template": "templates/Plain.json"})", [](const Locator& l) { return bool(l.ArmoryDonatePanelUI); }},
        {"_purchasePanelUI", R"({"template": "templates/Plain.json"})", [](const Locator& l) { return bool(l._purchasePanelUI); }},
        // The former name of the purchase panel template still loads into it.
        {"_harvesterPurchasePanelUI", R"({"template": "templates/Plain.json"})", [](const Locator& l) { return bool(l._purchasePanelUI); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::string error;
        // The Economy object is part of each scene so that the "economy" ref can resolve. Doubled
        // braces are fmt's escape for literal ones.
        engine::Scene* scene = LoadSceneText(fmt::format(R"({{"objects": [
            {{"name": "Locator", "components": [{{"type": "Locator", "fields": {{"{}": {}}}}}]}},
            {{"name": "Economy", "id": "economy", "components": [{{"type": "Game.Managers.EconomyManager"}}]}}]}})",
                                                         c.field, c.value),
                                             &error);
        ASSERT_NE(scene, nullptr) << error;
        ASSERT_NE(Locator::Instance(), nullptr);
        EXPECT_TRUE(c.holds(*Locator::Instance()));
        // Unloading is asynchronous, so frames are stepped before the singleton is reset; the next
        // row then checks its own Locator.
        _engine.Scenes().UnloadSceneAsync(scene);
        Step(2);
        SingletonBehaviour<Locator>::ResetForTests();
    }
}

TEST_F(LocatorTest, AHarvesterShowsThePurchasePanelAuthoredUnderTheFormerName) {
    std::string json = WriteLevel({});
    const std::string key = R"("_purchasePanelUI")";
    // The quotes in the key make the match a whole member name. If the level did not hold it, find
    // would give npos and replace would throw.
    json.replace(json.find(key), key.size(), R"("_harvesterPurchasePanelUI")");
    std::string error;
    ASSERT_NE(LoadSceneText(json, &error), nullptr) << error;
    Step();
    EXPECT_NE(dynamic_cast<Game::UI::PurchasePanelUI*>(TheHarvester().CurrentPopup()), nullptr);
}

}  // namespace
}  // namespace sandforge::test
