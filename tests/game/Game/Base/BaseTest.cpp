/*
 * Checks the main base, whose level decides which of its pieces are shown, which buildings offer
 * their unlock visual and accept a tap, and what its upgrade panel displays. Some tests load a
 * fresh level, set the Spice balance and upgrade; others launch the app from a stored record.
 * Writing Live()->Spice changes the balance without refreshing the panel, so tests of the panel
 * raise the Spice event themselves. Unless a test sets other prices, levels 2 and 3 cost 100 and
 * 200.
 */
#include <optional>

#include "game/Game/WinnableLevelFixture.h"

namespace sandforge::test {
namespace {

using json = nlohmann::json;

// The true makes the search include inactive objects, without which a hidden piece could not be
// found at all. ActiveSelf reads the object's own flag, whatever its parents are set to.
bool IsShown(const char* path) { return engine::FindObject(path, true)->ActiveSelf(); }

// In piece order, which the expected lists rely on: piece n is shown from base level n + 1, so
// level 3 gives true, true, true, false.
std::vector<bool> PiecesShown() {
    std::vector<bool> shown;
    for (const char* name : {"MainBase/Piece0", "MainBase/Piece1", "MainBase/Piece2", "MainBase/Piece3"}) shown.push_back(IsShown(name));
    return shown;
}

// Unlock visuals of the tent, the harvester and the armory.
std::vector<bool> UnlocksShown() { return {IsShown("Tent/Unlock"), IsShown("Harvester/Unlock"), IsShown("Armory/Unlock")}; }

using BaseTest = WinnableLevelFixture;

// The level restored from a stored record, launched through the persistent scene.
class BaseRestoreTest : public AppWinnableLevelFixture {
protected:
    // With nullopt the WorkstationLevels key is left out of the record entirely, which stands for
    // a player who has just reached the level.
    void LaunchWith(const WinnableOptions& options, const std::optional<json>& levels) {
        WriteBuild(1);
        this->WriteContent("scenes/Level1.json", WriteWinnableLevel(options));
        json player = {{"Spice", 0}, {"Metal", 0}, {"ArmoryDonationProgress", 0}};
        if (levels) player["WorkstationLevels"] = *levels;
        StoreRecord({{"Level", 1}, {"PlayerData", player}});
        Launch();
        StepUntilLoaded();
        Step();
    }
};

struct RestoreCase {
    const char* name;
    const char* levels;  // the stored WorkstationLevels, or null for none
    // Whether the base comes after the other buildings in the scene. Both orders are tried because
    // a building may be restored before or after the base that shows its unlock visual.
    bool baseLast;
    std::vector<bool> pieces;
    std::vector<bool> unlocks;  // tent (base level 1), harvester (2), armory (3)
};

class BaseRestoreCases : public BaseRestoreTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(BaseRestoreCases, PiecesAndUnlockVisualsFollowTheBaseLevelAndBoughtBuildingsKeepTheirsHidden) {
    const RestoreCase& c = GetParam();
    WinnableOptions options;
    options.baseLast = c.baseLast;
    // json::parse must not be given the null pointer that marks a case without levels, so it is
    // turned into nullopt first.
    LaunchWith(options, c.levels != nullptr ? std::optional<json>(json::parse(c.levels)) : std::nullopt);
    StepSeconds(1.0f);
    EXPECT_EQ(PiecesShown(), c.pieces);
    EXPECT_EQ(UnlocksShown(), c.unlocks);
}

// A building's visual shows when the base has reached its level and it is not bought yet. In the
// last case the armory, tied to level 3, is already bought with the base at level 1: it stays
// bought, its visual stays hidden and just the tent is offered.
INSTANTIATE_TEST_SUITE_P(
    Records, BaseRestoreCases,
    ::testing::Values(RestoreCase{"FreshLevel", nullptr, false, {true, false, false, false}, {true, false, false}},
                      RestoreCase{"LevelThreeNothingBought", "[[4, 3], [0, 0], [2, 0], [5, 0]]", false, {true, true, true, false}, {true, true, true}},
                      RestoreCase{"BoughtBuildingsBaseFirst", "[[4, 2], [0, 1], [2, 1], [5, 0]]", false, {true, true, false, false}, {false, false, false}},
                      RestoreCase{"BoughtBuildingsBaseLast", "[[4, 2], [0, 1], [2, 1], [5, 0]]", true, {true, true, false, false}, {false, false, false}},
                      RestoreCase{"BoughtArmoryAboveTheBaseLevel", "[[4, 1], [5, 1]]", true, {true, false, false, false}, {true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// The base authored first makes its panel before the tent it pictures has restored its level.
TEST_F(BaseRestoreTest, TheOpenedPanelPicturesTheNextLevelsBuildingsAsTheyWereRestored) {
    WinnableOptions options;
    // The base is restored at level 1, so its panel pictures the buildings of level 2: the tent,
    // which itself comes back at level 2.
    options.tentAt = 2;
    options.harvesterAt = 1;
    LaunchWith(options, json::parse("[[4, 1], [0, 2]]"));
    auto* slot = ChildOf(BasePanel(), "Pic0")->GetComponent<engine::Image>();
    // The tap opens the panel, and the slot is compared after it. A picture chosen when the panel
    // was made could still be that of a tent without its restored level.
    TheBase().TapCallBack();
    EXPECT_EQ(slot->Sprite(), TheTent().BuildingSprite(2)) << "the tent's picture of its restored level";
}

TEST_F(BaseRestoreTest, TheNewestRestoredPiecePopsIn) {
    // Level 3 makes Piece2 the newest. Its full scale is 3 and that of Piece0 is 2, so a piece
    // grown to a common scale would be noticed.
    LaunchWith({}, json::parse("[[4, 3]]"));
    const auto scaleOf = [](const char* path) { return engine::FindObject(path, true)->GetTransform().LocalScale().x; };
    EXPECT_FLOAT_EQ(scaleOf("MainBase/Piece2"), 0.0f) << "collapsed at once";
    EXPECT_FLOAT_EQ(scaleOf("MainBase/Piece0"), 2.0f) << "older pieces keep their scale";
    // A short delay comes before the growth: at 0.15 seconds the scale is still 0, and by 0.65
    // seconds it is complete.
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(scaleOf("MainBase/Piece2"), 0.0f) << "still waiting";
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(scaleOf("MainBase/Piece2"), 3.0f);
}

TEST_F(BaseTest, AFreshBaseStartsAtLevelOneAndUpgradesForExactlyItsPrice) {
    LoadWinnableLevel({});
    Step();
    EXPECT_EQ(TheBase().Level, 1);
    EXPECT_EQ(PiecesShown(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(UnlocksShown(), (std::vector<bool>{true, false, false}));
    Live()->Spice = 99;
    TheBase().Upgrade();
    EXPECT_EQ(TheBase().Level, 1) << "one short of 100";
    // A refused upgrade must not even ask for Spice; an unchanged level alone would not show that.
    EXPECT_TRUE(_spiceRequests.empty());
    Live()->Spice = 100;
    TheBase().Upgrade();
    EXPECT_EQ(TheBase().Level, 2);
    EXPECT_EQ(_spiceRequests, std::vector<int>{-100});
    EXPECT_EQ(Live()->Spice, 0);
    StepSeconds(0.7f);
    EXPECT_EQ(PiecesShown(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(BaseTest, ALevelUpShowsOnlyTheUnlockVisualsOfTheNewLevel) {
    LoadWinnableLevel({});
    Step();
    // A visual of a lower level hidden meanwhile stays hidden: the level-up does not touch it.
    engine::FindObject("Tent/Unlock", true)->SetActive(false);
    Live()->Spice = 100;
    TheBase().Upgrade();
    // The tent's visual, hidden by hand above, would be back on if the level-up went through the
    // visuals of the lower levels too.
    EXPECT_EQ(UnlocksShown(), (std::vector<bool>{false, true, false}));
    Live()->Spice = 200;
    TheBase().Upgrade();
    EXPECT_EQ(UnlocksShown(), (std::vector<bool>{false, true, true}));
}

TEST_F(BaseTest, ALockedBuildingTakesNoTapUntilTheBaseOffersIt) {
    LoadWinnableLevel({});
    Step();
    TheHarvester().TapCallBack();
    // The popup already exists while the building is locked; the tap just leaves it closed.
    EXPECT_FALSE(TheHarvester().CurrentPopup()->IsOn()) << "tied to base level 2";
    TheTent().TapCallBack();
    EXPECT_TRUE(TheTent().CurrentPopup()->IsOn());
    Live()->Spice = 100;
    TheBase().Upgrade();
    TheHarvester().TapCallBack();
    EXPECT_TRUE(TheHarvester().CurrentPopup()->IsOn());
}

TEST_F(BaseTest, AMaxedBaseShowsMaxWithItsButtonOffAndChargesNothing) {
    LoadWinnableLevel({});
    Step();
    // The two upgrades cost 100 + 200, which leaves 700, so the third is refused for the level and
    // not for lack of Spice.
    Live()->Spice = 1000;
    TheBase().Upgrade();
    TheBase().Upgrade();
    ASSERT_EQ(TheBase().Level, 3);
    EXPECT_TRUE(TheBase().IsMaxed()) << "four prices: maxed at level 3";
    EXPECT_EQ(TheBase().NextUpgradePrice(), 0);
    // With a next price of 0, even an empty balance counts as enough. The button further down
    // therefore has to be kept off by the maxed state and not by the price.
    EXPECT_TRUE(TheBase().HasAvailableUpgrade(0));
    ::Game::Managers::EventManager::InvokeOnSpiceUpdated(Live()->Spice);
    EXPECT_EQ(TextOf(BasePanel(), "Cost"), "MAX");
    EXPECT_EQ(TextOf(BasePanel(), "Level"), "Lv.3");
    EXPECT_FALSE(BasePanel()->UpgradeButton()->Interactable());
    const int before = Live()->Spice;
    TheBase().Upgrade();
    EXPECT_EQ(TheBase().Level, 3);
    EXPECT_EQ(Live()->Spice, before);
}

TEST_F(BaseTest, OnePanelLivesThroughLevelUpsAndItsButtonLevelsOnceAClick) {
    LoadWinnableLevel({});
    Step();
    // Kept to compare addresses later: a panel rebuilt at a level-up would be a different object.
    Game::UI::BaseUpgradePanelUI* panel = BasePanel();
    ASSERT_NE(panel, nullptr);
    panel->Toggle(true, true, nullptr);
    Live()->Spice = 1000;
    panel->UpgradeButton()->OnClick().Invoke();
    EXPECT_EQ(TheBase().Level, 2);
    EXPECT_EQ(BasePanel(), panel) << "the same panel, still open";
    EXPECT_TRUE(panel->IsOn());
    // A click handler added again at the first level-up would run twice here and take the base
    // past one level.
    panel->UpgradeButton()->OnClick().Invoke();
    EXPECT_EQ(TheBase().Level, 3) << "one level a click";
    Step();
    // The true counts inactive panels too, so a hidden leftover from an earlier level would be
    // found.
    EXPECT_EQ(engine::FindObjectsOfType<Game::UI::BaseUpgradePanelUI>(true).size(), 1u);
}

TEST_F(BaseTest, SpiceChangesRefreshThePanelAndMetalChangesLeaveIt) {
    WinnableOptions options;
    // The list is indexed by the level to be bought: entry 1 is what the fresh base at level 1 has
    // passed and entry 2 the price it would pay next, except where a refresh is given a price
    // directly.
    options.baseCosts = R"([{"Price": 0}, {"Price": 1500}, {"Price": 3000}])";
    options.baseMaxLevel = 2;
    LoadWinnableLevel(options);
    Step();
    Game::UI::BaseUpgradePanelUI* panel = BasePanel();
    // Turned off by hand as a marker. The balance below is enough, so a refresh would turn the
    // button on again, and it staying off shows that the Metal event caused none.
    panel->UpgradeButton()->SetInteractable(false);
    Live()->Spice = 1500;
    ::Game::Managers::EventManager::InvokeOnMetalUpdated(5);
    EXPECT_FALSE(panel->UpgradeButton()->Interactable());
    ::Game::Managers::EventManager::InvokeOnSpiceUpdated(1500);
    EXPECT_TRUE(panel->UpgradeButton()->Interactable());
    EXPECT_EQ(TextOf(panel, "Cost"), "1.5K");
    // One short of the 1500 the button needs, to check the limit from below.
    Live()->Spice = 1499;
    ::Game::Managers::EventManager::InvokeOnSpiceUpdated(1499);
    EXPECT_FALSE(panel->UpgradeButton()->Interactable());
}

TEST_F(BaseTest, ThePanelShowsTheFullPriceWhenInitialisedAndTheAbbreviatedOneAfterARefresh) {
    LoadWinnableLevel({});
    Step();
    Game::UI::BaseUpgradePanelUI* panel = BasePanel();
    // Initialize writes the price as a plain number, while UpgradeValues, used for later
    // refreshes, shortens 1500 to 1.5K.
    panel->Initialize([] {}, 1500, &TheBase());
    EXPECT_EQ(TextOf(panel, "Cost"), "1500");
    panel->UpgradeValues(2, 1500, false);
    EXPECT_EQ(TextOf(panel, "Cost"), "1.5K");
    EXPECT_EQ(TextOf(panel, "Level"), "Lv.2");
}

TEST_F(BaseTest, ThePicturesShowTheBuildingsOfTheNextLevelAndAnUnboughtArmoryKeepsTheSlotsPicture) {
    WinnableOptions options;
    options.tentAt = 2;
    options.harvesterAt = 4;
    options.armoryAt = 2;
    // Free upgrades, so the test can raise the base without setting a balance. Five prices match a
    // highest level of 4.
    options.baseCosts = R"([{"Price": 0}, {"Price": 0}, {"Price": 0}, {"Price": 0}, {"Price": 0}])";
    options.baseMaxLevel = 4;
    LoadWinnableLevel(options);
    Step();
    engine::Sprite* tentPicture = TheTent().BuildingSprite(0);
    auto* slots = BasePanel();
    std::vector<engine::Image*> images;
    for (const char* name : {"Pic0", "Pic1", "Pic2", "Pic3"}) images.push_back(ChildOf(slots, name)->GetComponent<engine::Image>());
    // The base is at level 1, so the slots are filled from the front with the buildings of level
    // 2, the tent and then the armory; the two slots left over are hidden.
    slots->BuildingSprite();
    EXPECT_EQ(images[0]->Sprite(), tentPicture) << "the tent, at level 0, shows its first picture";
    EXPECT_EQ(images[1]->Sprite(), nullptr) << "the unbought armory keeps the slot's own picture";
    const std::vector<bool> shown{images[0]->GetGameObject().ActiveSelf(), images[1]->GetGameObject().ActiveSelf(),
                                  images[2]->GetGameObject().ActiveSelf(), images[3]->GetGameObject().ActiveSelf()};
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));

    // Two level-ups later the first slot holds the harvester; then nothing: slot 0 is hidden.
    TheBase().Upgrade();
    // The base is now at level 3 and pictures level 4, which unlocks just the harvester, so it
    // moves into the first slot.
    TheBase().Upgrade();
    EXPECT_EQ(images[0]->Sprite(), TheHarvester().BuildingSprite(0));
    EXPECT_FALSE(images[1]->GetGameObject().ActiveSelf());
}

TEST_F(BaseTest, ASlotReusedByTheNextLevelStartsFromItsOwnPicture) {
    WinnableOptions options;
    options.tentAt = 2;
    options.armoryAt = 3;
    // Level 1 is already reached, which keeps the harvester out of the pictures; the first slot
    // goes from the tent to the armory.
    options.harvesterAt = 1;
    LoadWinnableLevel(options);
    Step();
    auto* slot = ChildOf(BasePanel(), "Pic0")->GetComponent<engine::Image>();
    ::Game::Managers::EventManager::InvokeOnSpiceUpdated(0);
    EXPECT_EQ(slot->Sprite(), TheTent().BuildingSprite(0));
    Live()->Spice = 100;
    TheBase().Upgrade();
    // An unbought armory sets no picture of its own, so the slot has to be put back to its
    // original one, null in this scene, before it is filled again.
    EXPECT_EQ(slot->Sprite(), nullptr) << "the unbought armory: the slot's own picture, not the tent's";
}

}  // namespace
}  // namespace sandforge::test
