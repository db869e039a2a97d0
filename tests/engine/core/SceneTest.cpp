/*
 * Checks how scenes are loaded, unloaded, made active and searched, using small JSON scenes
 * written as content before each test. Build index 0 is scene A with two active objects, and index
 * 1 is scene B, whose first object is inactive. Tests load by index and run frames with Step to
 * let asynchronous operations finish. Each object in A and B carries a marker whose tag equals its
 * name, so the result of a search reads as a list of names.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "support/EngineFixture.h"

using namespace engine;
using sandforge::test::EngineFixture;

namespace {

class Marker : public Component {
public:
    // Lets the scene reader fill the member from the "tag" entry under "fields" in the JSON.
    static void Reflect(TypeBuilder<Marker>& type) { type.Field("tag", &Marker::tag); }
    std::string tag;
};
SF_REGISTER_COMPONENT(Marker, "SceneTestMarker", Component);

// Builds the JSON text of a scene with one marked object per pair. Names go in without escaping,
// so they must not contain quotes or backslashes.
std::string SceneWith(std::initializer_list<std::pair<const char*, bool>> objects) {
    std::string s = R"({"objects": [)";
    bool first = true;
    for (auto [name, active] : objects) {
        if (!first) s += ",";
        first = false;
        // Doubled braces are literal ones to fmt, and {0} is used twice, for the name and the tag.
        // The pair {"A1", true} gives an active object named A1 whose marker has the tag A1.
        s += fmt::format(R"({{"name": "{0}", "active": {1}, "components": [{{"type": "SceneTestMarker", "fields": {{"tag": "{0}"}}}}]}})",
                         name, active ? "true" : "false");
    }
    return s + "]}";
}

class SceneTest : public EngineFixture {
protected:
    void SetUp() override {
        WriteContent("scenes/A.json", SceneWith({{"A1", true}, {"A2", true}}));
        WriteContent("scenes/B.json", SceneWith({{"B1", false}, {"B2", true}}));
        _engine.Scenes().SetBuildList({"scenes/A.json", "scenes/B.json"});
    }
};

TEST_F(SceneTest, AsyncLoadCompletesOnALaterFrameAndAddsAScene) {
    ASSERT_NE(_engine.Scenes().LoadScene(0), nullptr);
    // The load needs two frames: it is unfinished right after the request and after the first
    // Step, and done after the second. Until then the scene count stays at 1.
    auto op = _engine.Scenes().LoadSceneAsync(1);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(_engine.Scenes().SceneCount(), 1);
    Step();
    EXPECT_FALSE(op->IsDone());
    Step();
    ASSERT_TRUE(op->IsDone());
    EXPECT_EQ(_engine.Scenes().SceneCount(), 2);
    EXPECT_EQ(_engine.Scenes().GetSceneAt(1)->Name(), "B");
    EXPECT_EQ(op->GetScene(), _engine.Scenes().GetSceneAt(1));
    // The first loaded scene stays active until told otherwise.
    EXPECT_EQ(_engine.Scenes().GetActiveScene()->Name(), "A");
}

TEST_F(SceneTest, RunTimeObjectsGoToTheActiveSceneAndUnloadWithIt) {
    _engine.Scenes().LoadScene(0);
    Scene* b = _engine.Scenes().LoadScene(1);
    ASSERT_TRUE(_engine.Scenes().SetActiveScene(b));
    // New objects go to the active scene, which is B only because of the SetActiveScene call;
    // loading B second did not make it active.
    Ref<GameObject> spawned = GameObject::Create("Spawned");
    EXPECT_EQ(spawned->GetScene(), b);

    auto op = _engine.Scenes().UnloadSceneAsync(b);
    Step(2);
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(spawned);
    EXPECT_EQ(_engine.Scenes().SceneCount(), 1);
    // Unloading the active scene hands that role to the scene that is left.
    EXPECT_EQ(_engine.Scenes().GetActiveScene()->Name(), "A");
}

TEST_F(SceneTest, SurvivingObjectsOutliveUnloadAndKeepTheirWholeHierarchy) {
    Scene* a = _engine.Scenes().LoadScene(0);
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    child->GetTransform().SetParent(&root->GetTransform());
    // Called on the child, yet Root is kept too, so the parent link holds after the unload. The
    // scene count then drops to 0, because the scene that holds survivors is not counted.
    _engine.Scenes().DontDestroyOnLoad(child);
    Ref<GameObject> childRef = child;
    _engine.Scenes().UnloadSceneAsync(a);
    Step(2);
    EXPECT_EQ(_engine.Scenes().SceneCount(), 0);
    ASSERT_TRUE(childRef);
    EXPECT_EQ(childRef->Parent()->Name(), "Root");
    EXPECT_TRUE(childRef->ActiveInHierarchy());
}

TEST_F(SceneTest, FindVisitsLoadOrderThenHierarchyAndSkipsInactive) {
    _engine.Scenes().LoadScene(1);  // B loads first this time
    _engine.Scenes().LoadScene(0);
    auto all = FindObjectsOfType<Marker>();
    std::vector<std::string> tags;
    for (auto* m : all) tags.push_back(m->tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"B2", "A1", "A2"}));
    // B1 comes first in load order but is inactive, so the default search gives B2. Passing true
    // includes inactive objects, which makes B1 the first and the total 2 + 2 = 4.
    EXPECT_EQ(FindFirstObjectOfType<Marker>()->tag, "B2");
    EXPECT_EQ(FindFirstObjectOfType<Marker>(true)->tag, "B1");
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 4u);
}

TEST_F(SceneTest, LoadingAnIndexOutsideTheBuildFails) {
    std::string error;
    EXPECT_EQ(_engine.Scenes().LoadScene(7, &error), nullptr);
    EXPECT_NE(error.find("not in the build"), std::string::npos);
    // The synchronous call reports failure by returning null; the asynchronous one still returns
    // an operation, which ends both done and failed, so callers have to test Failed.
    auto op = _engine.Scenes().LoadSceneAsync(-1);
    Step(2);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
}

}  // namespace

namespace {

// A root that moves to the surviving scene from its own Awake must not make the scene skip the
// next root's activation.
class MovesToSurviving : public Component {
protected:
    // Runs while the scene is activating its roots, so it takes an object out of the scene in the
    // middle of that walk.
    void Awake() override { Engine::Current().Scenes().DontDestroyOnLoad(&GetGameObject()); }
};
SF_REGISTER_COMPONENT(MovesToSurviving, "SceneTestMovesToSurviving", Component);

class Awoken : public Component {
public:
    bool awoken = false;

protected:
    void Awake() override { awoken = true; }
};
SF_REGISTER_COMPONENT(Awoken, "SceneTestAwoken", Component);

}  // namespace

// Mover is first so that its departure shifts Next from index 1 to index 0. A walk that simply
// went on to index 1 would then reach Last and leave Next asleep.
TEST_F(SceneTest, RootMovingToTheSurvivingSceneDuringLoadSkipsNoOtherRoot) {
    WriteContent("scenes/C.json", R"({"objects": [
        {"name": "Mover", "components": [{"type": "SceneTestMovesToSurviving"}]},
        {"name": "Next", "components": [{"type": "SceneTestAwoken"}]},
        {"name": "Last", "components": [{"type": "SceneTestAwoken"}]}]})");
    _engine.Scenes().SetBuildList({"scenes/C.json"});
    ASSERT_NE(_engine.Scenes().LoadScene(0), nullptr);
    for (const char* name : {"Next", "Last"}) {
        GameObject* go = FindObject(name);
        ASSERT_NE(go, nullptr) << name;
        EXPECT_TRUE(go->GetComponent<Awoken>()->awoken) << name;
    }
    // The move itself must also have happened; the object can still be found by name after leaving
    // the loaded scene.
    EXPECT_EQ(FindObject("Mover")->GetScene(), &_engine.Scenes().SurvivingScene());
}
