#include "Game/Harvester/Helicopter.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

void Helicopter::Awake() { GetGameObject().SetActive(false); }

SF_REGISTER_COMPONENT(Helicopter, "Helicopter", engine::Component);
