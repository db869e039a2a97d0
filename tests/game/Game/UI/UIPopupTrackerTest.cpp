/*
 * Checks how UIPopupTracker keeps one current popup and asks for the camera's return, using fake
 * popups that only log and announce. A fake's Toggle raises OnPopupToggled, the tracker reacts
 * inside that call, and closing the current popup raises the event again before the first call
 * returns. The fakes and the camera listener write to one shared log, so its order is the order of
 * these nested calls. Most expectations rest on that order.
 */
#include "Game/UI/UIPopupTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Managers/EventManager.h"
#include "Game/UI/IToggleableUI.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

namespace {

using Game::Managers::EventManager;
using Game::UI::IToggleableUI;
using Game::UI::UIPopupTracker;
using Lines = std::vector<std::string>;

Lines g_log;

// A popup reduced to its protocol: ignores a toggle to its own state, else records it and
// announces the change on the hub, synchronously, as every popup does.
class FakePopup : public engine::Component, public IToggleableUI {
public:
    // Public so that tests can change the state silently, without a log line or an announcement.
    bool isOn = false;
    void Toggle(bool on, bool /*instant*/, std::function<void()> /*onComplete*/) override {
        // This return is what ends the recursion: when the tracker answers a close by closing the
        // same popup again, the second call stops here.
        if (on == isOn) return;
        // Has to be set before the announcement. Otherwise the nested Toggle from the tracker
        // would still see the old state and announce again without end.
        isOn = on;
        g_log.push_back(GetGameObject().Name() + (on ? " opens" : " closes"));
        EventManager::InvokeOnPopupToggled(this, on);
    }
};

class UIPopupTrackerTest : public sandforge::test::EngineFixture {
protected:
    void SetUp() override {
        EventManager::ResetAll();
        g_log.clear();
        tracker = engine::GameObject::Create("PopupTracker")->AddComponent<UIPopupTracker>();
        a = engine::GameObject::Create("A")->AddComponent<FakePopup>();
        b = engine::GameObject::Create("B")->AddComponent<FakePopup>();
        EventManager::OnCameraDeFocus.Subscribe(&OnDeFocus);
    }
    void TearDown() override { EventManager::ResetAll(); }

    // Notes each return request with the popup the tracker holds at that moment.
    static void OnDeFocus() {
        // Asking the tracker during the event shows whether it raised the request before or after
        // letting go of its popup.
        IToggleableUI* current = self->tracker->CurrentPopup();
        g_log.push_back(std::string("DeFocus while current=") +
                        (current ? dynamic_cast<FakePopup*>(current)->GetGameObject().Name() : "none"));
    }

    // The subscribed listener is a static function and reaches the running test through self.
    // GoogleTest builds a new fixture for each test, so the constructor points self at the right
    // one before SetUp runs.
    UIPopupTrackerTest() { self = this; }
    static inline UIPopupTrackerTest* self = nullptr;
    UIPopupTracker* tracker = nullptr;
    FakePopup* a = nullptr;
    FakePopup* b = nullptr;
};

TEST_F(UIPopupTrackerTest, OpeningMakesCurrentWithoutReturningTheCamera) {
    a->Toggle(true, false, nullptr);
    EXPECT_EQ(tracker->CurrentPopup(), a);
    EXPECT_EQ(g_log, (Lines{"A opens"}));
    // Announcing the current popup again changes nothing.
    EventManager::InvokeOnPopupToggled(a, true);
    EXPECT_EQ(g_log, (Lines{"A opens"}));
}

TEST_F(UIPopupTrackerTest, DisposingReentersOnceAndReturnsTheCameraTwice) {
    a->Toggle(true, false, nullptr);
    g_log.clear();
    // The outer call closes A, whose announcement starts an inner dispose. There A's Toggle is a
    // no-op, so the inner call requests the camera and clears A; then the outer call goes on and
    // makes its own request.
    tracker->DisposePopup();
    // The inner dispose still holds A when it raises; the outer raise comes after the clear.
    EXPECT_EQ(g_log, (Lines{"A closes", "DeFocus while current=A", "DeFocus while current=none"}));
    EXPECT_FALSE(a->isOn);
    EXPECT_EQ(tracker->CurrentPopup(), nullptr);
}

TEST_F(UIPopupTrackerTest, OpeningBWhileAIsOpenClosesAFirstAndMakesBCurrentAfterBothReturns) {
    a->Toggle(true, false, nullptr);
    g_log.clear();
    b->Toggle(true, false, nullptr);
    // B logs its opening before it announces it, so that line precedes A's close. The two requests
    // name A and then none, never B, so B is stored only after the old popup is fully disposed.
    EXPECT_EQ(g_log, (Lines{"B opens", "A closes", "DeFocus while current=A", "DeFocus while current=none"}));
    EXPECT_FALSE(a->isOn);
    EXPECT_TRUE(b->isOn);
    EXPECT_EQ(tracker->CurrentPopup(), b);
}

TEST_F(UIPopupTrackerTest, AnyCloseAnnouncementDisposesTheCurrentPopup) {
    enum class Announcer { Other, CurrentStillOpen, CurrentAlreadyClosed };
    struct Case {
        const char* name;
        bool openFirst;  // A is current before the announcement
        Announcer announcer;
        Lines expected;
    };
    const Lines closeAndReturnTwice{"A closes", "DeFocus while current=A", "DeFocus while current=none"};
    const Case cases[] = {
        {"another popup says it closed", true, Announcer::Other, closeAndReturnTwice},
        // A panel about to destroy itself announces its close without toggling.
        {"the current popup announces while still open", true, Announcer::CurrentStillOpen, closeAndReturnTwice},
        // Its own close is then a no-op, so the dispose does not re-enter.
        {"the current popup announces once closed", true, Announcer::CurrentAlreadyClosed,
         {"DeFocus while current=A"}},
        {"nothing open", false, Announcer::Other, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever an earlier case left current; the flag is then reset by hand, and the
        // log is emptied later, so neither step shows in the result.
        tracker->DisposePopup();
        a->isOn = false;
        if (c.openFirst) a->Toggle(true, false, nullptr);
        g_log.clear();
        // With A silently marked closed, its Toggle returns early and nothing nests. The one
        // request left still names A, so the tracker asks for the camera before it clears its
        // pointer.
        if (c.announcer == Announcer::CurrentAlreadyClosed) a->isOn = false;
        // B is never the current popup here, so the first case shows that the tracker acts on a
        // close without regard to who announced it.
        EventManager::InvokeOnPopupToggled(c.announcer == Announcer::Other ? b : a, false);
        EXPECT_EQ(g_log, c.expected);
        EXPECT_FALSE(a->isOn);
        EXPECT_EQ(tracker->CurrentPopup(), nullptr);
    }
}

TEST_F(UIPopupTrackerTest, RegisterPopupDisposesTheOldOneUnlessItIsCurrent) {
    // Registering does not toggle A, so A stays closed and the log stays empty.
    tracker->RegisterPopup(a);
    EXPECT_TRUE(g_log.empty());
    tracker->RegisterPopup(a);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(tracker->CurrentPopup(), a);
    // Marks A as open so that its disposal runs the full nested close. Left closed, A would give
    // only the single request that names it.
    a->isOn = true;
    tracker->RegisterPopup(b);
    EXPECT_EQ(g_log, (Lines{"A closes", "DeFocus while current=A", "DeFocus while current=none"}));
    EXPECT_EQ(tracker->CurrentPopup(), b);
}

TEST_F(UIPopupTrackerTest, ADeletedCurrentPopupReadsAsNone) {
    a->Toggle(true, false, nullptr);
    // The frame after Destroy lets the deletion take effect. From then on the fixture's pointer a
    // must not be used.
    engine::Destroy(&a->GetGameObject());
    Step();
    g_log.clear();
    EXPECT_EQ(tracker->CurrentPopup(), nullptr);
    tracker->DisposePopup();
    // An empty log means that disposing neither toggles the deleted popup nor asks for the camera.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(UIPopupTrackerTest, InactiveTrackerHearsNothingAndListensOnceWhenBack) {
    tracker->GetGameObject().SetActive(false);
    a->Toggle(true, false, nullptr);
    EXPECT_EQ(tracker->CurrentPopup(), nullptr);
    tracker->GetGameObject().SetActive(true);
    // A second off and on cycle would push the count above 1 if either switch left a subscription
    // behind.
    tracker->GetGameObject().SetActive(false);
    tracker->GetGameObject().SetActive(true);
    EXPECT_EQ(EventManager::OnPopupToggled.Count(), 1u);
    b->Toggle(true, false, nullptr);
    EXPECT_EQ(tracker->CurrentPopup(), b);
}

}  // namespace
