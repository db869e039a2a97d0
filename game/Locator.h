#pragma once

#include "App/SingletonBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"

namespace DefaultNamespace::Game::Scriptables {
class StatsCache;
}

// The level scene's registry of shared references. Each level scene holds one; code reaches it
// through Locator::Instance(), which finds the newly loaded level's locator after a level
// change. Every field is authored with the level scene; code never assigns them.
class Locator : public SingletonBehaviour<Locator> {
public:
    static void Reflect(engine::TypeBuilder<Locator>& type);

    // The live balances asset (changed only by the economy); null when not authored.
    [[nodiscard]] DefaultNamespace::Game::Scriptables::StatsCache* StatsCache() const;

    // The camera's transform (billboards face it).
    engine::Ref<engine::Transform> CameraTransform;
    // The level's camera: ray casts from taps and screen projection.
    engine::Ref<engine::Camera> Camera;
    // Parent of every popup created from a template.
    engine::Ref<engine::Transform> FloatingUIParent;
    // The panel the tutorial's nuke sequence shows.
    engine::Ref<engine::GameObject> NukeSandwormPanel;

private:
    engine::Ref<DefaultNamespace::Game::Scriptables::StatsCache> _statsCache;
};
