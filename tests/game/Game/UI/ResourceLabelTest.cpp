/*
 * Loads a HUD with a spice and a metal label from scene text, announces balances through
 * EventManager and compares the text each label shows. An announcement goes from the event to the
 * label's controller, which writes to the Text that its _text reference names. No frame is stepped
 * in between, so the text has to change within the Invoke call.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Managers/EventManager.h"
#include "Game/UI/MetalUIController.h"
#include "Game/UI/SpiceUIController.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using Game::Managers::EventManager;

class ResourceLabelTest : public sandforge::test::EngineFixture {
protected:
    void SetUp() override {
        EventManager::ResetAll();
        std::string error;
        // The "authored" placeholder lets the tests tell a label that was never written to from
        // one that shows a balance.
        _scene = LoadSceneText(R"({"objects": [{"name": "HUD", "rect": {}, "children": [
            {"name": "SpiceLabel", "id": "spice", "rect": {}, "components": [
                {"type": "Text", "fields": {"_text": "authored"}},
                {"type": "SpiceUIController", "fields": {"_text": {"ref": "spice"}}}]},
            {"name": "MetalLabel", "id": "metal", "rect": {}, "components": [
                {"type": "Text", "fields": {"_text": "authored"}},
                {"type": "MetalUIController", "fields": {"_text": {"ref": "metal"}}}]}]}]})",
                               &error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // _scene without a null check.
        ASSERT_NE(_scene, nullptr) << error;
    }
    void TearDown() override { EventManager::ResetAll(); }

    engine::GameObject& Label(const char* name) const { return *_scene->Roots()[0]->FindChild(name); }
    std::string Shown(const char* name) const { return Label(name).GetComponent<engine::Text>()->GetText(); }

    engine::Scene* _scene = nullptr;
};

TEST_F(ResourceLabelTest, EachLabelShowsItsBalanceAbbreviatedAndNeverBelowZero) {
    EXPECT_EQ(Shown("SpiceLabel"), "authored");  // nothing is shown before the first announcement
    // Negative balances clamp to 0. Thousands keep up to two decimals without trailing zeros: 1500
    // gives 1.5K, and 12345 is 12.345 thousand, rounded to 12.35K. The smallest int is written as
    // a subtraction because 2147483648 does not fit in an int.
    const struct {
        int balance;
        const char* expected;
    } cases[] = {
        {-5, "0"}, {-2147483647 - 1, "0"}, {0, "0"}, {999, "999"}, {1500, "1.5K"}, {12345, "12.35K"},
        {2147483647, "2,147M"},
    };
    for (const auto& c : cases) {
        EventManager::InvokeOnSpiceUpdated(c.balance);
        EXPECT_EQ(Shown("SpiceLabel"), c.expected) << "spice " << c.balance;
    }
    EXPECT_EQ(Shown("MetalLabel"), "authored");  // each label hears its own balance only
    for (const auto& c : cases) {
        EventManager::InvokeOnMetalUpdated(c.balance);
        EXPECT_EQ(Shown("MetalLabel"), c.expected) << "metal " << c.balance;
    }
    EXPECT_EQ(Shown("SpiceLabel"), "2,147M");
}

TEST_F(ResourceLabelTest, AHiddenLabelHearsNothingAndAShownOneHearsEachBalanceOnce) {
    Label("SpiceLabel").SetActive(false);
    EventManager::InvokeOnSpiceUpdated(4000);
    EXPECT_EQ(Shown("SpiceLabel"), "authored");
    // Hiding the label removes its subscription, rather than leaving a handler that ignores the
    // call.
    EXPECT_EQ(EventManager::OnSpiceUpdated.Count(), 0u);

    Label("SpiceLabel").SetActive(true);
    // A count of 2 would mean that showing the label again had added a second handler beside an
    // old one.
    EXPECT_EQ(EventManager::OnSpiceUpdated.Count(), 1u);
    EventManager::InvokeOnSpiceUpdated(4000);
    EXPECT_EQ(Shown("SpiceLabel"), "4K");
    EXPECT_EQ(EventManager::OnMetalUpdated.Count(), 1u);
}

}  // namespace
