/*
 * Checks the order of component lifecycle calls by having a probe component append a line per hook
 * to a shared journal and comparing that journal with the expected lines. A test builds objects,
 * runs frames with Step and drains the journal with Take, so each comparison covers only what was
 * logged since the last drain. A probe takes its label from a static that must be set before
 * AddComponent, because Awake can log inside that call. Callbacks run from within Awake or Update
 * let a test destroy, create or deactivate objects in the middle of a phase.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "support/EngineFixture.h"

using namespace engine;
using sandforge::test::EngineFixture;
using sandforge::test::Journal;

namespace {

// Writes each lifecycle call as "<label>.<Hook>".
class Probe : public Component {
public:
    // The label of the next probe created (Awake runs inside AddComponent).
    static inline std::string nextLabel = "?";
    // Copied while the probe is constructed, so it is in place when Awake logs; a label assigned
    // after AddComponent returns would be too late on an active object.
    std::string label = nextLabel;
    // Takes effect only if set before the object is activated, since on an active object Awake has
    // already run when AddComponent returns.
    std::function<void(Probe&)> onAwake;
    std::function<void(Probe&)> onUpdate;

protected:
    void Awake() override {
        Log("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        // Logged before the callback, so the lines the callback causes follow this one, as in
        // S.Update, N.Awake.
        Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) { Journal().push_back(label + "." + hook); }
};

Probe* AddProbe(GameObject* go, std::string label) {
    Probe::nextLabel = std::move(label);
    return go->AddComponent<Probe>();
}

std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
}

using Lines = std::vector<std::string>;

class LifecycleTest : public EngineFixture {};

TEST_F(LifecycleTest, CreatedActiveAwakesAndEnablesThenStartsBeforeFirstUpdate) {
    GameObject* root = GameObject::Create("Root");
    AddProbe(root, "A");
    AddProbe(root, "B");
    // On an active object AddComponent runs Awake and OnEnable at once, so A has finished both
    // before B exists. Start waits for the next frame, where all pending Starts come before the
    // first Update.
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"A.Start", "B.Start", "A.Update", "B.Update"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"A.Update", "B.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationParentsFirst) {
    auto detached = GameObject::CreateDetached("Parent", false);
    GameObject* parent = detached.get();
    AddProbe(parent, "P");
    auto child = GameObject::CreateDetached("Child", false);
    AddProbe(child.get(), "C");
    engine::ContentBuilder::AddChild(*parent, std::move(child));
    // Passing false to CreateDetached does not keep an object asleep: in the test that deactivates
    // during Awake, such an object wakes as soon as AddRoot takes it. This call is what holds the
    // hierarchy back here.
    parent->SetActive(false);
    _engine.Scenes().CreateScene("S")->AddRoot(std::move(detached));
    EXPECT_TRUE(Take().empty());
    Step();
    EXPECT_TRUE(Take().empty());

    parent->SetActive(true);
    // Each object finishes Awake and OnEnable before its child begins. Awake runs once only, so
    // the second activation below gives OnEnable alone.
    EXPECT_EQ(Take(), (Lines{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"P.OnDisable", "C.OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"P.OnEnable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyRunsAtEndOfFrameAndRefsEmptyAfterwards) {
    GameObject* root = GameObject::Create("Root");
    Probe* probe = AddProbe(root, "A");
    GameObject* child = GameObject::Create("Child");
    child->GetTransform().SetParent(&root->GetTransform());
    AddProbe(child, "C");
    Ref<GameObject> rootRef = root;
    Ref<Probe> probeRef = probe;
    // The child is never passed to Destroy itself; this reference going empty shows that
    // destroying the root takes its hierarchy along.
    Ref<GameObject> childRef = child;
    Step();
    Take();

    probe->onUpdate = [](Probe& self) { Destroy(&self.GetGameObject()); };
    Step();
    // Update still ran for the child in the frame of the Destroy; teardown came at the end,
    // object by object, parents first.
    EXPECT_EQ(Take(), (Lines{"A.Update", "C.Update", "A.OnDisable", "A.OnDestroy", "C.OnDisable", "C.OnDestroy"}));
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(childRef);
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyedRefStaysValidUntilEndOfFrame) {
    GameObject* go = GameObject::Create("Go");
    Ref<GameObject> ref = go;
    Destroy(go);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(ref->IsDestroyQueued());
    Step();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject* root = GameObject::Create("Spawner");
    Probe* spawner = AddProbe(root, "S");
    Step();
    Take();
    bool spawned = false;
    // The flag limits this to one spawn. Without it the second Step would create another object
    // and add more N lines to the journal.
    spawner->onUpdate = [&](Probe&) {
        if (spawned) return;
        spawned = true;
        AddProbe(GameObject::Create("New"), "N");
    };
    Step();
    EXPECT_EQ(Take(), (Lines{"S.Update", "N.Awake", "N.OnEnable"}));
    Step();
    // Starts run ahead of the whole update pass, so N.Start precedes even S.Update, while N.Update
    // keeps its place after the spawner's.
    EXPECT_EQ(Take(), (Lines{"N.Start", "S.Update", "N.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsObjectActive) {
    GameObject* go = GameObject::Create("Go");
    Probe* a = AddProbe(go, "A");
    Step();
    Take();
    a->SetEnabled(false);
    EXPECT_EQ(Take(), (Lines{"A.OnDisable"}));
    Step();
    EXPECT_TRUE(Take().empty());
    a->SetEnabled(true);
    Step();
    // Start is missing from the expected lines because it already ran in the first Step; enabling
    // again does not repeat it.
    EXPECT_EQ(Take(), (Lines{"A.OnEnable", "A.Update"}));
}

TEST_F(LifecycleTest, DeactivatingDuringAwakeStopsTheRestOfTheActivation) {
    auto detached = GameObject::CreateDetached("Go", false);
    Probe* first = AddProbe(detached.get(), "A");
    AddProbe(detached.get(), "B");
    // Set while the object is still detached, since AddRoot triggers Awake. The deactivation takes
    // hold before A's own OnEnable, and B does not even get Awake.
    first->onAwake = [](Probe& self) { self.GetGameObject().SetActive(false); };
    _engine.Scenes().CreateScene("S")->AddRoot(std::move(detached));
    EXPECT_EQ(Take(), (Lines{"A.Awake"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    GameObject* inactive = GameObject::Create("Inactive");
    inactive->SetActive(false);
    GameObject* go = GameObject::Create("Go");
    AddProbe(go, "A");
    Take();
    // The object itself is never switched off; the inactive parent alone makes it inactive in the
    // hierarchy. Moving it back to the root therefore enables it again without a SetActive call.
    go->GetTransform().SetParent(&inactive->GetTransform());
    EXPECT_EQ(Take(), (Lines{"A.OnDisable"}));
    EXPECT_FALSE(go->ActiveInHierarchy());
    go->GetTransform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));
}

}  // namespace
