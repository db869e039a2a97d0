/*
 * Drives a Popup through Toggle calls and checks its open flag, its x scale, its completion
 * callback and what it announces on EventManager::OnPopupToggled. The fixture subscribes a static
 * listener before it adds the popup, so the log also holds what the popup announces while it is
 * being set up. Tests then toggle, advance frames with Step and read the scale, which runs from 0
 * (closed) to 1 (open). The last test covers SetPosition on a content RectTransform instead.
 */
#include "Game/UI/Popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Game/Managers/EventManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

using Game::Managers::EventManager;
using Game::UI::IToggleableUI;
using Game::UI::Popup;

// Notes each announcement with the popup's scale at that moment.
struct Announcements {
    static inline std::vector<std::string> log;
    // Reading the scale inside the callback is what shows that an announcement comes before any
    // scaling. The cast result is used unchecked, so whatever announces in these tests has to be a
    // Popup.
    static void OnToggled(IToggleableUI* popup, bool on) {
        auto* p = dynamic_cast<Popup*>(popup);
        log.push_back(std::string(on ? "open" : "close") + " at scale " +
                      std::to_string(p->GetTransform().LocalScale().x));
    }
};

class PopupTest : public sandforge::test::EngineFixture {
protected:
    void SetUp() override {
        EventManager::ResetAll();
        Announcements::log.clear();
        // Must come before AddComponent: the popup announces its first close during that call, and
        // the first test expects to find it in the log.
        EventManager::OnPopupToggled.Subscribe(&Announcements::OnToggled);
        popup = engine::GameObject::CreateUI("Panel")->AddComponent<Popup>();
    }
    void TearDown() override { EventManager::ResetAll(); }

    [[nodiscard]] float Scale() const { return popup->GetTransform().LocalScale().x; }

    Popup* popup = nullptr;
    int completions = 0;
    // The callback captures the fixture and adds to one shared counter, so a test that reuses it
    // has to zero completions itself.
    std::function<void()> Count() {
        return [this] { ++completions; };
    }
};

TEST_F(PopupTest, StartsClosedAndInvisibleAndAnnouncesItsClose) {
    EXPECT_FALSE(popup->IsOn());
    EXPECT_EQ(popup->GetTransform().LocalScale(), engine::Vector3(0.0f));
    // The logged scale is still 1 although the popup ends up at 0: the initial close also
    // announces first and scales afterwards.
    EXPECT_EQ(Announcements::log, (std::vector<std::string>{"close at scale 1.000000"}));
}

TEST_F(PopupTest, AnimatedChangesLastFifteenHundredthsOfASecondOnTheUnscaledClock) {
    struct Case {
        const char* name;
        bool on;
        float timeScale;
        float endScale;
    };
    const Case cases[] = {
        {"open", true, 1.0f, 1.0f},
        {"close", false, 1.0f, 0.0f},
        {"open while the game is frozen", true, 0.0f, 1.0f},
        {"close while the game is frozen", false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the popup in the opposite state, since a toggle to the current state would do
        // nothing. In the present order each case already starts there, so the call only matters
        // if the table is rearranged.
        popup->Toggle(!c.on, true, nullptr);
        engine::Time::SetTimeScale(c.timeScale);
        Announcements::log.clear();
        completions = 0;
        popup->Toggle(c.on, false, Count());
        // Listeners ran before any scaling.
        ASSERT_EQ(Announcements::log.size(), 1u);
        EXPECT_EQ(Announcements::log[0], std::string(c.on ? "open" : "close") + " at scale " +
                                             std::to_string(c.on ? 0.0f : 1.0f));
        // Back curves overshoot: an opening passes 1, a closing first swells past 1.
        float extreme = Scale();
        // The overshoot lies between the end values (0 to above 1 to 1, or 1 to above 1 to 0), so
        // the scale has to be sampled after each frame.
        for (int frame = 0; frame < 8; ++frame) {
            Step();
            extreme = std::max(extreme, Scale());
        }
        EXPECT_GT(extreme, 1.0f);
        EXPECT_EQ(completions, 0) << "still animating after 8 frames (0.133 s)";
        Step();  // 0.15 s
        EXPECT_FLOAT_EQ(Scale(), c.endScale);
        EXPECT_EQ(completions, 1);
        Step(10);
        EXPECT_EQ(completions, 1);
        engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(PopupTest, ToggleToTheCurrentStateDoesNothingAtAll) {
    for (const bool instant : {true, false}) {
        SCOPED_TRACE(instant ? "instant" : "animated");
        Announcements::log.clear();
        completions = 0;
        // The completion count runs on across both no-op calls, closed to closed here and open to
        // open below. The log is cleared between them because the real opening announces itself.
        popup->Toggle(false, instant, Count());
        popup->Toggle(true, true, nullptr);
        Announcements::log.clear();
        popup->Toggle(true, instant, Count());
        // Twenty frames outlast the nine of an animation, so a tween started by mistake would have
        // finished and called back by now.
        Step(20);
        EXPECT_TRUE(Announcements::log.empty());
        EXPECT_EQ(completions, 0);
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
        // Closes the popup again so that the second pass also begins with a closed one.
        popup->Toggle(false, true, nullptr);
    }
}

TEST_F(PopupTest, InstantChangeScalesAndCompletesAtOnce) {
    popup->Toggle(true, true, Count());
    EXPECT_TRUE(popup->IsOn());
    // No Step has run, so the scale and the callback are both settled before Toggle returns.
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(PopupTest, ReopeningDuringTheCloseJumpsItToZeroWithoutItsCompletion) {
    popup->Toggle(true, true, nullptr);
    int closeCompletions = 0;
    popup->Toggle(false, false, [&] { ++closeCompletions; });
    Step(4);
    // Guards the next check: the close is 4 of its 9 frames in and still visible, so a scale of 0
    // after reopening can only come from the jump.
    ASSERT_GT(Scale(), 0.0f);
    popup->Toggle(true, false, Count());
    EXPECT_FLOAT_EQ(Scale(), 0.0f) << "the close jumped to its end";
    // The reopening gets its full nine frames, counted from its own Toggle and not from the
    // interrupted close.
    Step(8);
    EXPECT_EQ(completions, 0);
    Step();
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(closeCompletions, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(PopupTest, SetPositionMovesTheContentHorizontallyOnly) {
    // Without content it only keeps the target.
    popup->SetPosition(&popup->GetTransform(), 40.0f);

    engine::GameObject* content = engine::GameObject::CreateUI("Content");
    content->GetTransform().SetParent(&popup->GetTransform(), false);
    auto* rect = content->GetComponent<engine::RectTransform>();
    // A non-zero y distinguishes keeping the height from resetting it to 0.
    rect->SetAnchoredPosition({10.0f, -30.0f});
    engine::GameObject* withContent = engine::GameObject::CreateUI("Panel2");
    // Authored content arrives before Awake in content files; in code a derived panel sets it.
    struct ContentPopup : Popup {
        void Use(engine::RectTransform* r) { _content = r; }
    };
    auto* p = withContent->AddComponent<ContentPopup>();
    p->Use(rect);
    p->SetPosition(nullptr, 120.0f);
    EXPECT_EQ(rect->AnchoredPosition(), engine::Vector2(120.0f, -30.0f));
}

}  // namespace
