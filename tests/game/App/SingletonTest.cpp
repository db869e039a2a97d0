/*
 * Checks two kinds of single-instance component. GetInstance on a Singleton returns the existing
 * component or creates an object for it in the surviving scene, and a later duplicate destroys
 * itself. Instance on a SingletonBehaviour only searches for an active component and caches what
 * it finds. Both keep static state for each type, so SetUp and TearDown reset the types declared
 * here. ProbeModule counts its lifecycle calls, which shows which steps ran on a survivor and on a
 * duplicate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/App/AppFixture.h"
#include "App/AppModule.h"
#include "App/Singleton.h"
#include "App/SingletonBehaviour.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeBuilder.h"

namespace {

using sandforge::test::AppFixture;

// An app module that counts what ran on it.
class ProbeModule : public Velt::App::Managers::App::AppModule<ProbeModule> {
public:
    void TryGetDependencies() override { ++dependencyLookups; }
    int dependencyLookups = 0;
    int enables = 0;
    int starts = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override {}
    void Start() override { ++starts; }
};
// The registered name is what the JSON scenes below use as the component's type.
SF_REGISTER_COMPONENT(ProbeModule, "SingletonTestProbeModule", engine::Component);

// A singleton nobody authors: GetInstance has to make it.
class Unauthored : public Singleton<Unauthored> {};

// Never created on demand: Instance() returns null while no active one exists.
class Cached : public SingletonBehaviour<Cached> {};
SF_REGISTER_COMPONENT(Cached, "SingletonTestCached", engine::Component);

class SingletonTest : public AppFixture {
protected:
    void SetUp() override {
        Singleton<ProbeModule>::ResetForTests();
        Singleton<Unauthored>::ResetForTests();
        SingletonBehaviour<Cached>::ResetForTests();
    }
    void TearDown() override {
        Singleton<ProbeModule>::ResetForTests();
        Singleton<Unauthored>::ResetForTests();
        SingletonBehaviour<Cached>::ResetForTests();
    }

    template <class T>
    static int CountOf() {
        // Inactive objects are counted as well, so a duplicate that was merely hidden would still
        // show up.
        return static_cast<int>(engine::FindObjectsOfType<T>(true).size());
    }
};

TEST_F(SingletonTest, GetInstanceCreatesExactlyOneObjectNamedAfterTheType) {
    struct Case {
        std::string expectedName;
        std::function<engine::Component*()> get;
        std::function<int()> count;
    };
    // Unauthored is not registered, so its object is expected to carry the plain type name.
    const std::vector<Case> cases = {
        {"Unauthored", [] { return Unauthored::GetInstance(); }, [] { return CountOf<Unauthored>(); }},
        // Registered types use the last part of their registered name.
        {"EventSystemSingleton", [] { return Velt::App::Managers::App::EventSystemSingleton::GetInstance(); },
         [] { return CountOf<Velt::App::Managers::App::EventSystemSingleton>(); }},
        {"NotificationManager", [] { return NotificationManager::GetInstance(); }, [] { return CountOf<NotificationManager>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedName);
        engine::Component* first = c.get();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(c.get(), first);
        // A frame runs between the lookups to show that the new instance does not take itself for
        // a duplicate and go away at the end of the frame.
        Step();
        EXPECT_EQ(c.get(), first);
        EXPECT_EQ(c.count(), 1);
        EXPECT_EQ(first->GetGameObject().Name(), c.expectedName);
        EXPECT_EQ(first->GetGameObject().GetScene(), &_engine.Scenes().SurvivingScene());
    }
}

TEST_F(SingletonTest, GetInstanceReturnsTheAuthoredComponentWithoutCreatingOne) {
    // The authored component claims the slot, so the lookup below has nothing to create.
    ASSERT_NE(LoadSceneText(R"({"objects": [{"name": "Holder", "components": [{"type": "SingletonTestProbeModule"}]}]})"), nullptr);
    ProbeModule* probe = ProbeModule::GetInstance();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetGameObject().Name(), "Holder");
    EXPECT_EQ(CountOf<ProbeModule>(), 1);
}

TEST_F(SingletonTest, DuplicateDestroysItselfAndTheSurvivorsWholeHierarchyOutlivesItsScene) {
    engine::Scene* scene = LoadSceneText(R"({"objects": [
        {"name": "Root", "children": [{"name": "First", "components": [{"type": "SingletonTestProbeModule"}]}]},
        {"name": "Second", "components": [{"type": "SingletonTestProbeModule"}]}]})");
    ASSERT_NE(scene, nullptr);
    engine::GameObject* second = engine::FindObject("Second");
    ASSERT_NE(second, nullptr);
    // Destruction waits for the end of the frame, so the duplicate can still be fetched here. The
    // Ref notices when it goes, where a plain pointer would dangle.
    engine::Ref<ProbeModule> duplicate = second->GetComponent<ProbeModule>();
    ProbeModule* survivor = ProbeModule::GetInstance();
    ASSERT_NE(survivor, nullptr);
    // First comes earlier in the scene than Second and so takes the slot, although it is nested
    // under Root.
    EXPECT_EQ(survivor->GetGameObject().Name(), "First");

    Step();
    EXPECT_FALSE(duplicate) << "the duplicate's object is destroyed at the end of the frame";
    EXPECT_EQ(CountOf<ProbeModule>(), 1);
    EXPECT_EQ(ProbeModule::GetInstance(), survivor);
    // The survivor ran its steps once; the duplicate never subscribed, started or looked up.
    EXPECT_EQ(survivor->enables, 1);
    EXPECT_EQ(survivor->starts, 1);
    EXPECT_EQ(survivor->dependencyLookups, 1);

    // The topmost ancestor moved to the surviving scene, so unloading the scene keeps it.
    engine::Ref<engine::GameObject> root = engine::FindObject("Root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetScene(), &_engine.Scenes().SurvivingScene());
    static_cast<void>(_engine.Scenes().UnloadSceneAsync(scene));
    Step(2);
    // The surviving scene is not part of this count: Root still lives there while the count is
    // zero.
    EXPECT_EQ(_engine.Scenes().SceneCount(), 0);
    EXPECT_TRUE(root);
    EXPECT_EQ(ProbeModule::GetInstance(), survivor);
    EXPECT_TRUE(survivor->GetGameObject().ActiveInHierarchy());
}

TEST_F(SingletonTest, DuplicateAddedInCodeStaysDisabledUntilItGoes) {
    // Creates the instance up front, so that the component added by hand below is the duplicate.
    ProbeModule* survivor = ProbeModule::GetInstance();
    engine::GameObject* other = engine::GameObject::Create("Other");
    engine::Ref<ProbeModule> duplicate = other->AddComponent<ProbeModule>();
    ASSERT_TRUE(duplicate);
    // The duplicate is disabled already when AddComponent returns, not only at the end of the
    // frame. That is why its OnEnable never ran and the count stays at zero.
    EXPECT_FALSE(duplicate->Enabled());
    EXPECT_EQ(duplicate->enables, 0);
    EXPECT_EQ(duplicate->dependencyLookups, 0);
    Step();
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(ProbeModule::GetInstance(), survivor);
}

TEST_F(SingletonTest, SlotOfADestroyedInstanceReadsEmpty) {
    ProbeModule* first = ProbeModule::GetInstance();
    // The id is copied while the object is alive. Comparing pointers later would prove nothing,
    // because a new object may get the same address.
    const auto firstId = first->InstanceId();
    engine::Destroy(&first->GetGameObject());
    // Destroy only takes effect at the end of the frame, so the slot is read after a step.
    Step();
    ProbeModule* second = ProbeModule::GetInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->InstanceId(), firstId);
    EXPECT_EQ(CountOf<ProbeModule>(), 1);
}

TEST_F(SingletonTest, InstanceSearchesUntilFoundThenKeepsItUntilItBecomesInactive) {
    EXPECT_EQ(Cached::Instance(), nullptr);
    // B is listed first but is inactive, so the search passes over it and finds A.
    ASSERT_NE(LoadSceneText(R"({"objects": [
        {"name": "B", "active": false, "components": [{"type": "SingletonTestCached"}]},
        {"name": "A", "components": [{"type": "SingletonTestCached"}]}]})"),
              nullptr);
    // Nothing was cached by the empty search: this access searches again.
    Cached* a = Cached::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetGameObject().Name(), "A");

    // B now comes first in the search order, but the cache answers without a search.
    engine::FindObject("B", true)->SetActive(true);
    EXPECT_EQ(Cached::Instance(), a);

    // An inactive instance no longer counts as cached, so the next access searches again. A is now
    // skipped and B, activated above, is found.
    a->GetGameObject().SetActive(false);
    Cached* b = Cached::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetGameObject().Name(), "B");
}

TEST_F(SingletonTest, LocatorInstanceFollowsTheLevelSceneThatReplacedTheOldOne) {
    // Two levels are needed so that moving on loads a different scene, Level2 after Level1.
    WriteBuild(2);
    Launch();
    StepUntilLoaded();
    const Locator* first = Locator::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().GetScene()->Name(), "Level1");

    // From here on the first locator may be destroyed with its scene, so that pointer is not used
    // again.
    Game().NextLevelCallback();
    StepUntilLoaded();
    const Locator* second = Locator::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetGameObject().GetScene()->Name(), "Level2");
    // Inactive objects are included, so a count of one means that Level1's locator is gone and not
    // just hidden.
    EXPECT_EQ(engine::FindObjectsOfType<Locator>(true).size(), 1u);
}

}  // namespace
