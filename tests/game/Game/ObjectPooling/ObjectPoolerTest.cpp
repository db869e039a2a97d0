/*
 * Checks the object pools that build their copies on the first frame and then hand them out in
 * rotation. The fixture writes a template, loads a scene with one pool component and steps once;
 * the tests spawn from it and compare the rotation order, the poses and the owning scene. A
 * spawned copy moves to the back of the rotation, and a pool grows when the copy at the front is
 * still active. One test does the same for the pool that hands out a component instead of the
 * object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/ObjectPooling/ComponentPool.h"
#include "Game/ObjectPooling/SceneObjectPool.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/services/Log.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Velt::Game::ComponentPool;
using Velt::Game::SceneObjectPool;

// An empty marker carried by each templated copy. It lets a test search for surviving copies by
// type and gives the component pool something to hand out.
class PoolProbe : public engine::Component {};
// The registered name must match the "type" written in the template texts below.
SF_REGISTER_COMPONENT(PoolProbe, "ObjectPoolerTestProbe", engine::Component);

// Positions and angles are floats, and an angle set through a rotation need not come back bit for
// bit, so they are compared with a tolerance.
constexpr float kEps = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

class ObjectPoolerTest : public sandforge::test::EngineFixture {
protected:
    // A scene with an effects parent and a scene-object pool: id 0 (3 copies under the parent),
    // id 1 (1 copy at the root) and id 4 (no copies made up front).
    SceneObjectPool* LoadEffectsScene() {
        WriteContent("templates/Spark.json", R"({"object": {"name": "Spark",
            "transform": {"position": [1, 2, 3]}, "components": [{"type": "ObjectPoolerTestProbe"}]}})");
        std::string error;
        _scene = LoadSceneText(R"({"objects": [
            {"name": "Effects", "id": "effects", "transform": {"position": [10, 0, 0]}},
            {"name": "Pools", "components": [{"type": "Velt.Game.SceneObjectPool", "fields": {"pools": [
                {"id": 0, "template": {"template": "templates/Spark.json"}, "size": 3, "parent": {"ref": "effects"}},
                {"id": 1, "template": {"template": "templates/Spark.json"}, "size": 1},
                {"id": 4, "template": {"template": "templates/Spark.json"}, "size": 0}]}}]}]})",
                               &error);
        // ASSERT macros only work in functions that return void, so the helper records the failure
        // and returns null, which the callers assert on.
        EXPECT_NE(_scene, nullptr) << error;
        if (!_scene) return nullptr;
        Step();  // the pooler's first frame builds the pools
        // The index follows the order of objects in the scene text: Effects is root 0 and Pools is
        // root 1. Reordering them breaks this line and Effects().
        return _scene->Roots()[1]->GetComponent<SceneObjectPool>();
    }

    GameObject* Effects() const { return _scene->Roots()[0].get(); }

    engine::Scene* _scene = nullptr;
};

TEST_F(ObjectPoolerTest, FirstFrameMakesInactiveCopiesUnderTheParentAtTheTemplatePose) {
    SceneObjectPool* pool = LoadEffectsScene();
    ASSERT_NE(pool, nullptr);

    // Copies lists the pool in rotation order, the next one to be handed out first.
    const auto copies = pool->Copies(0);
    ASSERT_EQ(copies.size(), 3u);
    for (GameObject* copy : copies) {
        EXPECT_FALSE(copy->ActiveSelf());
        EXPECT_EQ(copy->Parent(), Effects());
        // The parent stands at x = 10. Had the template's position been taken as local, the copy
        // would be at (11, 2, 3) instead of (1, 2, 3).
        ExpectNear(copy->GetTransform().Position(), {1, 2, 3}, "world pose kept under the parent");
        EXPECT_EQ(copy->GetScene(), _scene);
    }
    // The copies must be separate objects, so the first one may appear only once in the list.
    EXPECT_EQ(std::count(copies.begin(), copies.end(), copies[0]), 1);
    ASSERT_EQ(pool->Copies(1).size(), 1u);
    EXPECT_EQ(pool->Copies(1)[0]->Parent(), nullptr);
    EXPECT_TRUE(pool->Copies(4).empty());
}

TEST_F(ObjectPoolerTest, SpawnsRotateAndGrowOnlyWhenTheNextCopyIsInUse) {
    const struct {
        const char* name;
        bool firstPutAway;  // the first copy deactivates itself before the fourth spawn
    } cases[] = {{"first copy back in the pool", true}, {"every copy still in use", false}};
    for (const auto& c : cases) {
        SceneObjectPool* pool = LoadEffectsScene();
        ASSERT_NE(pool, nullptr);
        // The build order is kept from before any spawn, because spawning reorders the pool's own
        // list.
        const auto built = pool->Copies(0);

        std::vector<GameObject*> spawned;
        for (int i = 0; i < 3; ++i) {
            GameObject* copy = pool->SpawnFromPool(0, Vector3(float(i), 0, 5), engine::EulerDegrees({0, 90, 0}));
            ASSERT_NE(copy, nullptr) << c.name;
            EXPECT_TRUE(copy->ActiveSelf()) << c.name;
            ExpectNear(copy->GetTransform().Position(), {float(i), 0, 5}, c.name);
            ExpectNear(copy->GetTransform().EulerAngles(), {0, 90, 0}, c.name);
            spawned.push_back(copy);
        }
        EXPECT_EQ(spawned, built) << c.name << ": the copies come in build order";

        // After three spawns the rotation has come full circle and spawned[0] is at the front
        // again. Whether it is inactive decides between reuse and growth.
        if (c.firstPutAway) spawned[0]->SetActive(false);
        GameObject* fourth = pool->SpawnFromPool(0, {7, 7, 7}, engine::Quaternion(1, 0, 0, 0));
        ASSERT_NE(fourth, nullptr) << c.name;
        EXPECT_TRUE(fourth->ActiveSelf()) << c.name;
        ExpectNear(fourth->GetTransform().Position(), {7, 7, 7}, c.name);
        if (c.firstPutAway) {
            EXPECT_EQ(fourth, spawned[0]) << c.name;
            // The reused copy moves from the front to the back: [0, 1, 2] becomes [1, 2, 0].
            EXPECT_EQ(pool->Copies(0), (std::vector<GameObject*>{spawned[1], spawned[2], spawned[0]})) << c.name;
        } else {
            EXPECT_EQ(std::count(spawned.begin(), spawned.end(), fourth), 0) << c.name << ": a busy copy was handed out";
            EXPECT_EQ(fourth->Parent(), nullptr) << c.name << ": grown copies stay at the scene root";
            EXPECT_EQ(fourth->GetScene(), _scene) << c.name;
            // The busy copy keeps its place in the rotation; the new one joins once, after it.
            EXPECT_EQ(pool->Copies(0), (std::vector<GameObject*>{spawned[1], spawned[2], spawned[0], fourth})) << c.name;
        }
        // The scene is unloaded before the next case loads the same one again; the steps give the
        // asynchronous unload frames to finish in.
        _engine.Scenes().UnloadSceneAsync(_scene);
        Step(2);
    }
}

TEST_F(ObjectPoolerTest, CopiesBelongToThePoolersSceneWhicheverSceneIsActive) {
    // A persistent scene first: it stays the active scene while the pool's scene loads.
    engine::Scene* persistent = _engine.Scenes().CreateScene("Persistent");
    SceneObjectPool* pool = LoadEffectsScene();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(_engine.Scenes().GetActiveScene(), _scene) << "the build-up makes the level scene active";
    for (int id : {0, 1}) {
        for (GameObject* copy : pool->Copies(id)) EXPECT_EQ(copy->GetScene(), _scene) << "pool " << id;
    }

    // Copies grown at run time go with the pool too.
    ASSERT_TRUE(_engine.Scenes().SetActiveScene(persistent));
    // Pool 4 was built with size 0, so this spawn has to make a copy, and it does so while the
    // other scene is active. The copy must still land in the pool's scene.
    GameObject* grown = pool->SpawnFromPool(4, {0, 1, 0}, engine::Quaternion(1, 0, 0, 0));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->GetScene(), _scene);
    EXPECT_TRUE(persistent->Roots().empty());

    _engine.Scenes().UnloadSceneAsync(_scene);
    Step(2);
    EXPECT_TRUE(persistent->Roots().empty());
    // The `true` includes inactive objects. Without it, copies waiting in a pool would be missed
    // by the search.
    EXPECT_TRUE(engine::FindObjectsOfType<PoolProbe>(true).empty()) << "no copy outlives the pool's scene";
}

TEST_F(ObjectPoolerTest, AnUndefinedIdWarnsAndTouchesNothing) {
    SceneObjectPool* pool = LoadEffectsScene();
    ASSERT_NE(pool, nullptr);
    const auto before = pool->Copies(0);
    // Grown copies are placed at the scene root, so an unchanged root count shows that the failed
    // spawn made none.
    const size_t roots = _scene->Roots().size();

    // The capture has to exist before the spawn that logs the warning.
    engine::LogCapture log;
    EXPECT_EQ(pool->SpawnFromPool(7, {0, 0, 0}, engine::Quaternion(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, {"Pool with index 7 doesn't exist."}));
    EXPECT_EQ(pool->Copies(0), before);
    EXPECT_EQ(_scene->Roots().size(), roots);
    for (GameObject* copy : before) EXPECT_FALSE(copy->ActiveSelf());
}

TEST_F(ObjectPoolerTest, DestroyedCopiesLeaveTheRotationAndEmptyPoolsGrow) {
    SceneObjectPool* pool = LoadEffectsScene();
    ASSERT_NE(pool, nullptr);
    const auto built = pool->Copies(0);
    engine::Destroy(built[0]);
    // The frame lets the destruction take effect before the pool is asked again.
    Step();

    GameObject* next = pool->SpawnFromPool(0, {0, 0, 0}, engine::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(next, built[1]);
    // The destroyed copy is skipped and dropped, and built[1] is inactive and can be reused, so
    // the pool goes from three to two without growing.
    EXPECT_EQ(pool->Copies(0).size(), 2u);

    GameObject* grown = pool->SpawnFromPool(4, {0, 1, 0}, engine::Quaternion(1, 0, 0, 0));
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(grown->ActiveSelf());
    // A copy made on demand joins the rotation, so later spawns from this pool can reuse it.
    EXPECT_EQ(pool->Copies(4), (std::vector<GameObject*>{grown}));
}

TEST_F(ObjectPoolerTest, AComponentPoolHandsOutTheCopiedComponent) {
    WriteContent("templates/Text.json", R"({"object": {"name": "Text", "components": [{"type": "ObjectPoolerTestProbe"}]}})");
    std::string error;
    _scene = LoadSceneText(R"({"objects": [{"name": "Pools", "components": [{"type": "Velt.Game.ComponentPool",
        "fields": {"pools": [{"id": 10, "size": 2,
                              "template": {"template": "templates/Text.json", "component": "ObjectPoolerTestProbe"}}]}}]}]})",
                           &error);
    ASSERT_NE(_scene, nullptr) << error;
    Step();
    auto* pool = _scene->Roots()[0]->GetComponent<ComponentPool>();
    ASSERT_EQ(pool->Copies(10).size(), 2u);
    for (engine::Component* copy : pool->Copies(10)) EXPECT_FALSE(copy->GetGameObject().ActiveSelf());

    engine::Component* first = pool->SpawnFromPool(10, {0, 2.2f, 0}, engine::Quaternion(1, 0, 0, 0));
    engine::Component* second = pool->SpawnFromPool(10, {0, 2.2f, 0}, engine::Quaternion(1, 0, 0, 0));
    // The template's "component" entry names the probe, so the pool must return that component of
    // the copy and not another one.
    ASSERT_NE(dynamic_cast<PoolProbe*>(first), nullptr);
    ASSERT_NE(dynamic_cast<PoolProbe*>(second), nullptr);
    // Both spawns use the same point, so only the identity of the components tells the two copies
    // apart.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->GetGameObject().ActiveSelf());
    EXPECT_EQ(first->GetGameObject().GetScene(), _scene);
    ExpectNear(first->GetTransform().Position(), {0, 2.2f, 0}, "spawn point");
}

}  // namespace
