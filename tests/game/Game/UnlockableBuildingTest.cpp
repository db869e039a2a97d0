/*
 * Checks how the tent and the harvester are unlocked: the starting state, the purchase, the wait
 * for construction, a repeated level and the popup a tap opens. The tests load a small level, step
 * it once, then call the button or tap callback directly in place of real input. Results are read
 * from the building, the live spice count and the shared event manager, to which a test subscribes
 * just around the call it measures.
 */
#include "game/Game/LevelFixture.h"

#include "Game/UI/Popup.h"
#include "engine/services/Haptics.h"

namespace sandforge::test {
namespace {

class UnlockableBuildingTest : public LevelFixture {};

TEST_F(UnlockableBuildingTest, FreshLevelLeavesBuildingsUnboughtWithModelsHidden) {
    LoadLevel({});
    Step();
    // The shared base pointer lets one loop cover both buildings; the trace adds the object's name
    // to a failure, which would otherwise not tell which one it was.
    for (UnlockableBuilding* building : std::vector<UnlockableBuilding*>{&TheTent(), &TheHarvester()}) {
        SCOPED_TRACE(building->GetGameObject().Name());
        EXPECT_EQ(building->Level, 0);
        EXPECT_FALSE(building->IsPurchased());
        EXPECT_FALSE(building->BuildingContent()->ActiveSelf());
        EXPECT_NE(building->CameraPositionFocus(), nullptr);
    }
}

struct PurchaseCase {
    const char* name;
    int spice;
    int expectedLevel;
    int expectedSpice;
};

class PurchaseTest : public LevelFixture, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTest, BuysOnlyWithAtLeastThePrice) {
    const PurchaseCase& c = GetParam();
    LevelOptions options;
    options.spice = c.spice;
    options.tentPrice = 100;
    options.harvesterPrice = 100;
    LoadLevel(options);
    Step();
    Harvester& harvester = TheHarvester();
    int levelChanges = 0;
    // The event outlives this test while the counter is a local, so it must be unsubscribed before
    // it goes out of scope, or a later level change would call into a dead object.
    struct Counter {
        int* count;
        void Handle(Harvester*) { ++*count; }
    } counter{&levelChanges};
    ::Game::Managers::EventManager::OnHarvesterLevelChanged.Subscribe(&counter, &Counter::Handle);
    harvester.UIPurchaseButtonCallBack();
    ::Game::Managers::EventManager::OnHarvesterLevelChanged.Unsubscribe(&counter, &Counter::Handle);

    EXPECT_EQ(harvester.Level, c.expectedLevel);
    EXPECT_EQ(Live()->Spice, c.expectedSpice);
    // With 99 spice against a price of 100 the level stays 0, so no event and no haptic are
    // expected; a purchase must give exactly one of each.
    EXPECT_EQ(levelChanges, c.expectedLevel == 1 ? 1 : 0);
    EXPECT_EQ(harvester.UnlockVisual()->ActiveSelf(), c.expectedLevel == 0);
    EXPECT_EQ(_engine.Haptics().Played().size(), c.expectedLevel == 1 ? 1u : 0u);
}

// The cases sit around the price: 100 buys and leaves 0, so equality is enough, and 250 leaves
// 150. Each name becomes a test suffix, so it must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Prices, PurchaseTest,
                         ::testing::Values(PurchaseCase{"ExactlyThePrice", 100, 1, 0}, PurchaseCase{"OneLess", 99, 0, 99},
                                           PurchaseCase{"More", 250, 1, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnlockableBuildingTest, BoughtHarvesterStaysHiddenAtScaleZeroUntilItsConstructionEnds) {
    LevelOptions options;
    options.spice = 100;
    options.harvesterConstruction = 2.0f;
    LoadLevel(options);
    Step();
    Harvester& harvester = TheHarvester();
    harvester.UIPurchaseButtonCallBack();
    // 1.9 s falls just short of the 2 s construction, and the next 0.2 s carries the time to 2.1
    // s, just past its end.
    StepSeconds(1.9f);
    EXPECT_FALSE(harvester.BuildingContent()->ActiveSelf());
    EXPECT_FALSE(harvester.IsActivated);
    StepSeconds(0.2f);
    EXPECT_TRUE(harvester.BuildingContent()->ActiveSelf());
    EXPECT_TRUE(harvester.IsActivated);
    // About 0.1 s after the end the model is shown but still growing; 0.6 s later it must have
    // reached full scale.
    EXPECT_LT(harvester.BuildingContent()->GetTransform().LocalScale().x, 0.9f);
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(harvester.BuildingContent()->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(UnlockableBuildingTest, SettingTheCurrentLevelChangesNothing) {
    LevelOptions options;
    options.spice = 100;
    LoadLevel(options);
    Step();
    Harvester& harvester = TheHarvester();
    harvester.UIPurchaseButtonCallBack();
    StepSeconds(1.2f);
    int levelChanges = 0;
    struct Counter {
        int* count;
        void Handle(Harvester*) { ++*count; }
    } counter{&levelChanges};
    ::Game::Managers::EventManager::OnHarvesterLevelChanged.Subscribe(&counter, &Counter::Handle);
    // The purchase has already set level 1, so this call must return without an event and without
    // restarting construction.
    harvester.SetLevel(1, false);
    ::Game::Managers::EventManager::OnHarvesterLevelChanged.Unsubscribe(&counter, &Counter::Handle);
    StepSeconds(0.1f);
    EXPECT_EQ(levelChanges, 0);
    EXPECT_TRUE(harvester.IsActivated);
    EXPECT_TRUE(harvester.BuildingContent()->ActiveSelf());
}

// A tap focuses the camera only on a building that has a popup to open: the popup's close is
// what returns the camera, so a focus without one locks panning until another panel closes.
struct TapFocusCase {
    const char* name;
    bool tent;
    bool bought;
    bool expectFocusAndOpen;
};

class TapFocusTest : public LevelFixture, public ::testing::WithParamInterface<TapFocusCase> {
protected:
    // A plain function is subscribed here, so the count has to live in a static, which keeps its
    // value from one case to the next and needs the reset before each count.
    static void CountFocus(engine::Transform*) { ++focuses; }
    static inline int focuses = 0;
};

TEST_P(TapFocusTest, FocusesOnlyWhenAPopupOpens) {
    const TapFocusCase& c = GetParam();
    LoadLevel({});
    Step();
    // The test level has no tent upgrade panel, as a level without one gives a bought tent none.
    if (c.bought) {
        if (c.tent) {
            BuyTentAndSpawn(1.0f);
        } else {
            BuyHarvester(1.0f);
        }
    }
    // The conditional operator finds no common type for two sibling classes, so one side is cast
    // to the base and the other then converts by itself.
    UnlockableBuilding& building = c.tent ? static_cast<UnlockableBuilding&>(TheTent()) : TheHarvester();
    focuses = 0;
    ::Game::Managers::EventManager::OnCameraFocus.Subscribe(&CountFocus);
    if (c.tent) {
        TheTent().TapCallBack();
    } else {
        TheHarvester().TapCallBack();
    }
    ::Game::Managers::EventManager::OnCameraFocus.Unsubscribe(&CountFocus);
    EXPECT_EQ(focuses, c.expectFocusAndOpen ? 1 : 0);
    // A fatal check, because the next step dereferences the popup.
    ASSERT_EQ(building.CurrentPopup() != nullptr, c.expectFocusAndOpen);
    if (c.expectFocusAndOpen) {
        EXPECT_TRUE(building.CurrentPopup()->IsOn());
    }
}

INSTANTIATE_TEST_SUITE_P(Buildings, TapFocusTest,
                         ::testing::Values(TapFocusCase{"UnboughtTent", true, false, true},
                                           TapFocusCase{"BoughtTentWithoutPanel", true, true, false},
                                           TapFocusCase{"UnboughtHarvester", false, false, true},
                                           TapFocusCase{"BoughtHarvester", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sandforge::test
