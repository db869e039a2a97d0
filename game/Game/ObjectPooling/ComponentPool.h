#pragma once

#include "Game/ObjectPooling/ObjectPooler.h"

namespace Velt::Game {

// Pools of components: workers (0) and floating income texts (10). The templates are
// components (authored as {"template": path, "component": "TypeName"}); the pool activates,
// places and deactivates their objects and hands out the copied component.
class ComponentPool : public ObjectPooler<engine::Component> {};

}  // namespace Velt::Game
