#pragma once

#include "Game/ObjectPooling/ObjectPooler.h"

namespace Velt::Game {

// Pools of scene objects: the level's effects (0 one-shot building effect, 1 construction dust,
// 2 main base upgrade effect).
class SceneObjectPool : public ObjectPooler<engine::GameObject> {};

}  // namespace Velt::Game
