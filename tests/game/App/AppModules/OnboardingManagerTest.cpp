/*
 * Plays the tutorial in a loaded level frame by frame and checks when buildings, panel, hand and
 * camera change and what gets saved. LaunchTutorialLevel assembles the scene and launches it; the
 * tests then poll conditions with SecondsUntil, which advances the game as it waits, so checks
 * must follow the tutorial's own order. The path leads from a camera glide and the nuke panel to
 * the tent, the harvester, a worker assignment and the main base. Progress is kept in the save
 * keys HasOpenedTent, HasOpenedSpice and IsInTutorial, which the restart tests write before
 * launching.
 */
#include <functional>

#include "App/AppModules/OnboardingManager.h"
#include "Game/CameraController.h"
#include "Game/CameraPositionFocus.h"
#include "Game/UI/AssignPanel.h"
#include "Game/UI/HarvesterUpgradePanelUI.h"
#include "Game/UI/OnboardingHandController.h"
#include "engine/Engine.h"
#include "engine/fx/Animator.h"
#include "engine/time/Time.h"
#include "game/Game/WinnableLevelFixture.h"

namespace sandforge::test {
namespace {

using Game::UI::OnboardingHandController;

// A level loaded through the persistent scene with the tutorial's pieces: the onboarding
// manager (authored before the buildings), the nuke panel, the hand and a camera rig.
class OnboardingManagerTest : public AppWinnableLevelFixture {
protected:
    // Works on the parsed scene before it is written out, because the objects refer to each other
    // by id. Save keys that a test writes before this call are the ones the tutorial starts from.
    // A null record stores nothing.
    void LaunchTutorialLevel(float timeUntilTentOpens = 2.0f, const nlohmann::json& record = nullptr) {
        WinnableOptions options;
        options.camera = true;
        options.explosion = false;
        options.harvesterAt = 1;
        nlohmann::json scene = nlohmann::json::parse(WriteWinnableLevel(options));
        auto& objects = scene["objects"];
        // Goes in at position 1 because the locator must remain object 0, where it is patched by
        // index below. The doubled braces are format escapes for literal ones; only the single
        // pair takes timeUntilTentOpens.
        objects.insert(objects.begin() + 1, nlohmann::json::parse(fmt::format(R"({{"name": "Onboarding", "id": "onboarding",
            "components": [{{"type": "OnboardingManager", "fields": {{"_tent": {{"ref": "tent"}}, "_spiceHarvester": {{"ref": "harvester"}},
                "_timeUntilTentOpens": {}}}}}]}})", timeUntilTentOpens)));
        // Starts inactive, so a test can tell when the tutorial opens it.
        objects.push_back(nlohmann::json::parse(R"({"name": "NukePanel", "id": "nuke", "active": false, "rect": {}})"));
        objects.push_back(nlohmann::json::parse(R"({"name": "HandCanvas", "rect": {}, "components": [{"type": "Canvas"}],
            "children": [{"name": "Pointer", "rect": {"sizeDelta": [0, 0]},
                "components": [{"type": "Game.UI.OnboardingHandController", "fields": {"_hand": {"ref": "hand"}}}],
                "children": [{"name": "Hand", "id": "hand", "rect": {}}]}]})"));
        for (auto& object : objects) {
            // The rig's first child needs this id for the locator's Camera reference below.
            if (object["name"] == "Rig") object["children"][0]["id"] = "camera";
            // The base's camera marker stands off the ground, as in the level scenes.
            if (object["name"] == "MainBase") {
                for (auto& child : object["children"]) {
                    if (child["name"] == "Focus") child["transform"] = {{"position", {-20, 25, -20}}};
                }
            }
        }
        auto& locator = objects[0]["components"][0]["fields"];
        locator["NukeSandwormPanel"] = {{"ref", "nuke"}};
        locator["OnBoardingManager"] = {{"ref", "onboarding"}};
        locator["Camera"] = {{"ref", "camera"}};
        WriteBuild(1);
        WriteContent("scenes/Level1.json", scene.dump());
        if (!record.is_null()) StoreRecord(record);
        Launch();
        StepUntilLoaded();
        // Zero point for Elapsed and SecondsUntil, so expected times leave out the load itself.
        _loadedAt = static_cast<float>(engine::Time::GameTime());
    }

    // Usable before a launch, unlike the lookups below, which dereference their result and need a
    // loaded level. Those pass true to include inactive objects, because the tutorial hides the
    // tent, the harvester and the panel.
    static engine::SaveStore& Store() { return engine::Engine::Current().Save(); }
    static OnboardingManager& Manager() { return *engine::FindFirstObjectOfType<OnboardingManager>(true); }
    static OnboardingHandController& Hand() { return *engine::FindFirstObjectOfType<OnboardingHandController>(true); }
    static engine::GameObject& Panel() { return *engine::FindObject("NukePanel", true); }
    static engine::Transform& CameraTransform() { return engine::FindObject("Rig/Camera", true)->GetTransform(); }
    static bool TentShown() { return TheTent().GetGameObject().ActiveSelf(); }
    static bool HarvesterShown() { return TheHarvesterAny().GetGameObject().ActiveSelf(); }
    static Harvester& TheHarvesterAny() { return *engine::FindFirstObjectOfType<Harvester>(true); }
    static Tent& TheTent() { return *engine::FindFirstObjectOfType<Tent>(true); }

    // Steps until `condition` holds (at most `limit` seconds) and returns the seconds since the
    // level finished loading; -1 when it never held.
    float SecondsUntil(const std::function<bool()>& condition, float limit = 30.0f) {
        // The condition is tested before stepping, so one that already holds returns the present
        // time without advancing a frame. The limit counts from this call at 60 frames a second,
        // 30 s being 1800 frames, while the returned time counts from the end of the load.
        for (int frame = 0; frame < static_cast<int>(limit * 60.0f); ++frame) {
            if (condition()) return Elapsed();
            Step();
        }
        return -1.0f;
    }
    [[nodiscard]] float Elapsed() const { return static_cast<float>(engine::Time::GameTime()) - _loadedAt; }

    // Adds exactly the price first, so the purchase cannot fail for lack of Spice whatever the
    // balance was.
    void BuyTent() {
        Live()->Spice += TheTent().PurchasePrice();
        TheTent().UIPurchaseButtonCallBack();
    }
    void BuyHarvester() {
        Live()->Spice += TheHarvesterAny().PurchasePrice();
        TheHarvesterAny().UIPurchaseButtonCallBack();
    }
    // Null while the harvester has no popup or shows another kind, such as the purchase popup, so
    // callers check it before use where that can happen.
    static Game::UI::AssignPanel* Assign() {
        auto* panel = dynamic_cast<Game::UI::HarvesterUpgradePanelUI*>(TheHarvesterAny().CurrentPopup());
        return panel != nullptr ? panel->AssignPanel() : nullptr;
    }
    // Takes a list of pairs of workstation and level; the tests use 0 for the tent and 2 for the
    // harvester, so [[0, 1], [2, 2]] is a tent at level 1 and a harvester at level 2.
    static nlohmann::json RecordWithLevels(const nlohmann::json& levels) {
        return {{"Level", 1}, {"PlayerData", {{"Spice", 0}, {"Metal", 0}, {"ArmoryDonationProgress", 0}, {"WorkstationLevels", levels}}}};
    }

    float _loadedAt = 0.0f;
};

// Times from the end of the level load: the first-frame wait (1 s), the sandworm glide's 0.3 s
// and a frame, the panel's frame, 1 s, its 0.5 s growth and 4 s hold, then the 2 s countdown
// and the tent glide's 0.3 s and a frame.
TEST_F(OnboardingManagerTest, FirstLaunchHidesBothBuildingsThenGlidesShowsThePanelCountsDownAndRevealsTheTent) {
    LaunchTutorialLevel(2.0f);
    // Nothing is saved yet, so both buildings must be hidden as soon as the load ends, before the
    // routine's first wait is over.
    EXPECT_FALSE(TentShown());
    EXPECT_FALSE(HarvesterShown());
    EXPECT_TRUE(Manager().IsInTutorial());
    auto* worm = TheWorm().GetGameObject().GetComponentInChildren<engine::Animator>(true);
    Step();
    EXPECT_FALSE(worm->Enabled()) << "the worm stands still until the tutorial wakes it";

    const engine::Vector3 start = CameraTransform().Position();
    // First wait, glide and a frame: 1 + 0.3 + 0.02 = 1.32 s.
    EXPECT_NEAR(SecondsUntil([&] { return CameraTransform().Position() != start; }), 1.33f, 0.05f) << "the glide";
    EXPECT_NEAR(SecondsUntil([&] { return worm->Enabled(); }), 1.35f, 0.05f);
    EXPECT_NEAR(SecondsUntil([&] { return Panel().ActiveSelf(); }), 1.37f, 0.05f);
    EXPECT_FLOAT_EQ(Panel().GetTransform().LocalScale().x, 0.0f) << "collapsed while it waits";
    // The panel opens at 1.37 s, waits 1 s at scale 0 and grows for 0.5 s: 2.87 s.
    EXPECT_NEAR(SecondsUntil([&] { return Panel().GetTransform().LocalScale().x >= 0.999f; }), 2.87f, 0.05f);
    EXPECT_FLOAT_EQ(Manager().TimeUntilTentOpens(), 2.0f) << "no countdown while the panel shows";
    // The expected time fits 1.37 + 1 + 4 = 6.37 s, with the 4 s running from the start of the
    // growth. The countdown thus begins before the panel is gone at 6.70 s.
    EXPECT_NEAR(SecondsUntil([&] { return Manager().TimeUntilTentOpens() < 2.0f; }), 6.40f, 0.05f);
    EXPECT_NEAR(SecondsUntil([&] { return !Panel().ActiveSelf(); }), 6.70f, 0.05f);
    EXPECT_FALSE(TentShown());
    // The key is written with the reveal and not earlier: absent here, true once the tent shows.
    EXPECT_FALSE(Store().KeyExists("HasOpenedTent"));
    // Countdown start, countdown, glide and a frame: 6.40 + 2 + 0.3 + 0.02 = 8.72 s.
    EXPECT_NEAR(SecondsUntil([&] { return TentShown(); }), 8.72f, 0.05f);
    EXPECT_TRUE(Hand().IsShown());
    EXPECT_EQ(Hand().Target(), &TheTent().GetTransform());
    EXPECT_TRUE(Store().Load("HasOpenedTent", false));
    EXPECT_FALSE(HarvesterShown());
}

TEST_F(OnboardingManagerTest, AnUnusedTimerRevealsTheTentAtTheFirstCheckAfterThePanel) {
    LaunchTutorialLevel(0.0f);
    // An inactive panel below full scale also describes the time before it opens, so the condition
    // needs the 6 s bound to mean that the panel has been shown and closed.
    const float panelGone = SecondsUntil([&] { return Manager().IsTutorialPlaying() && !Panel().ActiveSelf() && Panel().GetTransform().LocalScale().x < 1.0f &&
                                                      Elapsed() > 6.0f; });
    ASSERT_GT(panelGone, 0.0f);
    // With no countdown only the glide and a frame remain: 6.40 + 0.3 + 0.02 = 6.72 s.
    EXPECT_NEAR(SecondsUntil([&] { return TentShown(); }), 6.72f, 0.05f);
}

// Every milestone in turn, each pointed at by the hand; the end is saved.
TEST_F(OnboardingManagerTest, TheMilestonesLeadFromTheTentToTheHarvesterToTheMainBaseAndTheEndIsSaved) {
    LaunchTutorialLevel(0.5f);
    ASSERT_GT(SecondsUntil([&] { return TentShown(); }), 0.0f);
    // One second is longer than the 0.85 s the reveal takes after a purchase, so a harvester that
    // did not wait for it would be visible by now.
    StepSeconds(1.0f);
    EXPECT_FALSE(HarvesterShown()) << "waits for the tent's purchase";
    BuyTent();
    const float bought = Elapsed();
    // SecondsUntil counts from the level load, so the moment of purchase is subtracted to get the
    // delay of this step alone.
    EXPECT_NEAR(SecondsUntil([&] { return HarvesterShown(); }) - bought, 0.5f + 0.3f + 0.05f, 0.05f);
    EXPECT_EQ(Hand().Target(), &TheHarvesterAny().GetTransform());
    EXPECT_TRUE(Store().Load("HasOpenedSpice", false));

    // Tapping hides the hand; while the harvester is not bought the hand moves to the buy button.
    StepSeconds(0.5f);
    TheHarvesterAny().TapCallBack();
    ASSERT_TRUE(Hand().IsShown());
    EXPECT_EQ(Hand().Target()->GetGameObject().Name(), "Buy");
    BuyHarvester();
    EXPECT_FALSE(Hand().IsShown()) << "the buy button goes with the purchase popup";
    const float harvesterBought = Elapsed();
    // Construction (1 s), then the short glide's 0.3 s and a frame.
    EXPECT_NEAR(SecondsUntil([&] { return Hand().IsShown(); }) - harvesterBought, 1.0f + 0.3f + 0.02f, 0.05f);
    EXPECT_EQ(Hand().Target(), &TheHarvesterAny().GetTransform());

    TheHarvesterAny().TapCallBack();
    // The harvester is bought and built by now, so the tap opens the upgrade panel and Assign()
    // finds its assign part.
    ASSERT_NE(Assign(), nullptr);
    EXPECT_EQ(Hand().Target(), Assign()->AssignButton()) << "the tap points at the assign button";
    Assign()->AssignButtonCallback();
    EXPECT_FALSE(Hand().IsShown());
    EXPECT_FLOAT_EQ(TheHarvesterAny().CurrentPopup()->GetTransform().LocalScale().x, 0.0f) << "closed at once after the request";
    EXPECT_TRUE(Manager().IsInTutorial());
    const float assigned = Elapsed();
    // The tutorial ends 1.5 + 0.3 + 0.02 = 1.82 s after the assignment, not with the tap on the
    // base that hides the hand.
    EXPECT_NEAR(SecondsUntil([&] { return !Manager().IsInTutorial(); }) - assigned, 1.5f + 0.3f + 0.02f, 0.05f);
    EXPECT_EQ(Hand().Target(), &TheBase().GetTransform());
    EXPECT_TRUE(Hand().IsShown()) << "the hand stays until the base is tapped";
    // The last glide ends at the base's camera marker, never on the base itself, where the
    // camera would sit inside the base's collider.
    StepSeconds(1.0f);
    const engine::Vector3 marker = TheBase().GetGameObject().GetComponentInChildren<CameraPositionFocus>(true)->GetTransform().Position();
    const engine::Vector3 camera = CameraTransform().Position();
    EXPECT_NEAR(camera.x, marker.x, 0.01f);
    EXPECT_NEAR(camera.y, marker.y, 0.01f);
    EXPECT_NEAR(camera.z, marker.z, 0.01f);
    // The default is the opposite of the expected value, so a key that was never saved fails the
    // check.
    EXPECT_FALSE(Store().Load("IsInTutorial", true));
    TheBase().TapCallBack();
    EXPECT_FALSE(Hand().IsShown());
}

// The first three flags are written to the save keys and tentBought to the record; routineRuns is
// the expected outcome.
struct RestartCase {
    const char* name;
    bool hasOpenedTent;
    bool hasOpenedSpice;
    bool isInTutorial;
    bool tentBought;
    bool routineRuns;
};

// Each parameter struct needs its own fixture, because WithParamInterface fixes the type that
// GetParam returns.
class OnboardingRestartTest : public OnboardingManagerTest, public ::testing::WithParamInterface<RestartCase> {};

// A restart shows what was revealed and resumes the routine only while a building is hidden.
TEST_P(OnboardingRestartTest, ARestartShowsTheRevealedBuildingsAndRunsOnlyAnUnfinishedReveal) {
    const RestartCase& c = GetParam();
    // These have to be saved before the launch: the visibility checked right after the load
    // already depends on them.
    Store().Save("HasOpenedTent", c.hasOpenedTent);
    Store().Save("HasOpenedSpice", c.hasOpenedSpice);
    Store().Save("IsInTutorial", c.isInTutorial);
    LaunchTutorialLevel(5.0f, RecordWithLevels(nlohmann::json::array({nlohmann::json::array({0, c.tentBought ? 1 : 0})})));
    EXPECT_EQ(TentShown(), c.hasOpenedTent);
    EXPECT_EQ(HarvesterShown(), c.hasOpenedSpice);
    EXPECT_EQ(Manager().IsInTutorial(), c.isInTutorial);
    // Past the 1 s first wait, so a routine that is going to run has started, yet before the
    // camera moves at about 1.32 s.
    StepSeconds(1.2f);
    EXPECT_EQ(Manager().IsTutorialPlaying(), c.routineRuns);
    auto* worm = TheWorm().GetGameObject().GetComponentInChildren<engine::Animator>(true);
    if (!c.routineRuns) {
        StepSeconds(10.0f);
        EXPECT_EQ(worm->Enabled(), !c.isInTutorial) << "an unfinished tutorial keeps the worm still";
        EXPECT_FALSE(Panel().ActiveSelf());
        EXPECT_FALSE(Hand().IsShown());
        return;
    }
    // The sandworm glide and the panel again, then no countdown: the harvester 0.5 s and a
    // glide after the panel sequence.
    EXPECT_NEAR(SecondsUntil([&] { return Panel().ActiveSelf(); }), 1.37f, 0.05f);
    // The tent is already bought, so nothing holds the harvester back once the panel sequence
    // ends: 6.38 + 0.5 + 0.32 = 7.20 s.
    EXPECT_NEAR(SecondsUntil([&] { return HarvesterShown(); }), 6.38f + 0.5f + 0.32f, 0.06f);
    // Still at the launch value of 5 s, which shows that the countdown was skipped and not merely
    // shortened.
    EXPECT_FLOAT_EQ(Manager().TimeUntilTentOpens(), 5.0f);
    EXPECT_TRUE(Store().Load("HasOpenedSpice", false));
}

// The last argument turns each case's name into the test's suffix, so names must be unique and use
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(Saves, OnboardingRestartTest,
                         ::testing::Values(RestartCase{"TentRevealedAndBought", true, false, true, true, true},
                                           RestartCase{"Finished", true, true, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A record from before the reveal keys (or with the keys lost) shows the buildings it holds as
// bought; hiding them would also drop their levels from the next save.
struct BoughtCase {
    const char* name;
    // Zero means not bought; 1 or more means bought, and the building must then be visible.
    int tentLevel;
    int harvesterLevel;
};

class OnboardingBoughtTest : public OnboardingManagerTest, public ::testing::WithParamInterface<BoughtCase> {};

TEST_P(OnboardingBoughtTest, BuildingsTheRecordHoldsAsBoughtAreShownWithoutTheirRevealKeys) {
    const BoughtCase& c = GetParam();
    // No reveal key is saved beforehand, so visibility can come only from the levels in the
    // record. The key checks below then show that the launch itself fills in the missing keys for
    // bought buildings.
    LaunchTutorialLevel(5.0f, RecordWithLevels(nlohmann::json::array({nlohmann::json::array({0, c.tentLevel}),
                                                                       nlohmann::json::array({2, c.harvesterLevel})})));
    EXPECT_EQ(TentShown(), c.tentLevel >= 1);
    EXPECT_EQ(HarvesterShown(), c.harvesterLevel >= 1);
    EXPECT_EQ(Store().Load("HasOpenedTent", false), c.tentLevel >= 1);
    EXPECT_EQ(Store().Load("HasOpenedSpice", false), c.harvesterLevel >= 1);
    StepSeconds(3.0f);
    // Three seconds lies inside the panel's time on screen, 1.37 to 6.70 s, so a tutorial that
    // replays the opening has it active now. That happens in both cases without a bought
    // harvester.
    EXPECT_EQ(Panel().ActiveSelf(), c.harvesterLevel < 1) << "with both seen the tutorial resumes at the harvester";
}

INSTANTIATE_TEST_SUITE_P(Records, OnboardingBoughtTest,
                         ::testing::Values(BoughtCase{"NothingBought", 0, 0}, BoughtCase{"TentBought", 1, 0},
                                           BoughtCase{"BothBought", 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A restart after both reveals picks the tutorial up at the harvester instead of leaving it
// unfinished for good (the worm still, the panel closing after every assignment).
struct ResumeCase {
    const char* name;
    bool harvesterBought;
    float handAfter;  // seconds from the purchase (or the first-frame wait) to the hand on the harvester
};

class OnboardingResumeTest : public OnboardingManagerTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(OnboardingResumeTest, ARestartAfterBothRevealsResumesAtTheHarvesterAndFinishes) {
    const ResumeCase& c = GetParam();
    Store().Save("HasOpenedTent", true);
    Store().Save("HasOpenedSpice", true);
    Store().Save("IsInTutorial", true);
    LaunchTutorialLevel(5.0f, RecordWithLevels(nlohmann::json::array({nlohmann::json::array({0, 1}),
                                                                       nlohmann::json::array({2, c.harvesterBought ? 1 : 0})})));
    auto* worm = TheWorm().GetGameObject().GetComponentInChildren<engine::Animator>(true);
    // Just past the 1 s first wait, and before the hand can appear at about 1.32 s.
    StepSeconds(1.05f);
    EXPECT_TRUE(worm->Enabled()) << "the worm was woken at an earlier launch";
    EXPECT_FALSE(Panel().ActiveSelf()) << "no second look at the worm";
    if (!c.harvesterBought) BuyHarvester();
    // A built harvester is timed from the end of the first wait, so the hand is due at 1 + 0.32 =
    // 1.32 s. Otherwise the purchase just made at about 1.05 s is the start, and the hand is due
    // 1.32 s later, at about 2.37 s.
    const float from = c.harvesterBought ? 1.0f : Elapsed();
    EXPECT_NEAR(SecondsUntil([&] { return Hand().IsShown(); }) - from, c.handAfter, 0.05f);
    EXPECT_EQ(Hand().Target(), &TheHarvesterAny().GetTransform());
    TheHarvesterAny().TapCallBack();
    ASSERT_NE(Assign(), nullptr);
    Assign()->AssignButtonCallback();
    // Longer than the 1.82 s that the tutorial takes to end after an assignment.
    StepSeconds(2.0f);
    EXPECT_FALSE(Manager().IsInTutorial());
    EXPECT_EQ(Hand().Target(), &TheBase().GetTransform());
    EXPECT_FALSE(Store().Load("IsInTutorial", true));
}

// Both cases wait for the glide and a frame, 0.32 s; the unbought harvester adds 1 s of
// construction.
INSTANTIATE_TEST_SUITE_P(Saves, OnboardingResumeTest,
                         ::testing::Values(ResumeCase{"HarvesterBuilt", true, 0.3f + 0.02f},
                                           ResumeCase{"HarvesterNotBought", false, 1.0f + 0.3f + 0.02f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnboardingManagerTest, AFinishedTutorialDoesNotStartAgainAndItsBuildingsReportNoMilestones) {
    Store().Save("HasOpenedTent", true);
    Store().Save("HasOpenedSpice", true);
    Store().Save("IsInTutorial", false);
    // No record is passed, so the harvester is visible through its key but not yet bought, and the
    // purchase below happens outside the tutorial.
    LaunchTutorialLevel(0.0f);
    StepSeconds(2.0f);
    EXPECT_FALSE(Manager().IsTutorialPlaying());
    EXPECT_FALSE(Building::IsTutorialRunning());
    BuyHarvester();
    // Outlasts the 1 s construction, so the next tap opens the upgrade panel that Assign() needs.
    StepSeconds(1.5f);
    TheHarvesterAny().TapCallBack();
    EXPECT_FALSE(Hand().IsShown()) << "no hand at the assign button outside the tutorial";
    Assign()->AssignButtonCallback();
    StepSeconds(0.2f);
    // During the tutorial the same callback collapses this popup to scale 0 at once; here it must
    // still be near full size 0.2 s later.
    EXPECT_GT(TheHarvesterAny().CurrentPopup()->GetTransform().LocalScale().x, 0.9f) << "the panel stays open";
    StepSeconds(10.0f);
    EXPECT_FALSE(Panel().ActiveSelf());
    EXPECT_FALSE(Store().Load("IsInTutorial", true));
}

}  // namespace
}  // namespace sandforge::test
