/*
 * Checks the tent's upgrade panel in a loaded level: worker icons and capacity, when the level-up
 * is offered, and a full level-up through the popup. Each test sets its options before
 * LoadWinnableLevel receives them, steps a frame, then buys the tent, whose current popup is the
 * panel under test. Actions go through button clicks or directly to the tent and its live
 * balances, and results are read back from the panel, the tent and the worker registry.
 */
#include "Game/UI/HarvesterMainUpgradePopup.h"
#include "game/Game/WinnableLevelFixture.h"

namespace sandforge::test {
namespace {

using Game::UI::TentUpgradePanelUI;

class TentUpgradePanelTest : public WinnableLevelFixture {
protected:
    // Asks the tent anew on each call, and gives null when the tent has no popup or one of another
    // type.
    static TentUpgradePanelUI* Panel() { return dynamic_cast<TentUpgradePanelUI*>(TheTent().CurrentPopup()); }
    static std::vector<bool> IconsShown(int count) {
        std::vector<bool> shown;
        for (int i = 0; i < count; ++i) shown.push_back(ChildOf(Panel(), fmt::format("Icon{}", i))->ActiveSelf());
        return shown;
    }
};

TEST_F(TentUpgradePanelTest, EachSpawnedWorkerShowsItsIconAgainstTheLargestCapacity) {
    WinnableOptions options;
    // The first entry is what the tent holds at level 1 and the last is the largest capacity,
    // hence "3/9" and three of the five icons lit.
    options.level.tentWorkerAmount = "[3, 6, 9]";
    LoadWinnableLevel(options);
    Step();
    BuyTentAndSpawn(1.0f);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(TextOf(Panel(), "Capacity"), "3/9");
    EXPECT_EQ(IconsShown(5), (std::vector<bool>{true, true, true, false, false}));
}

struct OfferCase {
    // Becomes part of the test's name, so it must be unique and use only characters GoogleTest
    // accepts there.
    const char* name;
    int tentLevel;
    int speedLevel;
    bool offered;
};

// The base fixture is not parameterised, so WithParamInterface adds GetParam to it.
class TentLevelUpOfferTest : public TentUpgradePanelTest, public ::testing::WithParamInterface<OfferCase> {};

// Caps [1, 2, 3]: the speed stat may rise to the tent level's number.
TEST_P(TentLevelUpOfferTest, TheLevelUpIsOfferedAtTheSpeedCapBelowTheTopLevel) {
    const OfferCase& c = GetParam();
    WinnableOptions options;
    options.level.tentMaxLevels = "[1, 2, 3]";
    // Both steps up from level 1 to level 3 are free, so a lack of funds cannot be what withholds
    // the offer.
    options.level.tentPricing = R"([{"Spice": 0, "Metal": 0}, {"Spice": 0, "Metal": 0}])";
    LoadWinnableLevel(options);
    Step();
    BuyTentAndSpawn(1.0f);
    for (int level = 1; level < c.tentLevel; ++level) TheTent().BuildingUpgrade();
    ASSERT_EQ(TheTent().Level, c.tentLevel);
    TheTent().MovementSpeedStat()->SetLevel(c.speedLevel);
    // The stat was set directly and not through the panel's own button, so the panel is told to
    // re-read it before its button is checked.
    Panel()->RefreshValues();
    EXPECT_EQ(Panel()->UpgradeButton()->Interactable(), c.offered);
}

// At level 1 the cap is 1 and speed 1 meets it, so the offer stands. At level 2 the cap is 2 and
// speed 1 falls short. At level 3 the speed meets its cap of 3, but there is no further level.
INSTANTIATE_TEST_SUITE_P(Levels, TentLevelUpOfferTest,
                         ::testing::Values(OfferCase{"AtTheCap", 1, 1, true}, OfferCase{"BelowTheCap", 2, 1, false},
                                           OfferCase{"TopLevelAtItsCap", 3, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TentUpgradePanelTest, SpeedRowAndLevelUpPopupTakeTheTentUpALevelAndThePopupGoes) {
    WinnableOptions options;
    // Level 1 caps the speed at 2, so one purchase from speed level 1 is enough to unlock the
    // level-up.
    options.level.tentMaxLevels = "[2, 4, 6]";
    LoadWinnableLevel(options);
    Step();
    BuyTentAndSpawn(1.0f);
    // Exactly the price of that speed step, as the balance of 0 afterwards shows.
    Live()->Spice = 30;
    ChildOf(Panel(), "SpeedButton")->GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(TheTent().MovementSpeedStat()->Level(), 2);
    EXPECT_EQ(Live()->Spice, 0);
    EXPECT_TRUE(Panel()->UpgradeButton()->Interactable()) << "the speed reached the cap of level 1";

    Game::UI::HarvesterMainUpgradePopup* popup = Panel()->MainUpgradePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsOn()) << "made closed";
    const auto texts = popup->GetGameObject().GetComponentsInChildren<engine::Text>(true);
    std::vector<std::string> levels;
    for (const auto* text : texts) {
        if (text->GetGameObject().Name() == "CurrentText" || text->GetGameObject().Name() == "NextText") levels.push_back(text->GetText());
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"LV.1", "LV.2"}));
    const auto images = popup->GetGameObject().GetComponentsInChildren<engine::Image>(true);
    std::vector<engine::Sprite*> pictures;
    for (const auto* image : images) {
        if (image->GetGameObject().Name() == "Current" || image->GetGameObject().Name() == "Next") pictures.push_back(image->Sprite());
    }
    // Sprite indices start at 0 while levels start at 1, so the picture for LV.1 is sprite 0.
    EXPECT_EQ(pictures, (std::vector<engine::Sprite*>{TheTent().BuildingSprite(0), TheTent().BuildingSprite(1)}));

    Panel()->UpgradeButton()->OnClick().Invoke();
    EXPECT_TRUE(popup->IsOn());
    // The balances are written directly while the popup is already open, so the refresh has to
    // follow before its button is pressed.
    Live()->Spice = 50;
    Live()->Metal = 10;
    Panel()->RefreshValues();
    for (auto* button : popup->GetGameObject().GetComponentsInChildren<engine::Button>(true)) {
        if (button->GetGameObject().Name() == "Upgrade") button->OnClick().Invoke();
    }
    EXPECT_EQ(TheTent().Level, 2);
    EXPECT_EQ(Registry().AllWorkers().size(), 4u);
    EXPECT_EQ(TextOf(Panel(), "Capacity"), "4/6");
    StepSeconds(0.3f);
    EXPECT_EQ(Panel()->MainUpgradePopup(), nullptr) << "closed with its animation, then destroyed";
    // At level 2 the speed cap is 4 while the speed is still 2, so the next level-up is not
    // offered yet.
    EXPECT_FALSE(Panel()->UpgradeButton()->Interactable());
}

}  // namespace
}  // namespace sandforge::test
