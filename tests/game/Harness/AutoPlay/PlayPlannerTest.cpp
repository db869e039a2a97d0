#include <gtest/gtest.h>

#include "Harness/AutoPlay/PlayPlanner.h"

namespace {

using Harness::AutoPlay::BuildingView;
using Harness::AutoPlay::Intent;
using Harness::AutoPlay::PlayPlanner;
using Harness::AutoPlay::PlayState;
using Harness::AutoPlay::Step;
using Kind = Intent::Kind;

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
    b.duration = {1, level > 0 ? 5 : 0, 30};
    b.output = {1, level > 0 ? 5 : 0, 40};
    return b;
}

BuildingView AtCap(BuildingView b) {
    b.duration = {5, 5, 109};
    b.output = {5, 5, 163};
    b.levelUpOffered = true;
    b.levelUpSpice = 300;
    b.levelUpMetal = 20;
    return b;
}

BuildingView Open(BuildingView b) {
    b.panelOpen = true;
    return b;
}

TEST(PlayPlanner, ChoosesTheFirstGoalThatIsWantedAndAffordable) {
    const struct {
        const char* name;
        PlayState state;
        std::optional<Intent> expected;
    } cases[] = {
        {"a new player buys the cheapest building it can afford",
         {200, 0, 0, {Tent(), Harvester("A", 100), Harvester("B", 500)}}, Intent{Kind::Buy, 0}},
        {"one it cannot afford waits", {40, 0, 0, {Tent(), Harvester("A", 100)}}, std::nullopt},
        {"the cheapest affordable one, not the first listed",
         {600, 0, 0, {Tent(1), Harvester("B", 500), Harvester("A", 100)}}, Intent{Kind::Buy, 2}},
        {"idle workers go to work before anything is bought",
         {600, 0, 3, {Tent(1), Harvester("A", 100, 1, 1), Harvester("B", 500)}}, Intent{Kind::Assign, 1}},
        {"to the harvester with the fewest workers",
         {0, 0, 1, {Tent(1), Harvester("A", 100, 1, 2), Harvester("B", 500, 1, 1)}}, Intent{Kind::Assign, 2}},
        {"on a tie, to the one whose panel is open",
         {0, 0, 1, {Tent(1), Harvester("A", 100, 1, 1), Open(Harvester("B", 500, 1, 1))}}, Intent{Kind::Assign, 2}},
        {"no free slot: idle workers wait and Spice goes on a stat",
         {35, 0, 2, {Tent(1), Harvester("A", 100, 1, 3)}}, Intent{Kind::UpgradeDuration, 1}},
        {"an empty harvester with everyone busy takes a worker from the fullest",
         {0, 0, 0, {Tent(1), Harvester("A", 100, 1, 3), Harvester("B", 500, 1, 3), Harvester("R", 900, 1, 0, 2)}},
         Intent{Kind::Release, 2}},
        {"but never the last worker of a harvester",
         {0, 0, 0, {Tent(1), Harvester("A", 100, 1, 1), Harvester("R", 900, 1, 0, 2)}}, std::nullopt},
        {"a level-up when offered and affordable",
         {330, 20, 0, {Tent(1), AtCap(Harvester("A", 100, 1, 3))}}, Intent{Kind::LevelUp, 1}},
        {"not without its Metal",
         {330, 19, 0, {Tent(1), AtCap(Harvester("A", 100, 1, 3))}}, std::nullopt},
        {"a building before a level-up",
         {900, 20, 0, {Tent(1), AtCap(Harvester("A", 100, 1, 3)), Harvester("B", 500)}}, Intent{Kind::Buy, 2}},
        {"the cheapest stat level across harvesters",
         {100, 0, 0, {Tent(1), [] { auto a = Harvester("A", 100, 1, 3); a.duration = {3, 5, 57}; a.output = {2, 5, 57}; return a; }(),
                      [] { auto b = Harvester("B", 500, 1, 3); b.duration = {2, 5, 45}; return b; }()}},
         Intent{Kind::UpgradeOutput, 2}},
        {"on a price tie, the stat of the open panel",
         {100, 0, 0, {Tent(1), Harvester("A", 100, 1, 3), Open(Harvester("B", 500, 1, 3))}}, Intent{Kind::UpgradeDuration, 2}},
        {"a stat at its cap is not for sale",
         {1000, 0, 0, {Tent(1), [] { auto a = AtCap(Harvester("A", 100, 1, 3)); a.levelUpOffered = false; return a; }()}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto intent = PlayPlanner::ChooseIntent(c.state);
        ASSERT_EQ(intent.has_value(), c.expected.has_value());
        if (intent) {
            EXPECT_EQ(static_cast<int>(intent->kind), static_cast<int>(c.expected->kind));
            EXPECT_EQ(intent->building, c.expected->building);
        }
    }
}

TEST(PlayPlanner, StepsCloseWhatIsInTheWayOpenThePanelThenClick) {
    BuildingView confirming = AtCap(Harvester("A", 100, 1, 3));
    confirming.panelOpen = true;
    confirming.levelUpOpen = true;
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

TEST(PlayPlanner, AMilestoneNamesOnlyWhatTheClickAchieved) {
    const BuildingView before = Harvester("SpiceHarvesterA", 100, 1, 1);
    const auto changed = [&](auto change) {
        BuildingView after = before;
        change(after);
        return after;
    };
    const BuildingView bought = changed([](BuildingView&) {});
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayPlanner::Milestone(Intent{c.kind, 0}, c.before, c.after), c.expected);
    }
}

}  // namespace
