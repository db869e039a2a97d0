/*
 * Plays through the life of a tent in a loaded level: buying it, waiting for its workers, raising
 * its level and upgrading the workers' speed. Tests set the balances directly, call the tent's own
 * callbacks and then read the worker registry, the balances and the workers' path agents. Time
 * matters in the purchase, since workers appear only after the construction and a short delay, so
 * tests step past both before counting. The speed stat is shared state: one upgrade has to reach
 * the workers of every tent that refers to it.
 */
#include "game/Game/LevelFixture.h"

#include "Game/Tent/WorkerSpawnPoint.h"

#include "engine/nav/PathAgent.h"

namespace sandforge::test {
namespace {

using DefaultNamespace::Game::Scriptables::Stat;

class TentTest : public LevelFixture {
protected:
    // Gives the active flag of the three level models in level order. The lookup must include
    // inactive objects, since two of the three are normally hidden; a path that does not exist
    // would be dereferenced as null.
    static std::vector<bool> ModelsShown() {
        std::vector<bool> shown;
        for (const char* name : {"Tent/Content/L1", "Tent/Content/L2", "Tent/Content/L3"}) {
            shown.push_back(engine::FindObject(name, true)->ActiveSelf());
        }
        return shown;
    }
};

TEST_F(TentTest, BoughtTentSpawnsItsFirstWorkersJustAfterItsConstruction) {
    LevelOptions options;
    options.spice = 100;
    options.tentConstruction = 1.0f;
    LoadLevel(options);
    Step();
    std::vector<Worker*> announced;
    // The listener joins before the purchase, so an announcement made too early would be caught by
    // the emptiness check at 1.05 s.
    struct Listener {
        std::vector<Worker*>* out;
        void Handle(Worker* w) { out->push_back(w); }
    } listener{&announced};
    ::Game::Managers::EventManager::OnWorkerInstantiated.Subscribe(&listener, &Listener::Handle);
    TheTent().UIPurchaseButtonCallBack();
    StepSeconds(1.05f);
    EXPECT_TRUE(announced.empty()) << "workers appear 0.1 s after the construction";
    // At 1.15 s the spawn due at 1.1 s is over. The listener is a local whose address the event
    // was given, so it is removed before the ASSERT below, which can leave the test early.
    StepSeconds(0.1f);
    ::Game::Managers::EventManager::OnWorkerInstantiated.Unsubscribe(&listener, &Listener::Handle);

    ASSERT_EQ(announced.size(), 2u);
    // Compares order as well as content: the registry lists workers in the order they were
    // announced.
    EXPECT_EQ(Registry().AllWorkers(), announced);
    for (Worker* worker : announced) {
        EXPECT_EQ(worker->Home(), &TheTent());
        EXPECT_TRUE(worker->IsIdle());
    }
    EXPECT_EQ(TheTent().CurrentWorkerAmount(), 2);
    EXPECT_EQ(ModelsShown(), (std::vector<bool>{true, false, false}));
}

TEST_F(TentTest, LevelUpSpawnsTheMissingWorkersAndShowsOnlyTheNewModel) {
    LevelOptions options;
    options.tentWorkerAmount = "[2, 5, 6]";
    LoadLevel(options);
    Step();
    BuyTentAndSpawn(1.0f);
    ASSERT_EQ(Registry().AllWorkers().size(), 2u);
    // These are exactly the costs of the level-up, so both balances must end at 0.
    Live()->Spice = 50;
    Live()->Metal = 10;
    TheTent().BuildingUpgrade();
    EXPECT_EQ(TheTent().Level, 2);
    EXPECT_EQ(TheTent().MaxWorkerAmount(), 5);
    // Going from 2 to 5 places adds three workers, and they are there without another step. The
    // two already spawned are kept, not replaced.
    EXPECT_EQ(Registry().AllWorkers().size(), 5u);
    EXPECT_EQ(ModelsShown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Live()->Spice, 0);
    EXPECT_EQ(Live()->Metal, 0);
}

// One pair of balances with exactly one of them a single unit below the price of 50 spice and 10
// metal.
struct ShortCase {
    const char* name;
    int spice;
    int metal;
};

class TentLevelUpRefusalTest : public TentTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(TentLevelUpRefusalTest, EitherBalanceShortChangesNothing) {
    LoadLevel({});
    Step();
    BuyTentAndSpawn(1.0f);
    Live()->Spice = GetParam().spice;
    Live()->Metal = GetParam().metal;
    TheTent().BuildingUpgrade();
    EXPECT_EQ(TheTent().Level, 1);
    EXPECT_EQ(Registry().AllWorkers().size(), 2u);
    // The balance that was sufficient must be untouched too, which would fail if one price were
    // taken before the other was checked.
    EXPECT_EQ(Live()->Spice, GetParam().spice);
    EXPECT_EQ(Live()->Metal, GetParam().metal);
}

INSTANTIATE_TEST_SUITE_P(Balances, TentLevelUpRefusalTest,
                         ::testing::Values(ShortCase{"SpiceShort", 49, 10}, ShortCase{"MetalShort", 50, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpeedCase {
    const char* name;
    int startLevel;  // the stat's level before the upgrade
    int spice;
    int expectedLevel;
    // Used only when the level is expected to rise; refused cases put 0 here and are compared with
    // the speed measured beforehand.
    float expectedSpeed;
    int expectedSpice;
};

class TentSpeedTest : public TentTest, public ::testing::WithParamInterface<SpeedCase> {};

// Tent level 1 caps the speed stat at 3 (MaxLevels [3, 6, 9]); rows give 3, 4, 5 m/s for 0, 30, 60.
TEST_P(TentSpeedTest, SpeedUpgradeRespectsCapAndPrice) {
    const SpeedCase& c = GetParam();
    LoadLevel({});
    Step();
    BuyTentAndSpawn(1.0f);
    Stat* stat = TheTent().MovementSpeedStat();
    // The level is set on the stat itself, without paying. The speed is read after this, so a
    // refused upgrade is compared with the state right before the call.
    stat->SetLevel(c.startLevel);
    const float before = engine::FindFirstObjectOfType<Worker>()->GetComponent<engine::PathAgent>()->MaxSpeed();
    Live()->Spice = c.spice;
    TheTent().WorkerMovementSpeedUpgrade();
    EXPECT_EQ(stat->Level(), c.expectedLevel);
    EXPECT_EQ(Live()->Spice, c.expectedSpice);
    const float expectedSpeed = c.expectedLevel == c.startLevel ? before : c.expectedSpeed;
    for (Worker* worker : Registry().AllWorkers()) {
        EXPECT_FLOAT_EQ(worker->GetComponent<engine::PathAgent>()->MaxSpeed(), expectedSpeed);
    }
}

// The price is that of the row being bought: from level 1 it is 30, so 29 is refused, and from
// level 2 it is 60, leaving 40 of 100. At the cap of 3 the 1000 spice stay unspent.
INSTANTIATE_TEST_SUITE_P(Cases, TentSpeedTest,
                         ::testing::Values(SpeedCase{"ExactPrice", 1, 30, 2, 4.0f, 0}, SpeedCase{"OneShort", 1, 29, 1, 0.0f, 29},
                                           SpeedCase{"SecondStep", 2, 100, 3, 5.0f, 40}, SpeedCase{"AtCap", 3, 1000, 3, 0.0f, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TentTest, SpeedUpgradeReachesWorkersAtWorkAndWalkingHome) {
    LoadLevel({});
    Step();
    BuyTentAndSpawn(1.0f);
    BuyHarvester(1.0f);
    TheHarvester().RequestWorker();
    StepSeconds(0.5f);  // one walks to the harvester, the other idles at home
    Live()->Spice = 30;
    TheTent().WorkerMovementSpeedUpgrade();
    const std::vector<Worker*> workers = Registry().AllWorkers();
    ASSERT_EQ(workers.size(), 2u);
    // These two checks make sure the upgrade met one busy and one idle worker; without them the
    // speeds below could pass for two idle ones.
    EXPECT_FALSE(workers[0]->IsIdle());
    EXPECT_TRUE(workers[1]->IsIdle());
    for (Worker* worker : workers) EXPECT_FLOAT_EQ(worker->GetComponent<engine::PathAgent>()->MaxSpeed(), 4.0f);
}

// The first worker stands on the spawn point; the others gather around it, apart from each
// other and never nearer the tent, so six workers read as six.
TEST_F(TentTest, WorkersGatherAroundTheSpawnPointApartFromEachOther) {
    LevelOptions options;
    options.tentWorkerAmount = "[6, 8, 10]";
    LoadLevel(options);
    Step();
    BuyTentAndSpawn(1.0f);
    const std::vector<Worker*> workers = Registry().AllWorkers();
    ASSERT_EQ(workers.size(), 6u);
    const engine::Vector3 spawn = engine::FindObject("Tent/Spawn")->GetTransform().Position();
    const engine::Vector3 tent = TheTent().GetTransform().Position();
    // Distances are measured on the ground plane, so a difference in height between the spawn
    // point, the tent and the workers does not count.
    const auto flat = [](engine::Vector3 v) { return engine::Vector3(v.x, 0.0f, v.z); };
    // The unit direction from tent to spawn point. The two must not coincide on the ground, or
    // there would be no direction to normalize.
    const engine::Vector3 away = glm::normalize(flat(spawn - tent));
    EXPECT_LT(glm::distance(flat(workers[0]->GetTransform().Position()), flat(spawn)), 1e-4f) << "the first on the point";
    for (std::size_t i = 0; i < workers.size(); ++i) {
        const engine::Vector3 at = flat(workers[i]->GetTransform().Position());
        EXPECT_LT(glm::distance(at, flat(spawn)), 2.5f) << "worker " << i << " near its spawn point";
        // The projection on that direction is 0 on the line through the spawn point and positive
        // beyond it, so a negative value means a worker stands on the tent's side. The small
        // tolerance absorbs rounding for workers on the line itself.
        EXPECT_GE(glm::dot(at - flat(spawn), away), -1e-4f) << "worker " << i << " not nearer the tent";
        // Starting at i + 1 compares each pair once, 15 pairs for six workers.
        for (std::size_t j = i + 1; j < workers.size(); ++j) {
            EXPECT_GE(glm::distance(at, flat(workers[j]->GetTransform().Position())), 0.8f) << "workers " << i << " and " << j;
        }
    }
}

// Without a free spawn point the tent still spawns its workers, at its own position, rather
// than leaving the level without them.
TEST_F(TentTest, WithEveryPointTakenWorkersAppearAtTheTent) {
    LoadLevel({});
    Step();
    // The point has to be taken before the purchase, because the workers are placed when they
    // spawn.
    engine::FindObject("Tent/Spawn")->GetComponent<WorkerSpawnPoint>()->SetIsTaken(true);
    BuyTentAndSpawn(1.0f);
    ASSERT_EQ(Registry().AllWorkers().size(), 2u);
    const engine::Vector3 tent = TheTent().GetTransform().Position();
    for (Worker* worker : Registry().AllWorkers()) {
        const engine::Vector3 at = worker->GetTransform().Position();
        EXPECT_NEAR(at.x, tent.x, 1e-4f);
        EXPECT_NEAR(at.z, tent.z, 1e-4f);
    }
}

// A second tent authored beside the first: its own save index and spawn point, the same config
// and the same worker speed stat (the speed is every worker's, whichever tent houses them).
constexpr const char* kSecondTent = R"(,
    {"name": "TentB", "transform": {"position": [-10, 0, 8]}, "components": [{"type": "Tent", "fields": {
        "_saveIndex": 5, "_purchasePrice": 40, "_constructionTime": 1, "_name": "Tent",
        "_buildingContent": {"ref": "tentBContent"}, "_unlockVisual": {"ref": "tentBUnlock"},
        "_upgradedTent": [{"ref": "tentBL1"}, {"ref": "tentBL2"}, {"ref": "tentBL3"}],
        "_movementSpeed": {"asset": "assets/SpeedValue.json"}, "_movementSpeedStat": {"asset": "assets/Speed.json"},
        "_buildingConfig": {"asset": "assets/TentConfig.json"}}}],
     "children": [
        {"name": "Content", "id": "tentBContent", "children": [{"name": "L1", "id": "tentBL1"}, {"name": "L2", "id": "tentBL2"}, {"name": "L3", "id": "tentBL3"}]},
        {"name": "Unlock", "id": "tentBUnlock"},
        {"name": "Spawn", "transform": {"position": [0, 0, 2]}, "components": [{"type": "WorkerSpawnPoint"}]},
        {"name": "Focus", "components": [{"type": "CameraPositionFocus"}]}]})";

TEST_F(TentTest, TwoTentsHouseTheirOwnWorkersWhomHarvestersTakeAndOneSpeedReachesThemAll) {
    LevelOptions options;
    // The text begins with a comma because it continues a list of objects that already has
    // entries.
    options.extraObjects = kSecondTent;
    LoadLevel(options);
    Step();
    Tent& second = *engine::FindObject("TentB")->GetComponent<Tent>();
    // The other checks rely on the helper still returning the first tent after another one was
    // added.
    ASSERT_NE(&second, &TheTent());
    BuyTentAndSpawn(1.0f);
    // The price is added to whatever is left, so the second purchase does not depend on what the
    // first one cost.
    Live()->Spice += second.PurchasePrice();
    second.UIPurchaseButtonCallBack();
    // Covers the second tent's construction of 1 s and the delay of 0.1 s before its workers
    // appear.
    StepSeconds(1.2f);

    const std::vector<Worker*> workers = Registry().AllWorkers();
    ASSERT_EQ(workers.size(), 4u) << "each tent houses its level's two workers";
    int fromSecond = 0;
    // Counts by home, since the registry holds the workers of both tents in one list.
    for (Worker* worker : workers) fromSecond += worker->Home() == &second ? 1 : 0;
    EXPECT_EQ(fromSecond, 2);
    EXPECT_EQ(TheTent().CurrentWorkerAmount(), 2);
    EXPECT_EQ(second.CurrentWorkerAmount(), 2);

    // The harvester's three places fill from both tents, earliest registered first.
    BuyHarvester(1.0f);
    // Either tent has only two workers, so three requests can be met only by drawing on both; one
    // of the four must remain idle.
    for (int i = 0; i < 3; ++i) TheHarvester().RequestWorker();
    StepSeconds(0.2f);
    EXPECT_EQ(TheHarvester().CurrentWorkerAmount(), 3);
    int idle = 0;
    for (Worker* worker : workers) idle += worker->IsIdle() ? 1 : 0;
    EXPECT_EQ(idle, 1);

    // A speed level bought at the second tent reaches the first tent's workers too, and the
    // first tent's panel shows the raised level.
    Live()->Spice = 30;
    second.WorkerMovementSpeedUpgrade();
    // Both tents refer to the same stat asset, so the level bought through one is read through the
    // other.
    EXPECT_EQ(TheTent().MovementSpeedStat()->Level(), 2);
    for (Worker* worker : workers) EXPECT_FLOAT_EQ(worker->GetComponent<engine::PathAgent>()->MaxSpeed(), 4.0f);
}

}  // namespace
}  // namespace sandforge::test
