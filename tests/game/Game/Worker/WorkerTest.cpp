/*
 * Follows workers from the harvester's request through the walk and the harvest cycles to the
 * delivery, and back home on release. Start buys both buildings and then empties the recorded
 * requests; a test asks for workers, waits for WorkerFlowCoroutine to run as the sign of arrival,
 * and steps a set time before reading the amounts. Delivery times are counted from arrival, so the
 * length of the walk does not matter. Helicopters, which hide a worker's body, are turned off
 * where its animation is checked during harvesting.
 */
#include "game/Game/LevelFixture.h"

#include "Game/UI/IncomeTextController.h"
#include "engine/fx/Animator.h"
#include "engine/nav/PathAgent.h"
#include "engine/ui/Image.h"

namespace sandforge::test {
namespace {

class WorkerTest : public LevelFixture {
protected:
    void Start(LevelOptions options) {
        LoadLevel(options);
        Step();
        // The tent comes first because it supplies the workers that the harvester requests. Both
        // purchases get the same construction times the level was loaded with.
        BuyTentAndSpawn(options.tentConstruction);
        BuyHarvester(options.harvesterConstruction);
        // Cleared last, so that requests recorded during the purchases are not taken for
        // deliveries.
        _spiceRequests.clear();
        _metalRequests.clear();
    }

    // Steps until `worker` stands at its stand point (its turn done), at most `limit` seconds.
    void StepUntilHarvesting(const Worker* worker, float limit = 15.0f) {
        // Time is counted in frames at 60 to the second, so the default 15 s allows 900 steps.
        for (int i = 0; i < static_cast<int>(limit * 60.0f); ++i) {
            // The step comes before the check, so a worker that is already harvesting still costs
            // one frame. In a loop over several workers, those that arrived first keep working
            // while the rest are awaited.
            Step();
            if (worker->WorkerFlowCoroutine.IsRunning()) return;
        }
        FAIL() << "the worker never started harvesting";
    }

    // Keeps only gains, so recorded amounts of zero or less do not count as deliveries.
    static std::vector<int> Positive(const std::vector<int>& amounts) {
        std::vector<int> out;
        for (int amount : amounts) {
            if (amount > 0) out.push_back(amount);
        }
        return out;
    }

    // Needs at least one spawned worker. Tests that request a single worker rely on it being this
    // one.
    static Worker* First() { return Registry().AllWorkers()[0]; }
};

struct DeliveryCase {
    const char* name;
    const char* outputRows;
    int workers;
    int expectedEach;
};

class DeliveryTest : public WorkerTest, public ::testing::WithParamInterface<DeliveryCase> {};

// Each worker delivers the harvester's whole output value (per-worker row value × workers),
// truncated toward zero.
TEST_P(DeliveryTest, EveryWorkerDeliversTheWholeOutputValue) {
    const DeliveryCase& c = GetParam();
    LevelOptions options;
    // The first entry gives three workers at the tent's first level, as many as the largest case
    // requests.
    options.tentWorkerAmount = "[3, 4, 5]";
    options.outputRows = c.outputRows;
    Start(options);
    for (int i = 0; i < c.workers; ++i) TheHarvester().RequestWorker();
    for (Worker* worker : TheHarvester().ListOfWorkers()) StepUntilHarvesting(worker);
    // 7 s spans more than two cycles of 3 s. The number of deliveries is checked first, since the
    // loop over amounts would pass on an empty list.
    StepSeconds(7.0f);
    const std::vector<int> deliveries = Positive(_spiceRequests);
    ASSERT_GE(deliveries.size(), static_cast<std::size_t>(c.workers));
    for (int amount : deliveries) EXPECT_EQ(amount, c.expectedEach);
    EXPECT_TRUE(_metalRequests.empty());
}

INSTANTIATE_TEST_SUITE_P(Outputs, DeliveryTest,
                         ::testing::Values(DeliveryCase{"FiveTimesThree", R"([{"Stat": 5, "UpgradePrice": 0}, {"Stat": -1, "UpgradePrice": 0}])", 3, 15},
                                           DeliveryCase{"FractionTruncated", R"([{"Stat": 10.9, "UpgradePrice": 0}, {"Stat": -1, "UpgradePrice": 0}])", 1, 10},
                                           DeliveryCase{"TwoWorkers", R"([{"Stat": 2.75, "UpgradePrice": 0}, {"Stat": -1, "UpgradePrice": 0}])", 2, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// An output value past the 32-bit range delivers the largest amount instead of wrapping round
// to a loss.
TEST_F(WorkerTest, AnOutputBeyondTheIntRangeDeliversTheLargestAmount) {
    LevelOptions options;
    // 3e9 is above 2147483647, the largest 32-bit int, so the conversion has to be capped. The
    // spice balance must stop at the same value when the delivery is added.
    options.outputRows = R"([{"Stat": 3e9, "UpgradePrice": 0}, {"Stat": -1, "UpgradePrice": 0}])";
    Start(options);
    TheHarvester().RequestWorker();
    StepUntilHarvesting(First());
    StepSeconds(3.1f);  // one cycle of 3 s
    EXPECT_EQ(Positive(_spiceRequests), std::vector<int>{2147483647});
    EXPECT_EQ(Live()->Spice, 2147483647);
}

// The income text over a delivery shows the delivered resource's icon, whatever the pooled copy
// showed last.
class IncomeIconTest : public WorkerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(IncomeIconTest, IncomeTextShowsTheDeliveredResourcesIcon) {
    // Held as a string so that the comparison with Refinery below compares characters and not
    // pointers.
    const std::string type = GetParam();
    LevelOptions options;
    options.harvesterType = type;
    Start(options);
    TheHarvester().RequestWorker();
    StepUntilHarvesting(First());
    IncomeTextController* text = nullptr;
    // Looks after every frame, for up to 8 s, and stops at the first income text, so the icon is
    // read before the pooled copy can be put away or used again.
    for (int i = 0; i < 8 * 60 && text == nullptr; ++i) {
        Step();
        text = engine::FindFirstObjectOfType<IncomeTextController>();
    }
    ASSERT_NE(text, nullptr) << "no delivery";
    const Locator* locator = Locator::Instance();
    const engine::Sprite* expected = type == "Refinery" ? locator->MetalImage.Get() : locator->SpiceImage.Get();
    // Without this check a missing sprite on both sides would compare equal and the test would
    // pass.
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(text->GetGameObject().FindChild("Coin")->GetComponent<engine::Image>()->Sprite(), expected);
}

INSTANTIATE_TEST_SUITE_P(Types, IncomeIconTest, ::testing::Values("Refinery", "Spice"));

TEST_F(WorkerTest, ReleasingOneOfThreeMakesEachDeliveryTen) {
    LevelOptions options;
    options.tentWorkerAmount = "[3, 4, 5]";
    Start(options);
    for (int i = 0; i < 3; ++i) TheHarvester().RequestWorker();
    for (Worker* worker : TheHarvester().ListOfWorkers()) StepUntilHarvesting(worker);
    TheHarvester().DeRequestWorker();
    // Each worker adds 5, so three make 15 and two make 10.
    EXPECT_FLOAT_EQ(TheHarvester().OutputStat()->Value(), 10.0f);
    // Drops the deliveries of 15 made before the release. Cycles already under way must pay 10 as
    // well, so the amount has to be read at delivery and not at the start of a cycle.
    _spiceRequests.clear();
    StepSeconds(7.0f);
    const std::vector<int> deliveries = Positive(_spiceRequests);
    ASSERT_GE(deliveries.size(), 2u);
    for (int amount : deliveries) EXPECT_EQ(amount, 10);
}

// No helicopters here: a hidden body's animator does not run.
LevelOptions Walkers() {
    LevelOptions options;
    options.helicopters = 0;
    return options;
}

TEST_F(WorkerTest, DeliveryFollowsTheCycleDurationAfterArrival) {
    Start(Walkers());
    TheHarvester().RequestWorker();
    StepUntilHarvesting(First());
    EXPECT_EQ(First()->Model()->GetComponent<engine::Animator>()->CurrentState(), "Walk");
    // On the frame the coroutine is first seen running the body still shows Walk; the harvest
    // animation appears one step later.
    Step();
    EXPECT_EQ(First()->Model()->GetComponent<engine::Animator>()->CurrentState(), "Spice");
    // With the single step before it this comes to about 2.92 s, just short of the 3 s cycle; the
    // next 0.2 s passes its end and brings one delivery.
    StepSeconds(2.9f);
    EXPECT_TRUE(Positive(_spiceRequests).empty());
    StepSeconds(0.2f);
    EXPECT_EQ(Positive(_spiceRequests), (std::vector<int>{5}));
}

TEST_F(WorkerTest, ReleaseInMidCycleDeliversNothing) {
    Start({});
    TheHarvester().RequestWorker();
    Worker* worker = First();
    StepUntilHarvesting(worker);
    // 2 s lies inside the first 3 s cycle. The 6 s after the release would cover the rest of it,
    // so a cycle that was not cancelled would show up as a delivery.
    StepSeconds(2.0f);
    TheHarvester().DeRequestWorker();
    StepSeconds(6.0f);
    EXPECT_TRUE(Positive(_spiceRequests).empty());
    EXPECT_TRUE(worker->IsIdle());
    EXPECT_EQ(worker->Model()->GetComponent<engine::Animator>()->CurrentState(), "Idle");
}

TEST_F(WorkerTest, ReleaseWhileWalkingSendsItHomeWithoutSwapOrDelivery) {
    Start({});
    TheHarvester().RequestWorker();
    Worker* worker = First();
    // After 1 s the worker is still on its way, so no helicopter may have taken its place and none
    // may appear later. The 15 s that follow leave time for the whole way home.
    StepSeconds(1.0f);
    TheHarvester().DeRequestWorker();
    StepSeconds(15.0f);
    EXPECT_EQ(TheHarvester().HelicopterCounter(), 0);
    EXPECT_FALSE(engine::FindObject("Harvester/Helicopter0", true)->ActiveSelf());
    EXPECT_TRUE(worker->Model()->ActiveSelf());
    EXPECT_TRUE(Positive(_spiceRequests).empty());
    const engine::Vector3 home = TheTent().GetTransform().Position();
    EXPECT_NEAR(worker->GetTransform().Position().x, home.x, 0.5f);
    EXPECT_NEAR(worker->GetTransform().Position().z, home.z, 0.5f);
}

TEST_F(WorkerTest, ReassignedWhileWalkingHomeItGoesToTheNewStandPointWithoutIdle) {
    Start(Walkers());
    TheHarvester().RequestWorker();
    Worker* worker = First();
    StepUntilHarvesting(worker);
    TheHarvester().DeRequestWorker();
    StepSeconds(0.5f);
    TheHarvester().RequestWorker();
    // The harvester must get the same worker back while it is still walking home, not a different
    // one.
    EXPECT_EQ(TheHarvester().ListOfWorkers(), (std::vector<Worker*>{worker}));
    const engine::Animator* animator = worker->Model()->GetComponent<engine::Animator>();
    int idleFrames = 0;
    for (int i = 0; i < 900 && !worker->WorkerFlowCoroutine.IsRunning(); ++i) {
        Step();
        if (animator->CurrentState() == "Idle") ++idleFrames;
    }
    ASSERT_TRUE(worker->WorkerFlowCoroutine.IsRunning());
    // One more second after arrival catches an Idle trigger left over from the cancelled walk,
    // which could otherwise fire once harvesting has begun.
    for (int i = 0; i < 60; ++i) {
        Step();
        if (animator->CurrentState() == "Idle") ++idleFrames;
    }
    EXPECT_EQ(idleFrames, 0) << "the abandoned walk home fired its Idle trigger";
    const engine::Vector3 stand = worker->WorkerStandPoint()->GetTransform().Position();
    EXPECT_NEAR(worker->GetTransform().Position().x, stand.x, 0.2f);
    EXPECT_NEAR(worker->GetTransform().Position().z, stand.z, 0.2f);
    EXPECT_EQ(animator->CurrentState(), "Spice");
}

TEST_F(WorkerTest, RefineryWorkerFiresRefineryAndEarnsMetalOnly) {
    LevelOptions options = Walkers();
    options.harvesterType = "Refinery";
    Start(options);
    TheHarvester().RequestWorker();
    StepUntilHarvesting(First());
    Step();
    EXPECT_EQ(First()->Model()->GetComponent<engine::Animator>()->CurrentState(), "Refinery");
    // About 3.2 s after arrival is past one cycle and well before the second ends at 6 s, so
    // exactly one delivery of 5 is expected.
    StepSeconds(3.2f);
    EXPECT_EQ(Positive(_metalRequests), (std::vector<int>{5}));
    EXPECT_TRUE(Positive(_spiceRequests).empty());
}

TEST_F(WorkerTest, HelicoptersReplaceBodiesInOrderAndTheReleaseUndoesTheLast) {
    LevelOptions options;
    options.tentWorkerAmount = "[3, 4, 5]";
    options.helicopters = 2;
    Start(options);
    for (int i = 0; i < 3; ++i) TheHarvester().RequestWorker();
    // A copy, because the release below changes the harvester's own list while the indices here
    // must keep meaning the same workers.
    const std::vector<Worker*> workers = TheHarvester().ListOfWorkers();
    for (Worker* worker : workers) StepUntilHarvesting(worker);
    // A quarter of a second for the last swap to finish after the third arrival.
    Step(15);
    EXPECT_EQ(TheHarvester().HelicopterCounter(), 2);
    EXPECT_FALSE(workers[0]->Model()->ActiveSelf());
    EXPECT_FALSE(workers[1]->Model()->ActiveSelf());
    EXPECT_TRUE(workers[2]->Model()->ActiveSelf()) << "more workers than helicopters: the extra stays visible";

    TheHarvester().DeRequestWorker();
    EXPECT_EQ(TheHarvester().HelicopterCounter(), 1);
    // The first worker's body returns, yet it is the last helicopter in use that is hidden:
    // helicopters follow the count and are not tied to the worker they replaced.
    EXPECT_TRUE(workers[0]->Model()->ActiveSelf());
    EXPECT_TRUE(engine::FindObject("Harvester/Helicopter0", true)->ActiveSelf());
    EXPECT_FALSE(engine::FindObject("Harvester/Helicopter1", true)->ActiveSelf());
}

TEST_F(WorkerTest, SpeedChangeAppliesToAWalkUnderWay) {
    Start({});
    TheHarvester().RequestWorker();
    Worker* worker = First();
    // Ten frames put the worker in mid-walk, so the new speed has to reach a path already being
    // followed.
    Step(10);
    Registry().UpgradeWorkerSpeed(9.0f);
    const engine::Vector3 before = worker->GetTransform().Position();
    Step(6);
    const engine::Vector3 after = worker->GetTransform().Position();
    // Six frames at 60 per second are 0.1 s, and at speed 9 that makes 0.9 units. The distance is
    // measured in a straight line, so a bend in the path during these frames would make it
    // shorter.
    EXPECT_NEAR(glm::length(after - before), 9.0f * 6.0f / 60.0f, 0.05f);
}

}  // namespace
}  // namespace sandforge::test
