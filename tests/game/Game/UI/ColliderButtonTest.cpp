#include "Game/UI/ColliderButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "support/EngineFixture.h"

namespace {

using Game::UI::ColliderButton;

class ColliderButtonTest : public sandforge::test::EngineFixture {
protected:
    void SetUp() override {
        button = engine::GameObject::Create("TapTarget")->AddComponent<ColliderButton>();
        button->OnClick().AddListener([this] { ++actions; });
        Step();  // the button's first frame; each later frame is 1/60 s
    }
    ColliderButton* button = nullptr;
    int actions = 0;
};

TEST_F(ColliderButtonTest, TapsAreLockedOutAfterTheFirstFrameAndAfterEachAcceptedTap) {
    struct Tap {
        int framesSinceLastTap;  // frames stepped before this tap (the first counts from the first frame)
        bool accepted;
    };
    // 0.15 s after the first frame: locked (0.2 s); 0.25 s: accepted; then 0.05 s after a tap:
    // locked (0.1 s); 0.08 s: still locked; 0.12 s after the accepted one: accepted.
    const Tap timeline[] = {{9, false}, {6, true}, {3, false}, {2, false}, {2, true}, {1, false}, {7, true}};
    int expectedActions = 0;
    for (size_t i = 0; i < std::size(timeline); ++i) {
        SCOPED_TRACE(::testing::Message() << "tap " << i);
        Step(timeline[i].framesSinceLastTap);
        button->OnClickCallback();
        if (timeline[i].accepted) ++expectedActions;
        EXPECT_EQ(actions, expectedActions);
    }
}

TEST_F(ColliderButtonTest, LockOutRunsOnGameTime) {
    Step(15);
    button->OnClickCallback();
    ASSERT_EQ(actions, 1);
    engine::Time::SetTimeScale(0.0f);
    Step(60);
    button->OnClickCallback();
    EXPECT_EQ(actions, 1) << "a frozen clock keeps the button locked";
    engine::Time::SetTimeScale(1.0f);
    Step(7);
    button->OnClickCallback();
    EXPECT_EQ(actions, 2);
}

TEST_F(ColliderButtonTest, DeactivationDoesNotLockTheButtonForever) {
    struct Case {
        const char* name;
        int inactiveFrames;  // frames spent inactive right after an accepted tap
        int activeFramesBeforeTap;
        bool accepted;
    };
    const Case cases[] = {
        {"back after the lock-out ended", 12, 1, true},
        {"back early: the remaining lock-out holds", 2, 1, false},
        {"back early, then the remaining time runs out", 2, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Step(15);  // any earlier lock-out is over
        actions = 0;
        button->OnClickCallback();
        ASSERT_EQ(actions, 1);
        button->GetGameObject().SetActive(false);
        Step(c.inactiveFrames);
        button->GetGameObject().SetActive(true);
        Step(c.activeFramesBeforeTap);
        button->OnClickCallback();
        EXPECT_EQ(actions, c.accepted ? 2 : 1);
    }
}

}  // namespace
