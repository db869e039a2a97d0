/*
 * Checks that each of the eight app events reaches its own subscribers with the payload it was
 * raised with, and that subscriptions can be removed and added again without duplicates. A
 * recorder subscribes one handler to each event and turns each call into a line of text. Static
 * and member handlers write into the same list, so a single comparison covers order, payload and
 * the number of calls. The event lists are static and outlive a test, so the fixture empties them
 * on both sides of it.
 */
#include "App/AppModules/AppEventManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Static handlers have no recorder to write to, so they reach the current one's log through this
// pointer. It is null outside a running test, and SetUp has to set it before a static handler is
// raised.
Log* staticLog = nullptr;

// Listens to every app event; some handlers are static, as the analytics module's are.
class FlowRecorder {
public:
    static void OnGameLaunched() { staticLog->push_back("GameLaunched"); }
    static void OnLevelStart(int level) { staticLog->push_back(fmt::format("LevelStart {}", level)); }
    // The delays used, 1.5 and 0.25, are exact in binary, so they print without rounding digits
    // and can be compared as text.
    void OnLevelSuccess(int level, float delay) { log.push_back(fmt::format("LevelSuccess {} {}", level, delay)); }
    void OnLevelFail(int level, float delay) { log.push_back(fmt::format("LevelFail {} {}", level, delay)); }
    void OnSettingsRequested() { log.push_back("SettingsRequested"); }
    void OnSettingsQuit() { log.push_back("SettingsQuit"); }
    void OnLevelRestart(int level) { log.push_back(fmt::format("LevelRestart {}", level)); }
    void OnNextLevelRequest() { log.push_back("NextLevelRequest"); }

    void SubscribeAll() {
        // Static handlers are subscribed by function pointer alone, while member handlers also
        // pass the object. Both forms of Subscribe are covered here.
        AppEventManager::OnGameLaunched.Subscribe(&FlowRecorder::OnGameLaunched);
        AppEventManager::OnLevelStart.Subscribe(&FlowRecorder::OnLevelStart);
        AppEventManager::OnLevelSuccess.Subscribe(this, &FlowRecorder::OnLevelSuccess);
        AppEventManager::OnLevelFail.Subscribe(this, &FlowRecorder::OnLevelFail);
        AppEventManager::OnSettingsRequested.Subscribe(this, &FlowRecorder::OnSettingsRequested);
        AppEventManager::OnSettingsQuit.Subscribe(this, &FlowRecorder::OnSettingsQuit);
        AppEventManager::OnLevelRestart.Subscribe(this, &FlowRecorder::OnLevelRestart);
        AppEventManager::OnNextLevelRequest.Subscribe(this, &FlowRecorder::OnNextLevelRequest);
    }

    // Mirrors SubscribeAll entry for entry. A member handler is identified by the object together
    // with the method, so both must match what was subscribed.
    void UnsubscribeAll() {
        AppEventManager::OnGameLaunched.Unsubscribe(&FlowRecorder::OnGameLaunched);
        AppEventManager::OnLevelStart.Unsubscribe(&FlowRecorder::OnLevelStart);
        AppEventManager::OnLevelSuccess.Unsubscribe(this, &FlowRecorder::OnLevelSuccess);
        AppEventManager::OnLevelFail.Unsubscribe(this, &FlowRecorder::OnLevelFail);
        AppEventManager::OnSettingsRequested.Unsubscribe(this, &FlowRecorder::OnSettingsRequested);
        AppEventManager::OnSettingsQuit.Unsubscribe(this, &FlowRecorder::OnSettingsQuit);
        AppEventManager::OnLevelRestart.Unsubscribe(this, &FlowRecorder::OnLevelRestart);
        AppEventManager::OnNextLevelRequest.Unsubscribe(this, &FlowRecorder::OnNextLevelRequest);
    }

    Log log;
};

class AppEventManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppEventManager::ResetAll();
        staticLog = &recorder.log;
    }
    void TearDown() override {
        // Member subscriptions point at the recorder, which dies with the fixture, so they are
        // dropped while it still exists.
        AppEventManager::ResetAll();
        staticLog = nullptr;
    }

    // Raises every event once, in the order of a won level followed by a restart.
    static void RaiseAll() {
        AppEventManager::InvokeOnGameLaunched();
        AppEventManager::InvokeOnLevelStart(3);
        AppEventManager::InvokeOnLevelSuccess(3, 1.5f);
        AppEventManager::InvokeOnLevelFail(4, 0.25f);
        AppEventManager::InvokeOnSettingsRequested();
        AppEventManager::InvokeOnSettingsQuit();
        AppEventManager::InvokeOnLevelRestart(4);
        AppEventManager::InvokeOnNextLevelRequest();
    }

    FlowRecorder recorder;
};

// Must follow the order of RaiseAll exactly. The success event uses level 3 and the fail event
// level 4, so a payload delivered to the wrong event shows up in the text.
const Log kAllRaised = {"GameLaunched",      "LevelStart 3", "LevelSuccess 3 1.5", "LevelFail 4 0.25",
                        "SettingsRequested", "SettingsQuit", "LevelRestart 4",     "NextLevelRequest"};

TEST_F(AppEventManagerTest, EachRaiseReachesOnlyItsOwnEventWithItsPayload) {
    recorder.SubscribeAll();
    RaiseAll();
    EXPECT_EQ(recorder.log, kAllRaised);
}

TEST_F(AppEventManagerTest, AModuleThatDeactivatesAndReactivatesHearsEachEventOnce) {
    recorder.SubscribeAll();
    // Raising after the removal shows that no handler was left behind. A leftover would otherwise
    // appear as a doubled line in the second half of the test.
    recorder.UnsubscribeAll();
    RaiseAll();
    EXPECT_TRUE(recorder.log.empty());

    recorder.SubscribeAll();
    RaiseAll();
    EXPECT_EQ(recorder.log, kAllRaised);
}

TEST_F(AppEventManagerTest, ResetAllEmptiesEveryEvent) {
    recorder.SubscribeAll();
    AppEventManager::ResetAll();
    const std::size_t counts[] = {
        AppEventManager::OnGameLaunched.Count(),      AppEventManager::OnLevelStart.Count(),
        AppEventManager::OnLevelSuccess.Count(),      AppEventManager::OnLevelFail.Count(),
        AppEventManager::OnSettingsRequested.Count(), AppEventManager::OnSettingsQuit.Count(),
        AppEventManager::OnLevelRestart.Count(),      AppEventManager::OnNextLevelRequest.Count(),
    };
    // The counts show that the lists are empty, and the raise afterwards shows that an emptied
    // event can still be raised.
    for (const std::size_t count : counts) {
        EXPECT_EQ(count, 0u);
    }
    RaiseAll();
    EXPECT_TRUE(recorder.log.empty());
}

}  // namespace
