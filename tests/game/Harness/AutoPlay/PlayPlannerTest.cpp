/*
 * Table-driven checks of a planner that plays the game by itself: what to do next, which tap or
 * click gets there, how far to drag the view, and what a click turned out to achieve. Small
 * builders make building views, and State packs them into a play state. ChooseIntent turns that
 * state into an optional intent, NextStep turns state and intent into one input, and Milestone
 * compares a building before and after it. An intent names its building by position in the list,
 * so the order within a row matters.
 */
#include <gtest/gtest.h>

#include "Harness/AutoPlay/PlayPlanner.h"

namespace {

using Harness::AutoPlay::BuildingView;
using Harness::AutoPlay::Intent;
using Harness::AutoPlay::PlayPlanner;
using Harness::AutoPlay::PlayState;
using Harness::AutoPlay::Step;
using Kind = Intent::Kind;
using engine::Vector2;

// Level 0 stands for a building not yet bought. The tent flag and speed stat keep their defaults
// here; GrowingTent sets them for the rows about the tent's own growth.
BuildingView Tent(int level = 0) {
    BuildingView b;
    b.name = "Tent";
    b.path = "Buildings/Tent";
    b.level = level;
    b.price = 50;
    return b;
}

BuildingView Harvester(const char* name, int price, int level = 0, int workers = 0, int maxWorkers = 3) {
    BuildingView b;
    b.name = name;
    b.path = std::string("Buildings/") + name;
    b.harvester = true;
    b.level = level;
    b.price = price;
    b.workers = workers;
    b.maxWorkers = maxWorkers;
    // A stat is given as level, cap and price of the next level. Duration at 30 is cheaper than
    // output at 40, so 35 Spice can buy only duration. Before purchase the cap is 0, which leaves
    // level 1 nothing to rise to.
    b.duration = {1, level > 0 ? 5 : 0, 30};
    b.output = {1, level > 0 ? 5 : 0, 40};
    return b;
}

// Works on a copy. Both stats stand at 5 of 5, and their prices lie under the 330 Spice of the
// level-up rows: when 19 Metal falls short of the 20 needed, only the caps explain why no stat is
// bought instead.
BuildingView AtCap(BuildingView b) {
    b.duration = {5, 5, 109};
    b.output = {5, 5, 163};
    b.levelUpOffered = true;
    b.levelUpSpice = 300;
    b.levelUpMetal = 20;
    return b;
}

// At progress 100 the nuke is ready. One donation costs 1000 Spice or 100 Metal, so 1200 Spice
// with 99 Metal can pay only in Spice, and 999 with 99 in neither.
BuildingView Armory(int level, int progress = 0) {
    BuildingView b;
    b.name = "Armory";
    b.path = "Buildings/Armory";
    b.armory = true;
    b.level = level;
    b.price = 5000;
    b.nukeProgress = progress;
    b.nukeNeeded = 100;
    b.spiceDonation = 1000;
    b.metalDonation = 100;
    return b;
}

// A bought tent whose speed stat stands at `speedLevel` of a cap of 5.
BuildingView GrowingTent(int speedLevel) {
    BuildingView b = Tent(1);
    b.tent = true;
    b.speed = {speedLevel, 5, 60};
    b.levelUpOffered = speedLevel >= 5;
    b.levelUpSpice = 400;
    b.levelUpMetal = 30;
    return b;
}

PlayState State(int spice, int metal, int idleWorkers, std::vector<BuildingView> buildings,
                void (*more)(PlayState&) = nullptr) {
    PlayState state;
    state.spice = spice;
    state.metal = metal;
    state.idleWorkers = idleWorkers;
    state.buildings = std::move(buildings);
    state.level = 1;
    // Runs last, so a row can add to or override what was set above, as the win and tutorial rows
    // do.
    if (more != nullptr) more(state);
    return state;
}

BuildingView Open(BuildingView b) {
    b.panelOpen = true;
    return b;
}

// The rows fix an order of priority. A running tutorial allows only following the hand or waiting.
// Otherwise the win button comes first, then a ready nuke, then idle workers, then new buildings,
// which also go before level-ups; donations go before harvester stats. Rows about the order can
// afford the lower goal too: with 600 Spice and three idle workers, B at 500 is within reach and
// Assign still wins.
TEST(PlayPlanner, ChoosesTheFirstGoalThatIsWantedAndAffordable) {
    // In the cheapest-stat row A asks 57 for either stat, while B asks 45 for duration and keeps
    // the default 40 for output, so output of building 2 wins. In the tent rows a harvester has 3
    // of 4 slots filled, and speed at 60 is chosen although duration costs only 30. Once the slots
    // are full, even an affordable tent level-up is left alone.
    const struct {
        const char* name;
        PlayState state;
        std::optional<Intent> expected;
    } cases[] = {
        {"a new player buys the cheapest building it can afford",
         State(200, 0, 0, {Tent(), Harvester("A", 100), Harvester("B", 500)}), Intent{Kind::Buy, 0}},
        {"one it cannot afford waits", State(40, 0, 0, {Tent(), Harvester("A", 100)}), std::nullopt},
        {"the cheapest affordable one, not the first listed",
         State(600, 0, 0, {Tent(1), Harvester("B", 500), Harvester("A", 100)}), Intent{Kind::Buy, 2}},
        {"idle workers go to work before anything is bought",
         State(600, 0, 3, {Tent(1), Harvester("A", 100, 1, 1), Harvester("B", 500)}), Intent{Kind::Assign, 1}},
        {"to the harvester with the fewest workers",
         State(0, 0, 1, {Tent(1), Harvester("A", 100, 1, 2), Harvester("B", 500, 1, 1)}), Intent{Kind::Assign, 2}},
        {"on a tie, to the one whose panel is open",
         State(0, 0, 1, {Tent(1), Harvester("A", 100, 1, 1), Open(Harvester("B", 500, 1, 1))}), Intent{Kind::Assign, 2}},
        {"no free slot: idle workers wait and Spice goes on a stat",
         State(35, 0, 2, {Tent(1), Harvester("A", 100, 1, 3)}), Intent{Kind::UpgradeDuration, 1}},
        {"an empty harvester with everyone busy takes a worker from the fullest",
         State(0, 0, 0, {Tent(1), Harvester("A", 100, 1, 3), Harvester("B", 500, 1, 3), Harvester("R", 900, 1, 0, 2)}),
         Intent{Kind::Release, 2}},
        {"but never the last worker of a harvester",
         State(0, 0, 0, {Tent(1), Harvester("A", 100, 1, 1), Harvester("R", 900, 1, 0, 2)}), std::nullopt},
        {"a level-up when offered and affordable",
         State(330, 20, 0, {Tent(1), AtCap(Harvester("A", 100, 1, 3))}), Intent{Kind::LevelUp, 1}},
        {"not without its Metal",
         State(330, 19, 0, {Tent(1), AtCap(Harvester("A", 100, 1, 3))}), std::nullopt},
        {"a building before a level-up",
         State(900, 20, 0, {Tent(1), AtCap(Harvester("A", 100, 1, 3)), Harvester("B", 500)}), Intent{Kind::Buy, 2}},
        {"the cheapest stat level across harvesters",
         State(100, 0, 0, {Tent(1), [] { auto a = Harvester("A", 100, 1, 3); a.duration = {3, 5, 57}; a.output = {2, 5, 57}; return a; }(),
                      [] { auto b = Harvester("B", 500, 1, 3); b.duration = {2, 5, 45}; return b; }()}),
         Intent{Kind::UpgradeOutput, 2}},
        {"on a price tie, the stat of the open panel",
         State(100, 0, 0, {Tent(1), Harvester("A", 100, 1, 3), Open(Harvester("B", 500, 1, 3))}), Intent{Kind::UpgradeDuration, 2}},
        {"the win button before anything else",
         State(5000, 500, 2, {Tent(1), Harvester("A", 100, 1, 1), Armory(1, 100)}, [](PlayState& s) { s.winShown = true; }), Intent{Kind::NextLevel, 0}},
        {"a ready nuke is launched before workers are sent",
         State(5000, 500, 2, {Tent(1), Harvester("A", 100, 1, 1), Armory(1, 100)}), Intent{Kind::LaunchNuke, 2}},
        {"but only once",
         State(0, 0, 0, {Tent(1), Harvester("A", 100, 1, 3), Armory(1, 100)}, [](PlayState& s) { s.nukeLaunched = true; }), std::nullopt},
        {"the armory is funded with Metal first",
         State(5000, 150, 0, {Tent(1), Harvester("A", 100, 1, 3), Armory(1, 40)}), Intent{Kind::DonateMetal, 2}},
        {"with Spice when the Metal does not cover a donation",
         State(1200, 99, 0, {Tent(1), Harvester("A", 100, 1, 3), Armory(1, 40)}), Intent{Kind::DonateSpice, 2}},
        {"never beyond what the balance covers",
         State(999, 99, 0, {Tent(1), Harvester("A", 100, 1, 3), Armory(1, 40)}), Intent{Kind::UpgradeDuration, 1}},
        {"nor to an armory not yet bought",
         State(999, 500, 0, {Tent(1), Harvester("A", 100, 1, 3), Armory(0)}), Intent{Kind::UpgradeDuration, 1}},
        {"slots waiting for workers raise the tent's speed toward its level-up",
         State(100, 0, 0, {GrowingTent(4), Harvester("A", 100, 2, 3, 4)}), Intent{Kind::UpgradeSpeed, 0}},
        {"then the tent's level-up",
         State(500, 30, 0, {GrowingTent(5), Harvester("A", 100, 2, 3, 4)}), Intent{Kind::LevelUp, 0}},
        {"with every slot filled the tent stays as it is",
         State(500, 30, 0, {GrowingTent(5), [] { auto a = AtCap(Harvester("A", 100, 2, 4, 4)); a.levelUpOffered = false; return a; }()}),
         std::nullopt},
        {"while the tutorial runs the hand is followed, whatever else could be done",
         State(5000, 0, 3, {Tent(1), Harvester("A", 100, 1, 0)}, [](PlayState& s) { s.inTutorial = true; s.hand = Harness::AutoPlay::HandView{"Buildings/Tent", false}; }),
         Intent{Kind::FollowHand, 0}},
        {"and without the hand the player waits",
         State(5000, 0, 3, {Tent(1), Harvester("A", 100, 1, 0)}, [](PlayState& s) { s.inTutorial = true; }), std::nullopt},
        {"a stat at its cap is not for sale",
         State(1000, 0, 0, {Tent(1), [] { auto a = AtCap(Harvester("A", 100, 1, 3)); a.levelUpOffered = false; return a; }()}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto intent = PlayPlanner::ChooseIntent(c.state);
        // Guards the dereferences below: past this point both sides hold an intent or neither
        // does. A failed ASSERT returns from the test, so the rows after it are not run.
        ASSERT_EQ(intent.has_value(), c.expected.has_value());
        if (intent) {
            EXPECT_EQ(static_cast<int>(intent->kind), static_cast<int>(c.expected->kind));
            EXPECT_EQ(intent->building, c.expected->building);
        }
    }
}

// NextStep gives one input at a time, so a goal takes several calls. To buy a harvester while the
// tent's panel is open, it first taps the ground, then, with nothing open, the harvester, then
// clicks BuyButton. The win screen and the tutorial hand are acted on even with a panel open.
TEST(PlayPlanner, StepsCloseWhatIsInTheWayOpenThePanelThenClick) {
    // The confirmation lies over its building's own panel, so both flags are set. Two rows share
    // this view: LevelUp clicks inside the confirmation, while Assign must first tap it away.
    BuildingView confirming = AtCap(Harvester("A", 100, 1, 3));
    confirming.panelOpen = true;
    confirming.levelUpOpen = true;
    // An empty expected step is a default Step, which means wait. A ground tap expects index 0 and
    // no button even where the open panel belongs to building 1, since it is not aimed at a
    // building.
    const struct {
        const char* name;
        std::vector<BuildingView> buildings;
        std::optional<Intent> intent;
        Step expected;
    } cases[] = {
        {"nothing to do, nothing open: wait", {Tent(1)}, std::nullopt, {}},
        {"nothing to do with a panel open: close it", {Tent(1), Open(Harvester("A", 100, 1))}, std::nullopt, {Step::Kind::TapGround, 0, {}}},
        {"a closed panel is opened by tapping its building", {Tent()}, Intent{Kind::Buy, 0}, {Step::Kind::TapBuilding, 0, {}}},
        {"another building's panel is closed first", {Open(Tent()), Harvester("A", 100)}, Intent{Kind::Buy, 1}, {Step::Kind::TapGround, 0, {}}},
        {"buy", {Open(Tent())}, Intent{Kind::Buy, 0}, {Step::Kind::ClickInPanel, 0, "BuyButton"}},
        {"assign", {Open(Harvester("A", 100, 1))}, Intent{Kind::Assign, 0}, {Step::Kind::ClickInPanel, 0, "AssignButton"}},
        {"release", {Open(Harvester("A", 100, 1, 2))}, Intent{Kind::Release, 0}, {Step::Kind::ClickInPanel, 0, "DeassignButton"}},
        {"duration", {Open(Harvester("A", 100, 1))}, Intent{Kind::UpgradeDuration, 0}, {Step::Kind::ClickInPanel, 0, "DurationUpgradeButton"}},
        {"output", {Open(Harvester("A", 100, 1))}, Intent{Kind::UpgradeOutput, 0}, {Step::Kind::ClickInPanel, 0, "OutputUpgradeButton"}},
        {"a level-up opens the confirmation", {Open(AtCap(Harvester("A", 100, 1)))}, Intent{Kind::LevelUp, 0}, {Step::Kind::ClickInPanel, 0, "UpgradeButton"}},
        {"and confirms in it", {confirming}, Intent{Kind::LevelUp, 0}, {Step::Kind::ClickInLevelUp, 0, "LevelUpButton"}},
        {"an open confirmation covers its own panel's other buttons", {confirming}, Intent{Kind::Assign, 0}, {Step::Kind::TapGround, 0, {}}},
        {"tent speed", {Open(GrowingTent(2))}, Intent{Kind::UpgradeSpeed, 0}, {Step::Kind::ClickInPanel, 0, "SpeedUpgradeButton"}},
        {"donate Spice", {Open(Armory(1))}, Intent{Kind::DonateSpice, 0}, {Step::Kind::ClickInPanel, 0, "SpiceDonateButton"}},
        {"donate Metal", {Open(Armory(1))}, Intent{Kind::DonateMetal, 0}, {Step::Kind::ClickInPanel, 0, "MetalDonateButton"}},
        {"the nuke", {Open(Armory(1, 100))}, Intent{Kind::LaunchNuke, 0}, {Step::Kind::ClickInPanel, 0, "NukeButton"}},
        {"the win screen lies over any panel", {Open(Armory(1, 100))}, Intent{Kind::NextLevel, 0}, {Step::Kind::ClickWin, 0, "NextLevelButton"}},
        {"the hand may point into an open panel", {Open(Tent())}, Intent{Kind::FollowHand, 0}, {Step::Kind::TapHand, 0, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayState state;
        state.buildings = c.buildings;
        const Step step = PlayPlanner::NextStep(state, c.intent);
        EXPECT_EQ(static_cast<int>(step.kind), static_cast<int>(c.expected.kind));
        EXPECT_EQ(step.building, c.expected.building);
        EXPECT_EQ(step.button, c.expected.button);
    }
}

// The drag is the middle of the view, (540, 960), minus the target, cut to a length of 400. A
// target at (540, 760) gives (0, 200); one at (1340, 960) would need -800 and gets -400, so it
// takes more than one swipe to reach.
TEST(PlayPlanner, ASwipeDragsTheTargetTowardTheMiddleAndNoFurtherThanALongSwipe) {
    // The diagonal row shows that the length is limited and not each axis: the offset (300, -400)
    // is 500 long, so both parts shrink by 0.8 to (240, -320). A limit per axis would leave it
    // unchanged.
    const struct {
        Vector2 target;
        Vector2 drag;
    } cases[] = {
        {{540.0f, 760.0f}, {0.0f, 200.0f}},     // above the middle: the finger goes down
        {{1340.0f, 960.0f}, {-400.0f, 0.0f}},   // far right: one long swipe left
        {{540.0f, -2000.0f}, {0.0f, 400.0f}},   // far above, clamped
        {{240.0f, 1360.0f}, {240.0f, -320.0f}}, // diagonal, clamped to 400 along its direction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y);
        const Vector2 drag = PlayPlanner::SwipeToward(c.target);
        EXPECT_NEAR(drag.x, c.drag.x, 0.01f);
        EXPECT_NEAR(drag.y, c.drag.y, 0.01f);
    }
    // The second point shares its x with the middle and the third its y, so each one fails on a
    // single axis.
    EXPECT_TRUE(PlayPlanner::InView({540.0f, 960.0f}));
    EXPECT_FALSE(PlayPlanner::InView({540.0f, 10.0f})) << "a point at the very edge is not tapped";
    EXPECT_FALSE(PlayPlanner::InView({1100.0f, 960.0f}));
}

// The text comes from what changed between the two views, so a click without effect gives none. A
// FollowHand intent does not say what the hand pointed at, and there the change itself decides:
// level 0 to 1 reads as a purchase, workers 1 to 2 as an assignment.
TEST(PlayPlanner, AMilestoneNamesOnlyWhatTheClickAchieved) {
    const BuildingView before = Harvester("SpiceHarvesterA", 100, 1, 1);
    const auto changed = [&](auto change) {
        BuildingView after = before;
        change(after);
        return after;
    };
    // The starting view is already at level 1, so an unchanged copy serves as the result of buying
    // from level 0.
    const BuildingView bought = changed([](BuildingView&) {});
    // The nuke rows keep progress at 100 on both sides; the panel going from open to closed is
    // what counts as a launch. A donation is read from progress: 30 to 40 is reported, 30 to 30 is
    // not.
    const struct {
        const char* name;
        Kind kind;
        BuildingView before, after;
        std::optional<std::string> expected;
    } cases[] = {
        {"bought", Kind::Buy, Harvester("SpiceHarvesterA", 100), bought, "bought SpiceHarvesterA"},
        {"a click that bought nothing", Kind::Buy, Harvester("SpiceHarvesterA", 100), Harvester("SpiceHarvesterA", 100), std::nullopt},
        {"assigned", Kind::Assign, before, changed([](BuildingView& b) { b.workers = 2; }), "assigned worker to SpiceHarvesterA"},
        {"no idle worker came", Kind::Assign, before, before, std::nullopt},
        {"released", Kind::Release, before, changed([](BuildingView& b) { b.workers = 0; }), "released worker from SpiceHarvesterA"},
        {"duration", Kind::UpgradeDuration, before, changed([](BuildingView& b) { b.duration.level = 2; }), "upgraded SpiceHarvesterA duration to 2"},
        {"output", Kind::UpgradeOutput, before, changed([](BuildingView& b) { b.output.level = 2; }), "upgraded SpiceHarvesterA output to 2"},
        {"the other stat rising is not this click's", Kind::UpgradeOutput, before, changed([](BuildingView& b) { b.duration.level = 2; }), std::nullopt},
        {"levelled", Kind::LevelUp, before, changed([](BuildingView& b) { b.level = 2; }), "levelled SpiceHarvesterA to 2"},
        {"tent speed", Kind::UpgradeSpeed, GrowingTent(2), GrowingTent(3), "upgraded Tent speed to 3"},
        {"donated Metal, with the progress", Kind::DonateMetal, Armory(1, 30), Armory(1, 40), "donated Metal to Armory (40/100)"},
        {"a donation the balance did not allow", Kind::DonateSpice, Armory(1, 30), Armory(1, 30), std::nullopt},
        {"the nuke closes the panel", Kind::LaunchNuke, Open(Armory(1, 100)), Armory(1, 100), "nuke launched"},
        {"a nuke click that left the panel open launched nothing", Kind::LaunchNuke, Open(Armory(1, 100)), Open(Armory(1, 100)), std::nullopt},
        {"the hand's buy", Kind::FollowHand, Tent(), Tent(1), "bought Tent"},
        {"the hand's assign", Kind::FollowHand, before, changed([](BuildingView& b) { b.workers = 2; }), "assigned worker to SpiceHarvesterA"},
        {"a tap on the hand's target that only opened a panel", Kind::FollowHand, Tent(), Open(Tent()), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayPlanner::Milestone(Intent{c.kind, 0}, c.before, c.after), c.expected);
    }
}

}  // namespace
