/*
 * Copies a game object tree in a fixed order: the clone is built detached, linked under a parent
 * or scene without activation, given its pose, and only then passed to World for activation. Awake
 * and OnEnable therefore already see the final place and pose. Copies without a parent or an
 * explicit scene go to the active scene, and one is created when there is none.
 */
#include "engine/core/Instantiate.h"

#include "engine/Engine.h"
#include "engine/content/ContentBuilder.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {
Scene& TargetScene() {
    SceneManager& scenes = Engine::Current().Scenes();
    Scene* scene = scenes.GetActiveScene();
    return scene ? *scene : *scenes.CreateScene("Untitled");
}
}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent, bool keepWorldPosition) {
    const Vector3 worldPos = original.GetTransform().Position();
    const Quaternion worldRot = original.GetTransform().Rotation();
    std::unique_ptr<GameObject> copy = ContentBuilder::Clone(original);
    GameObject* raw = copy.get();
    if (parent) {
        // Attach inactive-free: hook under the parent, then run activation once.
        ContentBuilder::AddChild(parent->GetGameObject(), std::move(copy));
    } else {
        TargetScene().InsertRoot(std::move(copy));
    }
    if (keepWorldPosition) {
        raw->GetTransform().SetPosition(worldPos);
        raw->GetTransform().SetRotation(worldRot);
    }
    // False for an inactive copy and for one under an inactive or detached parent, so nothing runs
    // on those here.
    if (raw->ActiveInHierarchy()) Engine::Current().World().Activate(*raw);
    return raw;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation) {
    std::unique_ptr<GameObject> copy = ContentBuilder::Clone(original);
    GameObject* raw = TargetScene().InsertRoot(std::move(copy));
    raw->GetTransform().SetPosition(position);
    raw->GetTransform().SetRotation(rotation);
    if (raw->ActiveInHierarchy()) Engine::Current().World().Activate(*raw);
    return raw;
}

GameObject* Instantiate(const GameObject& original, Scene& scene) {
    const Vector3 worldPos = original.GetTransform().Position();
    const Quaternion worldRot = original.GetTransform().Rotation();
    GameObject* raw = scene.InsertRoot(ContentBuilder::Clone(original));
    // The clone carries the original's local pose, so the world pose is written back. An original
    // at local x 1 under an unrotated, unscaled parent at x 10 would otherwise land at 1 instead
    // of 11.
    raw->GetTransform().SetPosition(worldPos);
    raw->GetTransform().SetRotation(worldRot);
    if (raw->ActiveInHierarchy()) Engine::Current().World().Activate(*raw);
    return raw;
}

}  // namespace engine
