/*
 * Checks the harvester's economy and staffing in the generated test level: stat upgrades, building
 * level-ups, worker requests, the registry and the stand points. Most tests buy the tent first,
 * because its workers are the ones a harvester can take, and then the harvester. They then
 * overwrite the level or the live balances directly, so that each case starts from exact numbers
 * whatever the purchases cost.
 */
#include "game/Game/LevelFixture.h"

#include "Game/Managers/HarvesterManager.h"

namespace sandforge::test {
namespace {

using DefaultNamespace::Game::Scriptables::Stat;

class HarvesterTest : public LevelFixture {
protected:
    // The construction times are passed on from the same options that built the level, so the
    // waits stay long enough when a test changes them.
    void Start(LevelOptions options = {}) {
        LoadLevel(options);
        Step();
        BuyTentAndSpawn(options.tentConstruction);
        BuyHarvester(options.harvesterConstruction);
    }
};

struct StatUpgradeCase {
    const char* name;
    bool output;      // the output stat, else the duration stat
    int buildingLevel;
    int statLevel;
    int spice;
    int expectedLevel;
    float expectedValue;  // the live value after the call (output: per worker × 2 workers)
    int expectedSpice;
};

class StatUpgradeTest : public HarvesterTest, public ::testing::WithParamInterface<StatUpgradeCase> {};

// MaxLevels [5, 10, 15]. Duration rows 3, 2.5, 2, 1.5, 1 (prices 0, 10, 20, 30, 40); output rows
// 5, 8, 12 (prices 0, 15, 25).
TEST_P(StatUpgradeTest, UpgradeChargesRowLAndStopsAtTheBuildingLevelsCap) {
    const StatUpgradeCase& c = GetParam();
    Start();
    Harvester& harvester = TheHarvester();
    harvester.RequestWorker();
    harvester.RequestWorker();
    // Set directly, so neither the price nor the model change of a real level-up takes part in the
    // case.
    harvester.Level = c.buildingLevel;
    Stat* stat = c.output ? harvester.OutputStatScriptable() : harvester.DurationStatScriptable();
    stat->SetLevel(c.statLevel);
    // Read after SetLevel, so it is the live value that belongs to the case's starting stat level.
    const float before = c.output ? harvester.OutputStat()->Value() : harvester.DurationStat()->Value();
    // Written after the purchases, which have already changed the balance.
    Live()->Spice = c.spice;
    if (c.output) {
        harvester.ProductionOutputUpgrade();
    } else {
        harvester.DurationUpgrade();
    }
    EXPECT_EQ(stat->Level(), c.expectedLevel);
    EXPECT_EQ(Live()->Spice, c.expectedSpice);
    const float after = c.output ? harvester.OutputStat()->Value() : harvester.DurationStat()->Value();
    // A refused upgrade must leave the live value alone, so the 0.0f in those rows is not
    // compared. A granted one shows the new row: output level 2 gives 8 per worker, 16 for two.
    EXPECT_FLOAT_EQ(after, c.expectedLevel == c.statLevel ? before : c.expectedValue);
}

// The price comes from the row whose zero-based index is the current level: stat level 2 pays 25,
// which leaves 5 of 30. The case names become test names, so they may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatUpgradeTest,
    ::testing::Values(StatUpgradeCase{"DurationExactPrice", false, 1, 1, 10, 2, 2.5f, 0},
                      StatUpgradeCase{"DurationOneShort", false, 1, 1, 9, 1, 0.0f, 9},
                      StatUpgradeCase{"DurationAtCapWhateverTheBalance", false, 1, 5, 100000, 5, 0.0f, 100000},
                      StatUpgradeCase{"DurationCapLiftedAtLevelTwo", false, 2, 4, 40, 5, 1.0f, 0},
                      StatUpgradeCase{"OutputTimesWorkers", true, 1, 1, 15, 2, 16.0f, 0},
                      StatUpgradeCase{"OutputSecondStep", true, 1, 2, 30, 3, 24.0f, 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct LevelUpCase {
    const char* name;
    int spice;
    int metal;
    bool levelsUp;
};

class HarvesterLevelUpTest : public HarvesterTest, public ::testing::WithParamInterface<LevelUpCase> {};

// The level-1 price is 100 Spice and 20 Metal.
TEST_P(HarvesterLevelUpTest, LevelUpNeedsBothBalances) {
    const LevelUpCase& c = GetParam();
    Start();
    Harvester& harvester = TheHarvester();
    Live()->Spice = c.spice;
    Live()->Metal = c.metal;
    int levelChanges = 0;
    // The handler is a local object on the stack, so it has to be unsubscribed before the test
    // returns.
    struct Counter {
        int* count;
        void Handle(Harvester*) { ++*count; }
    } counter{&levelChanges};
    ::Game::Managers::EventManager::OnHarvesterLevelChanged.Subscribe(&counter, &Counter::Handle);
    harvester.BuildingUpgrade();
    ::Game::Managers::EventManager::OnHarvesterLevelChanged.Unsubscribe(&counter, &Counter::Handle);

    EXPECT_EQ(harvester.Level, c.levelsUp ? 2 : 1);
    // The worker amounts are [3, 4, 5], one per building level, so level 2 raises the limit from 3
    // to 4.
    EXPECT_EQ(harvester.MaxWorkerAmount(), c.levelsUp ? 4 : 3);
    EXPECT_EQ(Live()->Spice, c.levelsUp ? c.spice - 100 : c.spice);
    EXPECT_EQ(Live()->Metal, c.levelsUp ? c.metal - 20 : c.metal);
    EXPECT_EQ(engine::FindObject("Harvester/Content/L1", true)->ActiveSelf(), !c.levelsUp);
    EXPECT_EQ(engine::FindObject("Harvester/Content/L2", true)->ActiveSelf(), c.levelsUp);
    EXPECT_EQ(levelChanges, 0) << "a level-up does not go through SetLevel";
}

INSTANTIATE_TEST_SUITE_P(Balances, HarvesterLevelUpTest,
                         ::testing::Values(LevelUpCase{"Exact", 100, 20, true}, LevelUpCase{"OneMetalShort", 100, 19, false},
                                           LevelUpCase{"OneSpiceShort", 99, 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HarvesterTest, LevelUpAtTheMaxLevelChangesAndChargesNothing) {
    LevelOptions options;
    // The default pricing has two entries. The third one gives level 3 an affordable price, so a
    // missing price or a low balance cannot be what stops the upgrade.
    options.harvesterPricing = R"([{"Spice": 100, "Metal": 20}, {"Spice": 200, "Metal": 40}, {"Spice": 300, "Metal": 60}])";
    Start(options);
    Harvester& harvester = TheHarvester();
    harvester.Level = 3;
    Live()->Spice = 1000;
    Live()->Metal = 1000;
    harvester.BuildingUpgrade();
    EXPECT_EQ(harvester.Level, 3);
    EXPECT_EQ(Live()->Spice, 1000);
    EXPECT_EQ(Live()->Metal, 1000);
}

// Skips Start, so the tent has supplied its two workers but the harvester was never bought. The
// refused request must leave both workers available.
TEST_F(HarvesterTest, UnboughtHarvesterRefusesWorkers) {
    LoadLevel({});
    Step();
    BuyTentAndSpawn(1.0f);
    TheHarvester().RequestWorker();
    EXPECT_EQ(TheHarvester().CurrentWorkerAmount(), 0);
    EXPECT_EQ(Registry().AvailableWorkers().size(), 2u);
}

TEST_F(HarvesterTest, RegistryListsBoughtHarvestersAndAnswersTheFirstBuiltOne) {
    LoadLevel({});
    Step();
    auto* registry = engine::FindFirstObjectOfType<HarvesterManager>();
    EXPECT_TRUE(registry->UnlockedSpiceHarvester().empty());
    // Exactly the default harvester price. No tent is needed, because no worker takes part.
    Live()->Spice = 100;
    TheHarvester().UIPurchaseButtonCallBack();
    EXPECT_EQ(registry->UnlockedSpiceHarvester(), (std::vector<Harvester*>{&TheHarvester()}));
    EXPECT_EQ(registry->GetAvailableSpiceHarvester(), nullptr) << "still under construction";
    // Passes the construction time of 1 s. Until then the harvester is listed as unlocked but not
    // offered as available.
    StepSeconds(1.1f);
    EXPECT_EQ(registry->GetAvailableSpiceHarvester(), &TheHarvester());
}

// A call reserves the point it returns, so asking again without freeing anything moves on to the
// next child. With two points the third call returns null.
TEST_F(HarvesterTest, StandPointsAreHandedOutInChildOrderUntilNoneIsFree) {
    LevelOptions options;
    options.standPoints = 2;
    LoadLevel(options);
    Step();
    Harvester& harvester = TheHarvester();
    WorkerStandPoint* first = harvester.GetAvailableStandPoint();
    WorkerStandPoint* second = harvester.GetAvailableStandPoint();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), "Stand0");
    EXPECT_EQ(second->GetGameObject().Name(), "Stand1");
    EXPECT_EQ(harvester.GetAvailableStandPoint(), nullptr);
}

}  // namespace
}  // namespace sandforge::test
