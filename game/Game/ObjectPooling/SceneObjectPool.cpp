/*
 * Registers the pool and its ObjectPooler base as components under the names given here.
 */
#include "Game/ObjectPooling/SceneObjectPool.h"

namespace Velt::Game {

SF_REGISTER_COMPONENT(ObjectPooler<engine::GameObject>, "Velt.Game.ObjectPooler<GameObject>", engine::Component);
SF_REGISTER_COMPONENT(SceneObjectPool, "Velt.Game.SceneObjectPool", ObjectPooler<engine::GameObject>);

}  // namespace Velt::Game
