/*
 * Checks the static event hub: an Invoke call must reach the subscribers of its own event with the
 * payload intact, and ResetAll must drop the subscribers. A Recorder subscribes a handler to the
 * events and turns what it hears into text lines, which the tests compare with expected lines. The
 * subscriptions live in static state shared between tests, so the fixture clears the hub before
 * and after each one.
 */
#include "Game/Managers/EventManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Game::Managers::EventManager;
using Log = std::vector<std::string>;

// Handlers and expected lines both format pointers through this, so equal text means the same
// address. A null pointer formats too, which the popup case relies on.
std::string Ptr(const void* p) { return fmt::format("{}", p); }

// Listens to every event and writes what reached it.
class Recorder {
public:
    void HarvesterLevelChanged(Harvester* harvester) { log.push_back("HarvesterLevelChanged " + Ptr(harvester)); }
    void SpiceUpdated(int spice) { log.push_back(fmt::format("SpiceUpdated {}", spice)); }
    void MetalUpdated(int metal) { log.push_back(fmt::format("MetalUpdated {}", metal)); }
    void SpiceUpdateRequest(int amount) { log.push_back(fmt::format("SpiceUpdateRequest {}", amount)); }
    void MetalUpdateRequest(int amount) { log.push_back(fmt::format("MetalUpdateRequest {}", amount)); }
    void WorkerInstantiated(Worker* worker) { log.push_back("WorkerInstantiated " + Ptr(worker)); }
    // The popup may be null, and the flag is written as true or false.
    void PopupToggled(Game::UI::IToggleableUI* popup, bool on) {
        log.push_back(fmt::format("PopupToggled {} {}", Ptr(popup), on));
    }
    void CameraFocus(engine::Transform* focus) { log.push_back("CameraFocus " + Ptr(focus)); }
    void CameraDeFocus() { log.push_back("CameraDeFocus"); }
    // Plain float formatting drops trailing zeros, so an offset of 1.5, -2.0, 0.25 is logged as
    // "1.5 -2 0.25".
    void OnboardingHandRequest(engine::Transform* target, bool isUITarget, engine::Vector3 screenOffset) {
        log.push_back(fmt::format("OnboardingHandRequest {} {} {} {} {}", Ptr(target), isUITarget, screenOffset.x,
                                  screenOffset.y, screenOffset.z));
    }
    void OnboardingHandDisposeRequest() { log.push_back("OnboardingHandDisposeRequest"); }

    // Nothing here unsubscribes; the hub keeps the recorder's address until ResetAll. A recorder
    // local to a test is gone by TearDown, so no event may be raised between its end and that
    // reset. An event added to the hub needs a line here, or the tests will not hear it.
    void SubscribeAll() {
        EventManager::OnHarvesterLevelChanged.Subscribe(this, &Recorder::HarvesterLevelChanged);
        EventManager::OnSpiceUpdated.Subscribe(this, &Recorder::SpiceUpdated);
        EventManager::OnMetalUpdated.Subscribe(this, &Recorder::MetalUpdated);
        EventManager::OnSpiceUpdateRequest.Subscribe(this, &Recorder::SpiceUpdateRequest);
        EventManager::OnMetalUpdateRequest.Subscribe(this, &Recorder::MetalUpdateRequest);
        EventManager::OnWorkerInstantiated.Subscribe(this, &Recorder::WorkerInstantiated);
        EventManager::OnPopupToggled.Subscribe(this, &Recorder::PopupToggled);
        EventManager::OnCameraFocus.Subscribe(this, &Recorder::CameraFocus);
        EventManager::OnCameraDeFocus.Subscribe(this, &Recorder::CameraDeFocus);
        EventManager::OnOnboardingHandRequest.Subscribe(this, &Recorder::OnboardingHandRequest);
        EventManager::OnOnboardingHandDisposeRequest.Subscribe(this, &Recorder::OnboardingHandDisposeRequest);
    }

    Log log;
};

class EventManagerTest : public ::testing::Test {
protected:
    // Clears subscribers that code run earlier in the same process may have left.
    void SetUp() override { EventManager::ResetAll(); }
    void TearDown() override { EventManager::ResetAll(); }

    // Stand-ins for scene objects: only their addresses travel through the hub.
    alignas(8) char storage[4] = {};
    // The pointers are only passed along and printed, never dereferenced. Each one takes a
    // different byte of the storage, so a payload delivered in place of another would print a
    // different address.
    Harvester* harvester = reinterpret_cast<Harvester*>(&storage[0]);
    Worker* worker = reinterpret_cast<Worker*>(&storage[1]);
    Game::UI::IToggleableUI* popup = reinterpret_cast<Game::UI::IToggleableUI*>(&storage[2]);
    engine::Transform* transform = reinterpret_cast<engine::Transform*>(&storage[3]);
};

TEST_F(EventManagerTest, EachRaiseReachesOnlyItsOwnEventWithItsPayload) {
    Recorder recorder;
    recorder.SubscribeAll();
    // Each row pairs a raise with the one line it must produce. The lambdas that use the fixture's
    // pointers capture by reference, which is fine because they run within this test.
    const struct {
        std::function<void()> raise;
        std::string expected;
    } cases[] = {
        {[&] { EventManager::InvokeOnHarvesterLevelChanged(harvester); }, "HarvesterLevelChanged " + Ptr(harvester)},
        {[] { EventManager::InvokeOnSpiceUpdated(1200); }, "SpiceUpdated 1200"},
        {[] { EventManager::InvokeOnMetalUpdated(35); }, "MetalUpdated 35"},
        {[] { EventManager::InvokeOnSpiceUpdateRequest(-250); }, "SpiceUpdateRequest -250"},
        {[] { EventManager::InvokeOnMetalUpdateRequest(40); }, "MetalUpdateRequest 40"},
        {[&] { EventManager::InvokeOnWorkerInstantiated(worker); }, "WorkerInstantiated " + Ptr(worker)},
        {[&] { EventManager::InvokeOnPopupToggled(popup, true); }, "PopupToggled " + Ptr(popup) + " true"},
        {[] { EventManager::InvokeOnPopupToggled(nullptr, false); }, "PopupToggled " + Ptr(nullptr) + " false"},
        {[&] { EventManager::InvokeOnCameraFocus(transform); }, "CameraFocus " + Ptr(transform)},
        {[] { EventManager::InvokeOnCameraDeFocus(); }, "CameraDeFocus"},
        {[&] { EventManager::InvokeOnOnboardingHandRequest(transform, true, {1.5f, -2.0f, 0.25f}); },
         "OnboardingHandRequest " + Ptr(transform) + " true 1.5 -2 0.25"},
        {[] { EventManager::InvokeOnOnboardingHandDisposeRequest(); }, "OnboardingHandDisposeRequest"},
    };
    for (const auto& c : cases) {
        // Cleared before each raise so the log holds only what this raise caused.
        recorder.log.clear();
        c.raise();
        // Matching a log of exactly one line rules out a second delivery and a leak into another
        // event. A spice update request of -250, for example, must not also show up as a spice
        // update.
        EXPECT_EQ(recorder.log, Log{c.expected});
    }
}

TEST_F(EventManagerTest, RaisingWithoutSubscribersAndResetAllLeaveNothingBehind) {
    // No subscriber: every raise is a no-op.
    EventManager::InvokeOnSpiceUpdateRequest(-100);
    EventManager::InvokeOnCameraDeFocus();

    Recorder recorder;
    recorder.SubscribeAll();
    // The recorder is still alive here, so the silence checked below comes from the reset and not
    // from the listener going away.
    EventManager::ResetAll();
    // The counts are read before anything else is raised, one per event the recorder subscribed
    // to, so an event that ResetAll forgot would show as 1.
    const std::size_t counts[] = {
        EventManager::OnHarvesterLevelChanged.Count(),  EventManager::OnSpiceUpdated.Count(),
        EventManager::OnMetalUpdated.Count(),           EventManager::OnSpiceUpdateRequest.Count(),
        EventManager::OnMetalUpdateRequest.Count(),     EventManager::OnWorkerInstantiated.Count(),
        EventManager::OnPopupToggled.Count(),           EventManager::OnCameraFocus.Count(),
        EventManager::OnCameraDeFocus.Count(),          EventManager::OnOnboardingHandRequest.Count(),
        EventManager::OnOnboardingHandDisposeRequest.Count(),
    };
    for (const std::size_t count : counts) {
        EXPECT_EQ(count, 0u);
    }
    // Raises one event with a payload and one without, confirming by behaviour what the counts
    // say: the old listener hears neither.
    EventManager::InvokeOnSpiceUpdated(5);
    EventManager::InvokeOnOnboardingHandDisposeRequest();
    EXPECT_TRUE(recorder.log.empty());
}

}  // namespace
