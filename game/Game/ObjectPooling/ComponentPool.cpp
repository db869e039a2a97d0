/*
 * Registers the component pooler, then ComponentPool with that pooler as its base type.
 */
#include "Game/ObjectPooling/ComponentPool.h"

namespace Velt::Game {

SF_REGISTER_COMPONENT(ObjectPooler<engine::Component>, "Velt.Game.ObjectPooler<Component>", engine::Component);
SF_REGISTER_COMPONENT(ComponentPool, "Velt.Game.ComponentPool", ObjectPooler<engine::Component>);

}  // namespace Velt::Game
