/*
 * Checks how the worker registry and a harvester share out workers: who is picked, what an
 * assignment sets, and what a release gives back. Each test starts from a level with a bought
 * tent, its three spawned workers and a bought harvester, then calls the harvester's request
 * methods and reads the result from the harvester, the workers and the registry.
 */
#include "game/Game/LevelFixture.h"

namespace sandforge::test {
namespace {

class WorkerManagerTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelOptions options;
        // The first entry applies to the tent as bought, hence the three workers asserted below.
        options.tentWorkerAmount = "[3, 4, 5]";
        LoadLevel(options);
        Step();
        BuyTentAndSpawn(1.0f);
        BuyHarvester(1.0f);
        ASSERT_EQ(Registry().AllWorkers().size(), 3u);
    }
};

TEST_F(WorkerManagerTest, RequestsTakeTheEarliestRegisteredIdleWorker) {
    const std::vector<Worker*> all = Registry().AllWorkers();
    Worker* a = all[0];
    Worker* b = all[1];
    Worker* c = all[2];
    b->SetIsIdle(false);  // busy elsewhere
    Harvester& harvester = TheHarvester();

    harvester.RequestWorker();
    EXPECT_EQ(harvester.ListOfWorkers(), (std::vector<Worker*>{a}));
    harvester.RequestWorker();
    EXPECT_EQ(harvester.ListOfWorkers(), (std::vector<Worker*>{a, c}));
    // With b busy and a and c assigned, nobody is idle, so this third request leaves the list as
    // it was.
    harvester.RequestWorker();
    EXPECT_EQ(harvester.ListOfWorkers(), (std::vector<Worker*>{a, c}));
    EXPECT_EQ(harvester.CurrentWorkerAmount(), 2);
    EXPECT_TRUE(Registry().AvailableWorkers().empty());
}

TEST_F(WorkerManagerTest, AssignmentStartsTheWalkBeforeTheCallReturns) {
    Worker* a = Registry().AllWorkers()[0];
    TheHarvester().RequestWorker();
    // No frame is stepped after the request, so these values must be set within the call itself.
    EXPECT_FALSE(a->IsIdle());
    EXPECT_TRUE(a->HasBeenAssigned());
    EXPECT_EQ(a->SelectedHarvester(), &TheHarvester());
    ASSERT_NE(a->WorkerStandPoint(), nullptr);
    EXPECT_TRUE(a->WorkerStandPoint()->IsTaken());
    EXPECT_EQ(a->WorkerStandPoint()->GetGameObject().Name(), "Stand0");
}

TEST_F(WorkerManagerTest, ReleasedWorkerIsIdleAtOnceAndFirstInLineAgain) {
    const std::vector<Worker*> all = Registry().AllWorkers();
    Harvester& harvester = TheHarvester();
    harvester.RequestWorker();
    harvester.RequestWorker();
    StepSeconds(0.5f);
    // The release takes the worker assigned first, all[0], and leaves all[1] at work.
    harvester.DeRequestWorker();
    EXPECT_TRUE(all[0]->IsIdle());
    EXPECT_FALSE(all[0]->HasBeenAssigned());
    EXPECT_EQ(all[0]->SelectedHarvester(), nullptr);
    EXPECT_EQ(harvester.ListOfWorkers(), (std::vector<Worker*>{all[1]}));
    EXPECT_FALSE(engine::FindObject("Harvester/Stand0")->GetComponent<WorkerStandPoint>()->IsTaken());
    // The order is that of registration, not of release: all[0] comes before all[2], which was
    // idle the whole time.
    EXPECT_EQ(Registry().AvailableWorkers(), (std::vector<Worker*>{all[0], all[2]}));
}

TEST_F(WorkerManagerTest, WorkerRegisteredTwiceIsListedOnce) {
    Worker* a = Registry().AllWorkers()[0];
    ::Game::Managers::EventManager::InvokeOnWorkerInstantiated(a);
    // The same worker arrives by both routes, the event above and this direct call, and neither
    // may add a second entry.
    Registry().RegisterWorker(a);
    EXPECT_EQ(Registry().AllWorkers().size(), 3u);
}

TEST_F(WorkerManagerTest, RequestsAtCapacityOrWithoutIdleWorkersChangeNoAssignment) {
    Harvester& harvester = TheHarvester();
    // Three workers and a capacity of three run out together, so the fourth and fifth requests
    // meet both limits.
    for (int i = 0; i < 5; ++i) harvester.RequestWorker();
    EXPECT_EQ(harvester.CurrentWorkerAmount(), 3);
    EXPECT_EQ(harvester.MaxWorkerAmount(), 3);
    EXPECT_EQ(harvester.ListOfWorkers().size(), 3u);
}

}  // namespace
}  // namespace sandforge::test
